// Tooltips through TTM_ADDTOOLA and TTM_UPDATETIPTEXTA.
#include "ui/tool_tip.h"

#include <commctrl.h>

namespace kestrum {

namespace {

// Statics without SS_NOTIFY answer WM_NCHITTEST with HTTRANSPARENT, so
// their mouse messages reach the dialog instead.
bool LetsMouseThrough(HWND control) {
  return ::SendMessageA(control, WM_NCHITTEST, 0, 0) == HTTRANSPARENT;
}

// The tool of a control: the control itself, or the control's rectangle on
// the dialog, under the control's id.
TOOLINFOA ToolOf(HWND control) {
  TOOLINFOA tool = {};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = ::GetParent(control);
  if (LetsMouseThrough(control)) {
    tool.uId = static_cast<UINT_PTR>(::GetDlgCtrlID(control));
    ::GetWindowRect(control, &tool.rect);
    ::MapWindowPoints(nullptr, tool.hwnd, reinterpret_cast<POINT*>(&tool.rect), 2);
  } else {
    tool.uFlags |= TTF_IDISHWND;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
  }
  return tool;
}

}  // namespace

bool CToolTipCtrl::Create(HWND dialog) {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_TAB_CLASSES};
  ::InitCommonControlsEx(&classes);
  // No prefix processing: a path shows its '&' as typed.
  m_hWnd = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                             ::GetModuleHandleA(nullptr), nullptr);
  if (!m_hWnd) return false;
  // A long path wraps at its spaces instead of running off the screen.
  SendMessage(TTM_SETMAXTIPWIDTH, 0, ::GetSystemMetrics(SM_CXSCREEN) / 2);
  return true;
}

bool CToolTipCtrl::AddControlTool(HWND control, const std::string& text) {
  TOOLINFOA tool = ToolOf(control);
  tool.lpszText = const_cast<char*>(text.c_str());
  return SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
}

void CToolTipCtrl::UpdateTipText(HWND control, const std::string& text) {
  if (!m_hWnd) return;
  TOOLINFOA tool = ToolOf(control);
  tool.lpszText = const_cast<char*>(text.c_str());
  SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace kestrum
