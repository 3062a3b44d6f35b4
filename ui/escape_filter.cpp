// The WH_MSGFILTER hook behind EscapeFilterHook.
#include "ui/escape_filter.h"

#include "ui/win_app.h"

namespace kestrum {

namespace {

bool IsMultiLineEdit(HWND window) {
  // A class name too long for the buffer is cut to 15 characters and so cannot compare equal to
  // Edit.
  char cls[16] = {};
  ::GetClassNameA(window, cls, sizeof cls);
  return ::lstrcmpiA(cls, "Edit") == 0 && (::GetWindowLongA(window, GWL_STYLE) & ES_MULTILINE) != 0;
}

}  // namespace

EscapeFilterHook::EscapeFilterHook() {
  // The count is shared by all instances: a dialog opened from another raises it to 2 and reuses
  // the hook already installed.
  if (m_Users++ == 0)
    m_Hook = ::SetWindowsHookExA(WH_MSGFILTER, Filter, nullptr, ::GetCurrentThreadId());
}

EscapeFilterHook::~EscapeFilterHook() {
  if (--m_Users == 0 && m_Hook) {
    ::UnhookWindowsHookEx(m_Hook);
    m_Hook = nullptr;
  }
}

// Our dialogs are the ones that answer with a help context.
LRESULT CALLBACK EscapeFilterHook::Filter(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE &&
      IsMultiLineEdit(msg->hwnd)) {
    HWND dialog = ::GetParent(msg->hwnd);
    if (dialog && QueryHelpContext(dialog) != 0) {
      ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      // A nonzero result marks the key as handled, so the edit box does not get the Escape and
      // sends no WM_CLOSE.
      return 1;
    }
  }
  return ::CallNextHookEx(m_Hook, code, wParam, lParam);
}

}  // namespace kestrum
