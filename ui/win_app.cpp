// The application object: names, the profile store and the help command.
#include "ui/win_app.h"

#include "settings/application_name.h"
#include "settings/registry_store_win.h"

namespace kestrum {

namespace {

CWinApp* g_app = nullptr;

}  // namespace

CWinApp::CWinApp() {
  g_app = this;
}

CWinApp::~CWinApp() {
  // Clears the pointer only if it still names this object, so destroying an earlier application
  // object leaves a later one registered.
  if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() {
  return g_app;
}

HWND AfxGetMainHwnd() {
  return g_app ? SafeHwnd(g_app->m_pMainWnd) : nullptr;
}

std::string HelpPathFromModulePath(const std::string& modulePath) {
  const std::size_t slash = modulePath.find_last_of("\\/");
  const std::size_t dot = modulePath.find_last_of('.');
  // A dot counts only after the last slash. "C:\v1.2\app" has its last dot in the folder name, so
  // it gives "C:\v1.2\app.HLP", not "C:\v1.HLP".
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? modulePath.substr(0, dot) : modulePath) + ".HLP";
}

void CWinApp::StartUp(HINSTANCE instance, const std::string& modulePath) {
  m_hInstance = instance;
  m_AppName = ApplicationNameFromModulePath(modulePath);
  m_HelpFilePath = HelpPathFromModulePath(modulePath);
}

// StartUp must run first: the store is built with the value m_AppName has at this moment.
void CWinApp::SetRegistryKey(const std::string& key) {
  m_pProfile = std::make_unique<RegistryProfileStore>(key, m_AppName);
}

void CWinApp::UseProfileStore(std::unique_ptr<ProfileStore> store) {
  m_pProfile = std::move(store);
}

// Without a store every read gives its default and every write fails.
std::string CWinApp::GetProfileString(const std::string& section, const std::string& entry,
                                      const std::string& defaultText) {
  return m_pProfile ? m_pProfile->GetProfileString(section, entry, defaultText) : defaultText;
}

bool CWinApp::WriteProfileString(const std::string& section, const std::string& entry,
                                 const std::string& text) {
  return m_pProfile && m_pProfile->WriteProfileString(section, entry, text);
}

HICON CWinApp::LoadIcon(UINT id) const {
  return ::LoadIconA(m_hInstance, MAKEINTRESOURCEA(id));
}

int CWinApp::DoMessageBox(const std::string& text, UINT type) {
  HWND owner = AfxGetMainHwnd();
  // A box over the About box must disable the About box, not re-enable the
  // main window when it closes.
  if (owner) owner = ::GetLastActivePopup(owner);
  // MB_OK is 0, so adding it leaves the caller's choice of buttons as it is.
  return ::MessageBoxA(owner, text.c_str(), m_AppName.c_str(), type | MB_OK);
}

bool CWinApp::CallWinHelp(HWND owner, const std::string& helpFile, UINT command, ULONG_PTR data) {
  return ::WinHelpA(owner, helpFile.c_str(), command, data) != FALSE;
}

UINT HelpContextMessage() {
  // Registered on the first call and then reused; the system gives the same number for the same
  // string to all who register it.
  static const UINT message = ::RegisterWindowMessageA("Kestrum.HelpContext");
  return message;
}

DWORD QueryHelpContext(HWND window) {
  return static_cast<DWORD>(::SendMessageA(window, HelpContextMessage(), 0, 0));
}

void CWinApp::OnHelp() {
  DWORD context = 0;
  // Climbs from the focused control until a window answers with a nonzero context. GetParent gives
  // the owner of an owned popup, so the climb can pass from a dialog to the window behind it.
  // Without a focus window the context stays 0 and no help opens.
  for (HWND w = ::GetFocus(); w && context == 0; w = ::GetParent(w)) context = QueryHelpContext(w);
  if (context == 0) return;
  if (!CallWinHelp(AfxGetMainHwnd(), m_HelpFilePath, HELP_CONTEXT, context))
    AfxMessageBox("Failed to launch help.");
}

int AfxMessageBox(const std::string& text, UINT type) {
  // With no application object, before its constructor or after its destructor, the box has no
  // owner and an empty caption.
  if (CWinApp* app = AfxGetApp()) return app->DoMessageBox(text, type);
  return ::MessageBoxA(nullptr, text.c_str(), "", type | MB_OK);
}

}  // namespace kestrum
