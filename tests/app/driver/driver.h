// Drives a running Kestrum.exe from another process, as a person would:
// finds its windows, clicks, types, presses keys, reads texts and states,
// answers message boxes and file choosers. Every wait polls every 50 ms up
// to a deadline.
//   WaitUntil, WinPath        waiting and paths
//   Window helpers            class, caption, texts, checks, posted input
//   KestrumApp                one started copy of the program
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace kestrum::e2e {

constexpr std::chrono::milliseconds kPollInterval{50};
constexpr std::chrono::milliseconds kDefaultTimeout{20000};

// Polls until done() is true or the timeout passes; returns the last result.
bool WaitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds timeout = kDefaultTimeout);

// The absolute Windows form of a path ("/work/x" becomes "Z:\work\x").
std::string WinPath(const std::string& path);
// The Unix form of a Z: path, for commands run on the host.
std::string UnixPath(const std::string& winPath);

// The path of the Kestrum.exe under test (KESTRUM_EXE, or the built one).
std::string KestrumExePath();

std::string ClassOf(HWND hwnd);
// WM_GETTEXT across processes, any length.
std::string TextOf(HWND hwnd);
void SetTextOf(HWND hwnd, const std::string& text);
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
// Ends a process that one of ours started: waits for it to end by itself,
// then, as the last resort, ends it by its id. True once it has ended.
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
  DWORD processId() const { return process_.dwProcessId; }
  HWND Item(int id) const { return ::GetDlgItem(dialog_, id); }

  void Click(int id) const;  // BM_CLICK, posted
  void SetText(int id, const std::string& text) const;
  std::string Text(int id) const;
  bool Checked(int id) const;
  void Type(int id, const std::string& text) const;
  void Key(int id, UINT vk) const;
  void SysCommand(WPARAM command) const;
  void Close() const;  // WM_CLOSE, posted

  // Lets the dialog's thread work off everything posted to it so far: posts
  // a marker behind it and waits until the marker has been handled.
  bool Flush() const;

  // A visible dialog of this process with the caption, other than the main
  // dialog; null after the timeout.
  HWND WaitForWindow(const std::string& caption,
                     std::chrono::milliseconds timeout = kDefaultTimeout) const;
  // Any window of this process with the caption, visible or not.
  HWND FindWindowCaptioned(const std::string& caption) const;
  bool WaitForWindowGone(HWND hwnd, std::chrono::milliseconds timeout = kDefaultTimeout) const;

  // A message box of this program: captioned with the application name.
  MessageBoxInfo WaitForMessageBox(std::chrono::milliseconds timeout = kDefaultTimeout) const;
  bool HasMessageBox() const;
  // Posts OK and waits until the box is gone.
  bool Dismiss(const MessageBoxInfo& box) const;

  // Works the file chooser with this caption ("Save As" or "Open"): types
  // the name into its field and confirms, or cancels; waits until it is gone.
  bool ChooseFile(const std::string& caption, const std::string& name) const;
  bool CancelChooser(const std::string& caption) const;
  // The text of the chooser's file-name field.
  std::string ChooserFileName(HWND chooser) const;

  bool WaitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);
  bool Running() const;

 private:
  void EndForcibly();

  std::string appName_;
  std::string folder_;
  std::string exePath_;
  PROCESS_INFORMATION process_{};
  HWND dialog_ = nullptr;
};

}  // namespace kestrum::e2e
