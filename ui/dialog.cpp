// Modal dialogs over the system's dialog manager, their message dispatch and
// the data-exchange steps.
#include "ui/dialog.h"

#include <exception>
#include <new>

#include "ui/win_app.h"

namespace kestrum {

namespace {

// The part of a dialog template the framework looks at before the run.
struct TemplateHead {
  DWORD style = 0;
  short x = 0;
  short y = 0;
};

std::uint16_t Word(const BYTE* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Dword(const BYTE* p) {
  return Word(p) | (static_cast<std::uint32_t>(Word(p + 2)) << 16);
}

// Reads style and position of a plain or an extended template.
bool ReadTemplateHead(const BYTE* t, DWORD size, TemplateHead* head) {
  const bool extended = size >= 4 && Word(t) == 1 && Word(t + 2) == 0xFFFF;
  if (extended) {
    // dlgVer, signature, helpID, exStyle, style, cDlgItems, x, y, cx, cy
    if (size < 26) return false;
    head->style = Dword(t + 12);
    head->x = static_cast<short>(Word(t + 18));
    head->y = static_cast<short>(Word(t + 20));
  } else {
    // style, dwExtendedStyle, cdit, x, y, cx, cy
    if (size < 18) return false;
    head->style = Dword(t);
    head->x = static_cast<short>(Word(t + 10));
    head->y = static_cast<short>(Word(t + 12));
  }
  return true;
}

HINSTANCE ResourceInstance() {
  CWinApp* app = AfxGetApp();
  return app && app->m_hInstance ? app->m_hInstance : ::GetModuleHandleA(nullptr);
}

// Holds the exchange depth up for one UpdateData.
class ExchangeScope {
 public:
  explicit ExchangeScope(int& depth) : depth_(depth) { ++depth_; }
  ~ExchangeScope() { --depth_; }
  ExchangeScope(const ExchangeScope&) = delete;
  ExchangeScope& operator=(const ExchangeScope&) = delete;

 private:
  int& depth_;
};

bool IsMultiLineEdit(HWND window) {
  char cls[16] = {};
  ::GetClassNameA(window, cls, sizeof cls);
  return ::lstrcmpiA(cls, "Edit") == 0 && (::GetWindowLongA(window, GWL_STYLE) & ES_MULTILINE) != 0;
}

// A multi-line edit box would turn Escape into WM_CLOSE for its dialog, which
// our dialogs take as the close request. Escape there means Cancel instead.
LRESULT CALLBACK EscapeFilter(int code, WPARAM wParam, LPARAM lParam);

// The message filter for every modal run on this thread; installed by the
// outermost DoModal.
class EscapeFilterHook {
 public:
  EscapeFilterHook() {
    if (users_++ == 0)
      hook_ = ::SetWindowsHookExA(WH_MSGFILTER, EscapeFilter, nullptr, ::GetCurrentThreadId());
  }
  ~EscapeFilterHook() {
    if (--users_ == 0 && hook_) {
      ::UnhookWindowsHookEx(hook_);
      hook_ = nullptr;
    }
  }
  EscapeFilterHook(const EscapeFilterHook&) = delete;
  EscapeFilterHook& operator=(const EscapeFilterHook&) = delete;
  static HHOOK hook() { return hook_; }

 private:
  static inline int users_ = 0;
  static inline HHOOK hook_ = nullptr;
};

LRESULT CALLBACK EscapeFilter(int code, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (code == MSGF_DIALOGBOX && msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE &&
      IsMultiLineEdit(msg->hwnd)) {
    HWND dialog = ::GetParent(msg->hwnd);
    if (dialog && QueryHelpContext(dialog) != 0) {  // one of our dialogs
      ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return 1;
    }
  }
  return ::CallNextHookEx(EscapeFilterHook::hook(), code, wParam, lParam);
}

}  // namespace

HWND CDataExchange::Control(int id) const {
  return ::GetDlgItem(m_pDlgWnd->m_hWnd, id);
}

bool DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  if (control.m_hWnd) return true;
  HWND window = dx->Control(id);
  if (!window) return false;
  control.m_hWnd = window;
  return true;
}

bool DDX_Text(CDataExchange* dx, int id, std::string& value) {
  HWND window = dx->Control(id);
  if (!window) return false;
  if (dx->FromControls()) {
    value = GetWindowTextString(window);
  } else if (GetWindowTextString(window) != value) {
    ::SetWindowTextA(window, value.c_str());
  }
  return true;
}

static bool IsRadioButton(HWND window) {
  return (::SendMessageA(window, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

bool DDX_Radio(CDataExchange* dx, int id, std::int32_t& value) {
  HWND window = dx->Control(id);
  if (!window) return false;
  if (dx->FromControls()) value = -1;
  std::int32_t number = 0;
  do {
    if (IsRadioButton(window)) {
      if (dx->FromControls()) {
        if (::SendMessageA(window, BM_GETCHECK, 0, 0) == BST_CHECKED) value = number;
      } else {
        ::SendMessageA(window, BM_SETCHECK, number == value ? BST_CHECKED : BST_UNCHECKED, 0);
      }
      ++number;
    }
    window = ::GetWindow(window, GW_HWNDNEXT);
  } while (window && (::GetWindowLongA(window, GWL_STYLE) & WS_GROUP) == 0);
  return true;
}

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
  HRSRC found = ::FindResourceA(instance, MAKEINTRESOURCEA(m_TemplateId), MAKEINTRESOURCEA(5));
  HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
  const BYTE* data = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
  TemplateHead head;
  if (!data || !ReadTemplateHead(data, ::SizeofResource(instance, found), &head)) return -1;
  centre_ =
      head.x == 0 && head.y == 0 && (head.style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) == 0;

  // Without a parent the main window owns the dialog; it is disabled meanwhile.
  HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : AfxGetMainHwnd();
  EscapeFilterHook filter;
  return ::DialogBoxIndirectParamA(instance, reinterpret_cast<LPCDLGTEMPLATEA>(data), owner,
                                   DialogProc, reinterpret_cast<LPARAM>(this));
}

void CDialog::EndDialog(INT_PTR result) {
  ::EndDialog(m_hWnd, result);
}

bool CDialog::UpdateData(bool saveAndValidate) {
  ExchangeScope scope(exchangeDepth_);
  CDataExchange dx(
      this, saveAndValidate ? ExchangeDirection::kFromControls : ExchangeDirection::kToControls);
  try {
    if (DoDataExchange(&dx)) return true;
    AfxMessageBox("Internal application error.");
  } catch (const std::bad_alloc&) {
    AfxMessageBox("Out of memory.");
  } catch (const std::exception& e) {
    AfxMessageBox(*e.what() ? e.what() : "Internal application error.");
  } catch (...) {
    AfxMessageBox("Internal application error.");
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
  if (!centre_) return;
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
  try {
    throw;
  } catch (const std::bad_alloc&) {
    if (message != WM_PAINT) AfxMessageBox("Out of memory.");
  } catch (const std::exception& e) {
    if (message != WM_PAINT) AfxMessageBox(*e.what() ? e.what() : "Internal application error.");
  } catch (...) {
    if (message != WM_PAINT) AfxMessageBox("Internal application error.");
  }
  // A paint that failed is dropped; validating stops the system asking again at once.
  if (message == WM_PAINT) ::ValidateRect(m_hWnd, nullptr);
}

INT_PTR CDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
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
      ReportFailure(message);
      return TRUE;
    }
  }
  if (message == HelpContextMessage()) {
    ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, kHelpContextBase + m_TemplateId);
    return TRUE;
  }
  if (message == WM_NCDESTROY) {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) app->m_pMainWnd = nullptr;
    ::SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    m_hWnd = nullptr;
    return FALSE;
  }
  // Notifications that an exchange provokes (EN_CHANGE from a new text) reach no handler.
  if (message == WM_COMMAND && lParam != 0 && InExchange()) return TRUE;

  CCmdTarget* target = this;
  const MessageEntry* entry = FindEntry(message, wParam);
  if (!entry && message == WM_COMMAND && AfxGetApp()) {
    target = AfxGetApp();
    entry = target->FindEntry(message, wParam);
  }
  if (!entry) return FALSE;

  // Saved and restored, so that a nested modal run inside the handler cannot
  // take this handler's request for default processing.
  const bool outerRequest = defaultRequested_;
  defaultRequested_ = false;
  DispatchResult result;
  try {
    result = target->CallEntry(*entry, wParam, lParam);
  } catch (...) {
    ReportFailure(message);
    result.handled = true;
  }
  const bool wantsDefault = defaultRequested_;
  defaultRequested_ = outerRequest;
  if (wantsDefault || !m_hWnd) return FALSE;
  if (message == WM_QUERYDRAGICON) return static_cast<INT_PTR>(result.value);
  ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, result.value);
  return TRUE;
}

}  // namespace kestrum
