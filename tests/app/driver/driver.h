// Drives a running Kestrum.exe from another process, as a person would:
// finds its windows, clicks, types, presses keys, reads texts and states,
// answers message boxes and file choosers. Every wait goes through
// test::WaitFor: it polls up to a deadline, and one that times out fails the
// test, saying what it waited for. So does a window that does not answer.
//   WinPath                   paths
//   Window helpers            class, caption, texts, checks, posted input
//   KestrumApp                one started copy of the program
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "base/scoped_handle.h"
#include "tests/support/wait.h"

namespace kestrum::e2e {

using test::kWaitTimeout;
using test::WaitFor;

// The absolute Windows form of a path ("/work/x" becomes "Z:\work\x").
std::string WinPath(const std::string& path);
// The Unix form of a Z: path, for commands run on the host.
std::string UnixPath(const std::string& winPath);

// The path of the Kestrum.exe under test (KESTRUM_EXE, or the built one).
std::string KestrumExePath();

std::string ClassOf(HWND hwnd);
// WM_GETTEXT across processes, any length. False when the window is gone or
// did not answer within 5 s.
bool TryTextOf(HWND hwnd, std::string* text);
// The same for a window that must answer: a test failure, and "", otherwise.
std::string TextOf(HWND hwnd);
// WM_SETTEXT and BM_GETCHECK across processes; a window that does not
// answer fails the test.
bool SetTextOf(HWND hwnd, const std::string& text);
bool IsChecked(HWND button);
// Posted key press and release, as the keyboard would queue them.
void PostKey(HWND hwnd, UINT vk);
// Posted WM_CHAR for each byte.
void PostChars(HWND hwnd, const std::string& text);
// Posted button press and release at the button's centre: focus moves to it
// and it acts as clicked, as with the mouse.
void PostMouseClick(HWND hwnd);
void PostCommand(HWND dialog, int id);

// Top-level windows of every process, and of one process; visible or not.
std::vector<HWND> TopLevelWindows();
std::vector<HWND> WindowsOfProcess(DWORD pid);

// The full path of a process's executable, empty if it cannot be asked.
std::string ProcessImagePath(DWORD pid);
// A visible top-level window of a process whose executable's name ends in
// imageName (e.g. "winhlp32.exe"); null if there is none. *pid gets its process.
HWND FindVisibleWindowOfProgram(const std::string& imageName, DWORD* pid);
// Ends a process that one of ours started: waits up to grace for it to end
// by itself, then, as the last resort, ends it by its id. True once it has ended.
bool EndStartedProcess(DWORD pid, std::chrono::milliseconds grace);

struct MessageBoxInfo {
  HWND hwnd = nullptr;
  std::string text;
};

// One copy of Kestrum.exe under a name of its own, started in a folder of
// its own. The destructor ends it if it still runs: by closing its windows
// first, and by TerminateProcess on its own handle as the last resort.
class KestrumApp {
 public:
  // Copies the program to folder\<appName>.exe.
  KestrumApp(const std::string& appName, const std::string& folder);
  ~KestrumApp();
  KestrumApp(const KestrumApp&) = delete;
  KestrumApp& operator=(const KestrumApp&) = delete;

  const std::string& appName() const { return appName_; }
  const std::string& exePath() const { return exePath_; }

  // Starts the copy and waits for its main dialog; false if none appeared.
  bool Start();
  HWND dialog() const { return dialog_; }
  DWORD processId() const { return processId_; }
  HWND Item(int id) const { return ::GetDlgItem(dialog_, id); }

  void Click(int id) const;  // BM_CLICK, posted
  std::string Text(int id) const;
  bool Checked(int id) const;
  void Key(int id, UINT vk) const;
  void SysCommand(WPARAM command) const;

  // Lets the dialog's thread work off everything posted to it so far: posts
  // a marker behind it and waits until the marker has been handled. A box
  // or chooser that is up works the marker off in its own loop, so this
  // also returns while one is open.
  bool Flush() const;

  // A visible dialog of this process with the caption, other than the main
  // dialog; null, and a test failure, after the timeout.
  HWND WaitForWindow(const std::string& caption,
                     std::chrono::milliseconds timeout = kWaitTimeout) const;
  // Any window of this process with the caption, visible or not; null if none.
  HWND FindWindowCaptioned(const std::string& caption) const;
  bool WaitForWindowGone(HWND hwnd, std::chrono::milliseconds timeout = kWaitTimeout) const;

  // A message box of this program: captioned with the application name.
  MessageBoxInfo WaitForMessageBox(std::chrono::milliseconds timeout = kWaitTimeout) const;
  // The box that is shown now, if any (hwnd null otherwise); no waiting.
  MessageBoxInfo MessageBoxShown() const;
  // Whether a box exists, shown or not yet: a modal loop shows its box only
  // once it finds its queue empty.
  bool HasMessageBox() const;
  // Posts OK and waits until the box is gone.
  bool Dismiss(const MessageBoxInfo& box) const;

  // Works the file chooser with this caption ("Save As" or "Open"): types
  // the name into its field and confirms, or cancels; waits until it is gone.
  bool ChooseFile(const std::string& caption, const std::string& name) const;
  bool CancelChooser(const std::string& caption) const;

  bool WaitForExit(std::chrono::milliseconds timeout = kWaitTimeout);
  bool Running() const;

 private:
  void EndForcibly();

  std::string appName_;
  std::string folder_;
  std::string exePath_;
  ScopedWin32Handle process_;
  DWORD processId_ = 0;
  HWND dialog_ = nullptr;
};

}  // namespace kestrum::e2e
