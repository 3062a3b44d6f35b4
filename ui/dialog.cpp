// Modal dialogs over the system's dialog manager: the modal run, centring,
// UpdateData and the dispatch of the dialog procedure.
#include "ui/dialog.h"

#include <exception>
#include <new>
#include <string>

#include "ui/dialog_template.h"
#include "ui/escape_filter.h"
#include "ui/win_app.h"

namespace kestrum {

namespace {

constexpr char kInternalErrorText[] = "Internal application error.";
constexpr char kOutOfMemoryText[] = "Out of memory.";

HINSTANCE ResourceInstance() {
  CWinApp* app = AfxGetApp();
  return app && app->m_hInstance ? app->m_hInstance : ::GetModuleHandleA(nullptr);
}

// Holds the exchange depth up for one UpdateData.
class ExchangeScope {
 public:
  explicit ExchangeScope(int& depth) : m_Depth(depth) { ++m_Depth; }
  ~ExchangeScope() { --m_Depth; }
  ExchangeScope(const ExchangeScope&) = delete;
  ExchangeScope& operator=(const ExchangeScope&) = delete;

 private:
  int& m_Depth;
};

// Inside a catch block: the text the framework shows for what was thrown.
std::string TextOfCurrentFailure() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return kOutOfMemoryText;
  } catch (const std::exception& e) {
    return *e.what() ? e.what() : kInternalErrorText;
  } catch (...) {
    return kInternalErrorText;
  }
}

}  // namespace

POINT CentredOrigin(SIZE size, const RECT& over, const RECT& work) {
  LONG x = over.left + (over.right - over.left - size.cx) / 2;
  LONG y = over.top + (over.bottom - over.top - size.cy) / 2;
  if (x + size.cx > work.right) x = work.right - size.cx;
  if (y + size.cy > work.bottom) y = work.bottom - size.cy;
  if (x < work.left) x = work.left;
  if (y < work.top) y = work.top;
  return {x, y};
}

const MessageEntry kDialogEntries[] = {
    OnButtonClicked(IDOK, &CDialog::OnOK),
    OnButtonClicked(IDCANCEL, &CDialog::OnCancel),
    OnMessage(WM_HELP, &CDialog::OnHelpInfo),
};

const MessageMap CDialog::kMessageMap = MakeMessageMap(&CCmdTarget::kMessageMap, kDialogEntries);

const MessageMap* CDialog::GetMessageMap() const {
  return &kMessageMap;
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_TemplateId(templateId), m_pParentWnd(parent) {}

INT_PTR CDialog::DoModal() {
  HINSTANCE instance = ResourceInstance();
  const DialogTemplate dialog = FindDialogTemplate(instance, m_TemplateId);
  DialogTemplateHead head;
  if (!ReadDialogTemplateHead(dialog, &head)) return -1;
  m_Centre = IsCentredByFramework(head);

  // Without a parent the main window owns the dialog; it is disabled meanwhile.
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : AfxGetMainHwnd();
  EscapeFilterHook filter;
  return ::DialogBoxIndirectParamA(instance, reinterpret_cast<LPCDLGTEMPLATEA>(dialog.data), owner,
                                   DialogProc, reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(INT_PTR result) {
  ::EndDialog(m_hWnd, result);
}

bool CDialog::UpdateData(bool saveAndValidate) {
  ExchangeScope scope(m_ExchangeDepth);
  CDataExchange dx(
      this, saveAndValidate ? ExchangeDirection::kFromControls : ExchangeDirection::kToControls);
  try {
    if (DoDataExchange(&dx)) return true;
    AfxMessageBox(kInternalErrorText);
  } catch (...) {
    AfxMessageBox(TextOfCurrentFailure());
  }
  return false;
}

bool CDialog::OnInitDialog() {
  if (!UpdateData(false)) EndDialog(-1);
  return true;
}

void CDialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}

// F1 without Shift, Ctrl or Alt asks the main window for help.
void CDialog::OnHelpInfo() {
  for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
    if (::GetKeyState(key) < 0) return;
  }
  if (HWND main = AfxGetMainHwnd()) ::SendMessageA(main, WM_COMMAND, ID_HELP, 0);
}

void CDialog::CentreIfAsked() {
  if (!m_Centre) return;
  RECT mine;
  ::GetWindowRect(m_hWnd, &mine);
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoA(::MonitorFromWindow(owner ? owner : m_hWnd, MONITOR_DEFAULTTONEAREST),
                    &monitor);
  RECT over = monitor.rcWork;
  if (owner && ::IsWindowVisible(owner) && !::IsIconic(owner)) ::GetWindowRect(owner, &over);
  const POINT at =
      CentredOrigin({mine.right - mine.left, mine.bottom - mine.top}, over, monitor.rcWork);
  ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CDialog* dialog = nullptr;
  if (message == WM_INITDIALOG) {
    dialog = reinterpret_cast<CDialog*>(lParam);
    dialog->m_hWnd = window;
    ::SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
  } else {
    dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
  }
  return dialog ? dialog->HandleMessage(message, wParam, lParam) : FALSE;
}

void CDialog::ReportFailure(UINT message) {
  // A paint that failed is dropped; validating stops the system asking again at once.
  if (message == WM_PAINT) {
    ::ValidateRect(m_hWnd, nullptr);
    return;
  }
  AfxMessageBox(TextOfCurrentFailure());
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return HandleInitDialog();
  if (message == HelpContextMessage()) {
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, kHelpContextBase + m_TemplateId);
    return TRUE;
  }
  if (message == WM_NCDESTROY) {
    HandleNcDestroy();
    return FALSE;
  }
  // Notifications that an exchange provokes (EN_CHANGE from a new text) reach no handler.
  if (message == WM_COMMAND && lParam != 0 && InExchange()) return TRUE;
  return DispatchToTables(message, wParam, lParam);
}

INT_PTR CDialog::HandleInitDialog() {
  CentreIfAsked();
  try {
    if (!OnInitDialog()) return FALSE;
    // The first tab stop gets the focus through the dialog manager's own
    // focus change, which also makes a push button there the default, so
    // that Enter presses it.
    HWND first = m_hWnd ? ::GetNextDlgTabItem(m_hWnd, nullptr, FALSE) : nullptr;
    if (!first) return TRUE;
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    return FALSE;
  } catch (...) {
    ReportFailure(WM_INITDIALOG);
    return TRUE;
  }
}

// The window is gone: the object no longer stands for it.
void CDialog::HandleNcDestroy() {
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
  ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
  m_hWnd = nullptr;
}

INT_PTR CDialog::DispatchToTables(UINT message, WPARAM wParam, LPARAM lParam) {
  CCmdTarget* target = this;
  const MessageEntry* entry = FindEntry(message, wParam);
  if (!entry && message == WM_COMMAND && AfxGetApp()) {
    target = AfxGetApp();
    entry = target->FindEntry(message, wParam);
  }
  if (!entry) return FALSE;

  // Saved and restored, so that a nested modal run inside the handler cannot
  // take this handler's request for default processing.
  const bool outerRequest = m_DefaultRequested;
  m_DefaultRequested = false;
  DispatchResult result;
  try {
    result = target->CallEntry(*entry, wParam, lParam);
  } catch (...) {
    ReportFailure(message);
    result.handled = true;
  }
  const bool wantsDefault = m_DefaultRequested;
  m_DefaultRequested = outerRequest;
  if (wantsDefault || !m_hWnd) return FALSE;
  if (message == WM_QUERYDRAGICON) return static_cast<INT_PTR>(result.value);
  ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result.value);
  return TRUE;
}

}  // namespace kestrum
