// The application object of the framework layer: one per process, built
// during static initialization; the entry point (win_main.cpp) starts it and
// calls InitInstance.
//
//   CWinApp                 names, main window, profile store, help command
//   AfxGetApp               the one application object
//   AfxMessageBox           a box captioned with the application name
//   HelpPathFromModulePath  the executable's path with ".HLP" for its extension
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "settings/profile_store.h"
#include "ui/window.h"

namespace kestrum {

// The command the framework sends the main window when F1 is pressed.
constexpr UINT ID_HELP = 0xE146;
// Dialogs answer this base plus their template number when asked for a help context.
constexpr DWORD kHelpContextBase = 0x20000;

class CWinApp : public CCmdTarget, public ProfileStore {
 public:
  CWinApp();
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // Names the application after the executable, before InitInstance.
  void StartUp(HINSTANCE instance, const std::string& modulePath);
  // Returns false to end the process without a message loop.
  virtual bool InitInstance() { return false; }

  // From here on the profile functions use the current user's registry below
  // software\<key>\<application name>.
  void SetRegistryKey(const std::string& key);
  std::string GetProfileString(const std::string& section, const std::string& entry,
                               const std::string& defaultText) override;
  bool WriteProfileString(const std::string& section, const std::string& entry,
                          const std::string& text) override;

  HICON LoadIcon(UINT id) const;

  // ID_HELP: the help context of the first dialog on the focus chain, shown
  // in the help viewer; "Failed to launch help." when the viewer fails.
  void OnHelp();

  // The message box behind AfxMessageBox; tests record instead of showing.
  virtual int DoMessageBox(const std::string& text, UINT type);
  // The help viewer call behind OnHelp; tests observe it here.
  virtual bool CallWinHelp(HWND owner, const std::string& helpFile, UINT command, ULONG_PTR data);

  HINSTANCE m_hInstance = nullptr;
  std::string m_AppName;
  std::string m_HelpFilePath;
  CWnd* m_pMainWnd = nullptr;

 protected:
  // Replaces the store the profile functions use (SetRegistryKey sets the registry's).
  void UseProfileStore(std::unique_ptr<ProfileStore> store);

 private:
  std::unique_ptr<ProfileStore> m_pProfile;
};

CWinApp* AfxGetApp();

// The main window's handle, or null while there is none.
HWND AfxGetMainHwnd();

// A modal box with an OK button, captioned with the application name and
// owned by the main window.
int AfxMessageBox(const std::string& text, UINT type = MB_ICONEXCLAMATION);

std::string HelpPathFromModulePath(const std::string& modulePath);

// The help context a window gives, or 0 when it is not one of our dialogs.
DWORD QueryHelpContext(HWND window);

// The registered message our dialogs answer with their help context.
UINT HelpContextMessage();

}  // namespace kestrum
