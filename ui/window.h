// Window wrappers of the framework layer.
//
//   CWnd      a window handle with a message table
//   CEdit     an edit control bound by DDX_Control
//   CPaintDC  BeginPaint/EndPaint for one WM_PAINT
#pragma once

#include <windows.h>

#include <string>

#include "ui/message_map.h"

namespace kestrum {

class CWnd : public CCmdTarget {
 public:
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
  }
  bool IsIconic() const { return ::IsIconic(m_hWnd) != FALSE; }

  HWND m_hWnd = nullptr;
};

// The handle of a window object, or null for no object.
inline HWND SafeHwnd(const CWnd* window) {
  return window ? window->m_hWnd : nullptr;
}

// Whole window text of any length, as ANSI bytes.
std::string GetWindowTextString(HWND window);

class CEdit : public CWnd {
 public:
  void LimitText(int chars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(chars)); }
  void SetSel(int start, int end) {
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
  }
  void ScrollCaret() { SendMessage(EM_SCROLLCARET); }
  void Clear() { SendMessage(WM_CLEAR); }
};

// A paint context for one WM_PAINT. Throws std::runtime_error when painting
// cannot begin; the dispatcher drops that silently for WM_PAINT.
class CPaintDC {
 public:
  explicit CPaintDC(CWnd* window);
  ~CPaintDC();
  CPaintDC(const CPaintDC&) = delete;
  CPaintDC& operator=(const CPaintDC&) = delete;
  HDC GetSafeHdc() const { return m_hDC; }

 private:
  HWND m_hWnd;
  PAINTSTRUCT m_ps{};
  HDC m_hDC;
};

}  // namespace kestrum
