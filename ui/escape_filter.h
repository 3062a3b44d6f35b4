// Escape in a multi-line edit box of one of our dialogs means Cancel.
//
// Such a box turns Escape into WM_CLOSE for its dialog, which our dialogs
// take as the close request; a message filter for the modal runs of this
// thread sends the dialog IDCANCEL instead.
#pragma once

#include <windows.h>

namespace kestrum {

// Installs the filter for as long as the outermost of these objects lives.
class EscapeFilterHook {
 public:
  EscapeFilterHook();
  ~EscapeFilterHook();
  EscapeFilterHook(const EscapeFilterHook&) = delete;
  EscapeFilterHook& operator=(const EscapeFilterHook&) = delete;

 private:
  static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam);

  static inline int m_Users = 0;
  static inline HHOOK m_Hook = nullptr;
};

}  // namespace kestrum
