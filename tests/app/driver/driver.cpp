// Window finding, posted input and process handling for the end-to-end tests.
#include "tests/app/driver/driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace kestrum::e2e {

namespace {

// Finds the windows of a process by listing the top-level windows and filtering them by process
// id, then works them through messages. Messages whose answer is needed are sent with a time
// limit; input is posted and returns before the program has handled it. KestrumApp ties this
// together: the constructor copies the program, Start launches the copy and records its process
// and dialog, and the other members rely on those two. After posted input, a caller needs Flush or
// one of the waits before reading a state that depends on it.
constexpr char kDialogClass[] = "#32770";
constexpr char kMainCaption[] = "Kestrum";
constexpr int kMessageTextId = 0xFFFF;
constexpr int kChooserNameField = 0x47C;
constexpr int kHelpEditId = 1007;
// A window that is busy (a long text to lay out, a loaded machine) gets time to answer.
constexpr UINT kSendTimeoutMs = static_cast<UINT>(kWaitTimeout.count());

// A caption while searching: a window that went away meanwhile has none.
std::string Caption(HWND hwnd) {
  std::string text;
  return TryTextOf(hwnd, &text) ? text : std::string();
}

std::string Described(HWND hwnd) {
  char text[64];
  std::snprintf(text, sizeof text, "window %p (%s)", static_cast<void*>(hwnd),
                hwnd && ::IsWindow(hwnd) ? "still there" : "gone");
  return text;
}

DWORD ProcessOf(HWND hwnd) {
  // Stays 0 when the window is already gone, so such a window is not matched to a started process.
  DWORD pid = 0;
  ::GetWindowThreadProcessId(hwnd, &pid);
  return pid;
}

}  // namespace

std::string WinPath(const std::string& path) {
  std::string p = path;
  for (char& c : p)
    if (c == '/') c = '\\';
  // One leading separator means a path from the Unix root, which Wine shows on drive Z:. Two
  // leading backslashes are a network path and stay as they are, as do relative paths and paths
  // with a drive.
  if (!p.empty() && p[0] == '\\' && (p.size() < 2 || p[1] != '\\')) p = "Z:" + p;
  char full[MAX_PATH * 4];
  const DWORD n = ::GetFullPathNameA(p.c_str(), sizeof full, full, nullptr);
  // A buffer that is too small makes the call return the size it needs, which is not a length of
  // text in full. That case and an error (0) both fall back to the path with only its separators
  // and drive adjusted.
  if (n == 0 || n >= sizeof full) return p;
  return std::string(full, n);
}

std::string UnixPath(const std::string& winPath) {
  std::string p = winPath;
  // Only the Z: drive maps to the Unix root. A path on another drive keeps its letter and just
  // gets its slashes turned.
  if (p.size() >= 2 && (p[0] == 'Z' || p[0] == 'z') && p[1] == ':') p = p.substr(2);
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

std::string KestrumExePath() {
  // The environment variable wins over the path built in; set but empty, it counts as not set.
  if (const char* env = std::getenv("KESTRUM_EXE"); env && *env) return WinPath(env);
#ifdef KESTRUM_EXE_PATH
  return WinPath(KESTRUM_EXE_PATH);
#else
  return {};
#endif
}

std::string ClassOf(HWND hwnd) {
  char name[256] = {};
  const int n = ::GetClassNameA(hwnd, name, sizeof name);
  return std::string(name, n > 0 ? static_cast<std::size_t>(n) : 0);
}

bool TryTextOf(HWND hwnd, std::string* text) {
  DWORD_PTR length = 0;
  if (!hwnd ||
      !::SendMessageTimeoutA(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &length))
    return false;
  // WM_GETTEXT counts the terminating null in the size it is given, so a text of 10 characters
  // needs a buffer of 11.
  std::string buffer(length + 1, '\0');
  DWORD_PTR got = 0;
  if (!::SendMessageTimeoutA(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(&buffer[0]),
                             SMTO_NORMAL, kSendTimeoutMs, &got))
    return false;
  // The text can change between the two messages, so the shorter count is kept. With a length of
  // 10 and 4 characters copied the result has 4; with 10 copied, the resize drops the terminator.
  // The caller's string is assigned only after this, so a failure leaves it untouched.
  buffer.resize(got < length ? got : length);
  *text = std::move(buffer);
  return true;
}

std::string TextOf(HWND hwnd) {
  std::string text;
  if (!TryTextOf(hwnd, &text))
    ADD_FAILURE() << "no text from " << Described(hwnd) << ": WM_GETTEXT got no answer within "
                  << kSendTimeoutMs << " ms";
  return text;
}

bool SetTextOf(HWND hwnd, const std::string& text) {
  DWORD_PTR result = 0;
  if (hwnd &&
      ::SendMessageTimeoutA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                            SMTO_NORMAL, kSendTimeoutMs, &result) &&
      result == TRUE)
    return true;
  ADD_FAILURE() << "could not set the text of " << Described(hwnd) << " to \"" << text << "\"";
  return false;
}

bool IsChecked(HWND button) {
  // Remains 0 when there is no answer, so the function returns false after recording the failure.
  DWORD_PTR state = 0;
  if (!button ||
      !::SendMessageTimeoutA(button, BM_GETCHECK, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &state))
    ADD_FAILURE() << "no check state from " << Described(button)
                  << ": BM_GETCHECK got no answer within " << kSendTimeoutMs << " ms";
  return state == BST_CHECKED;
}

void PostKey(HWND hwnd, UINT vk) {
  // The scan code goes into bits 16 to 23 above a repeat count of 1; the release also sets bits 30
  // and 31, for a key that was down and is now going up. Tab, with scan code 0x0F, is posted as
  // 0x000F0001 and then 0xC00F0001.
  const UINT scan = ::MapVirtualKeyA(vk, 0);
  ::PostMessageA(hwnd, WM_KEYDOWN, vk, 1 | (scan << 16));
  ::PostMessageA(hwnd, WM_KEYUP, vk, 1 | (scan << 16) | (1u << 30) | (1u << 31));
}

void PostChars(HWND hwnd, const std::string& text) {
  for (unsigned char c : text) ::PostMessageA(hwnd, WM_CHAR, c, 1);
}

void PostMouseClick(HWND hwnd) {
  RECT r{};
  ::GetClientRect(hwnd, &r);
  // Mouse messages carry client coordinates, so a button of 80 by 24 is hit at (40, 12) wherever
  // it stands on the screen.
  const LPARAM at = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
  ::PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageA(hwnd, WM_LBUTTONUP, 0, at);
}

void PostCommand(HWND dialog, int id) {
  ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

namespace {

BOOL CALLBACK CollectWindow(HWND hwnd, LPARAM param) {
  reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
  // TRUE keeps the enumeration going; FALSE would end it at the first window.
  return TRUE;
}

}  // namespace

std::vector<HWND> TopLevelWindows() {
  std::vector<HWND> all;
  ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&all));
  return all;
}

// The list is a snapshot: a window in it can close before the caller gets to it, so callers have
// to cope with handles that no longer answer.
std::vector<HWND> WindowsOfProcess(DWORD pid) {
  std::vector<HWND> found;
  for (HWND w : TopLevelWindows())
    if (ProcessOf(w) == pid) found.push_back(w);
  return found;
}

std::string ProcessImagePath(DWORD pid) {
  const ScopedWin32Handle h(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!h) return {};
  char path[MAX_PATH * 2] = {};
  // Goes in as the room in the buffer and comes back as the length without the terminator, which
  // is why the string can be built from it.
  DWORD size = sizeof path;
  const BOOL ok = ::QueryFullProcessImageNameA(h.get(), 0, path, &size);
  return ok ? std::string(path, size) : std::string();
}

HWND FindVisibleWindowOfProgram(const std::string& imageName, DWORD* pid) {
  for (HWND w : TopLevelWindows()) {
    if (!::IsWindowVisible(w)) continue;
    const DWORD owner = ProcessOf(w);
    const std::string image = ProcessImagePath(owner);
    // Compares the end of the path without regard to case. For "C:\windows\winhlp32.exe" and
    // "winhlp32.exe" that is 23 - 12, so from offset 11. The size check must come first, or the
    // subtraction would wrap around for a shorter path.
    if (image.size() >= imageName.size() &&
        ::lstrcmpiA(image.c_str() + image.size() - imageName.size(), imageName.c_str()) == 0) {
      if (pid) *pid = owner;
      return w;
    }
  }
  return nullptr;
}

bool EndStartedProcess(DWORD pid, std::chrono::milliseconds grace) {
  const ScopedWin32Handle h(::OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid));
  if (!h) return true;  // gone already
  bool ended = ::WaitForSingleObject(h.get(), static_cast<DWORD>(grace.count())) == WAIT_OBJECT_0;
  if (!ended) {
    ::TerminateProcess(h.get(), 1);
    // TerminateProcess only starts the ending, so a second wait is needed before the process can
    // be reported as ended.
    ended = ::WaitForSingleObject(h.get(), 5000) == WAIT_OBJECT_0;
  }
  return ended;
}

KestrumApp::KestrumApp(const std::string& appName, const std::string& folder)
    : appName_(appName), folder_(WinPath(folder)) {
  // The name of the copy matters beyond the file: message boxes are later recognised by having
  // appName_ as their caption.
  exePath_ = folder_ + "\\" + appName_ + ".exe";
  ::CopyFileA(KestrumExePath().c_str(), exePath_.c_str(), FALSE);
}

KestrumApp::~KestrumApp() {
  // Running is also false when Start was never called or failed to create the process, so there is
  // then nothing to close or wait for.
  if (Running()) EndForcibly();
}

void KestrumApp::EndForcibly() {
  // Boxes first, so that the dialog can take the close request.
  for (HWND w : WindowsOfProcess(processId_))
    if (w != dialog_ && ::IsWindowVisible(w)) PostCommand(w, IDCANCEL);
  // Posted rather than sent, so a dialog that hangs cannot hold up the test; it gets 5 s to end
  // before it is terminated. dialog_ is null when the process started but its dialog was never
  // found.
  if (dialog_) ::PostMessageA(dialog_, WM_CLOSE, 0, 0);
  if (::WaitForSingleObject(process_.get(), 5000) != WAIT_OBJECT_0) {
    ::TerminateProcess(process_.get(), 1);
    ::WaitForSingleObject(process_.get(), 5000);
  }
}

bool KestrumApp::Start() {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  // The quotes keep a path with spaces together as one argument. CreateProcess takes a writable
  // buffer, hence a string of its own instead of a constant.
  std::string commandLine = "\"" + exePath_ + "\"";
  PROCESS_INFORMATION started{};
  if (!::CreateProcessA(exePath_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder_.c_str(), &startup, &started))
    return false;
  // Nothing here uses the thread handle; the wrapper closes it when Start returns.
  const ScopedWin32Handle thread(started.hThread);
  process_ = ScopedWin32Handle(started.hProcess);
  processId_ = started.dwProcessId;
  const DWORD pid = processId_;
  WaitFor(
      "the main dialog of " + exePath_,
      [&] {
        for (HWND w : WindowsOfProcess(pid)) {
          // Message boxes and file choosers share the dialog class, so the caption and the help
          // edit box must match too before a window is taken for the main dialog.
          if (ClassOf(w) == kDialogClass && ::IsWindowVisible(w) && Caption(w) == kMainCaption &&
              ::GetDlgItem(w, kHelpEditId)) {
            dialog_ = w;
            return true;
          }
        }
        // A process that has ended will show no dialog, so this stops the wait at once instead of
        // using up the two minutes. dialog_ is then still null, which the code below uses to tell
        // the cases apart.
        return !Running();
      },
      std::chrono::milliseconds(120000));  // very long help texts take Wine long to lay out
  // Reports only an early end. If the program still runs without a dialog, WaitFor has already
  // failed the test on its timeout.
  if (!dialog_ && !Running()) {
    DWORD code = 0;
    ::GetExitCodeProcess(process_.get(), &code);
    ADD_FAILURE() << exePath_ << " ended with exit code " << code << " before showing its dialog";
  }
  return dialog_ != nullptr;
}

// Posted, so that a click which opens a modal box or chooser returns at once and the test can go
// on to answer it.
void KestrumApp::Click(int id) const {
  ::PostMessageA(Item(id), BM_CLICK, 0, 0);
}

std::string KestrumApp::Text(int id) const {
  return TextOf(Item(id));
}

bool KestrumApp::Checked(int id) const {
  return IsChecked(Item(id));
}

void KestrumApp::Key(int id, UINT vk) const {
  PostKey(Item(id), vk);
}

void KestrumApp::SysCommand(WPARAM command) const {
  ::PostMessageA(dialog_, WM_SYSCOMMAND, command, 0);
}

namespace {

// Returns all bits set when no answer came, which callers must tell apart from a real result.
DWORD_PTR Sent(HWND hwnd, UINT message, WPARAM w = 0, LPARAM l = 0) {
  DWORD_PTR result = 0;
  if (!::SendMessageTimeoutA(hwnd, message, w, l, SMTO_NORMAL, kSendTimeoutMs, &result))
    return static_cast<DWORD_PTR>(-1);
  return result;
}

// Posts a state change and waits until reading it back shows it.
bool PostAndAwait(HWND hwnd, UINT set, WPARAM w, LPARAM l, UINT get, DWORD_PTR expected) {
  ::PostMessageA(hwnd, set, w, l);
  // Sent messages overtake posted ones, so an early read still gives the old value and the loop
  // polls again; so does a read without an answer. The expected value must therefore differ from
  // the current one, or the first read would pass before the posted message was handled.
  return WaitFor("the dialog to work off the messages posted to it",
                 [&] { return Sent(hwnd, get) == expected; });
}

}  // namespace

bool KestrumApp::Flush() const {
  // The marker is the edit box's typing limit, set to another value and
  // read back with a sent message, then put back as it was. No typed key can
  // fall in between: everything posted before the marker is handled before
  // it, and the limit is back before this returns. Unlike the selection, the
  // limit is not cut to the text, and unlike the margins it does not make
  // the box lay out its text anew, which takes long for very long texts.
  const HWND edit = Item(kHelpEditId);
  const DWORD_PTR limit = Sent(edit, EM_GETLIMITTEXT);
  // A limit of 0 could not be put back, because EM_SETLIMITTEXT takes 0 as a request for the
  // largest limit.
  if (limit == static_cast<DWORD_PTR>(-1) || limit == 0) {
    ADD_FAILURE() << "the help edit box, " << Described(edit) << ", did not give its limit";
    return false;
  }
  // Has to differ from the limit and must not be 0. A limit of 30000 gives 29999; a limit of 1
  // would give 0, so 2 is used there.
  const DWORD_PTR marker = limit == 1 ? 2 : limit - 1;
  return PostAndAwait(edit, EM_SETLIMITTEXT, marker, 0, EM_GETLIMITTEXT, marker) &&
         PostAndAwait(edit, EM_SETLIMITTEXT, limit, 0, EM_GETLIMITTEXT, limit);
}

HWND KestrumApp::FindWindowCaptioned(const std::string& caption) const {
  for (HWND w : WindowsOfProcess(processId_))
    if (w != dialog_ && Caption(w) == caption) return w;
  return nullptr;
}

HWND KestrumApp::WaitForWindow(const std::string& caption,
                               std::chrono::milliseconds timeout) const {
  // Filled in by the condition below and still null if the wait times out.
  HWND found = nullptr;
  WaitFor(
      "a window \"" + caption + "\" of " + appName_,
      [&] {
        for (HWND w : WindowsOfProcess(processId_)) {
          if (w != dialog_ && ClassOf(w) == kDialogClass && ::IsWindowVisible(w) &&
              Caption(w) == caption) {
            found = w;
            return true;
          }
        }
        return false;
      },
      timeout);
  return found;
}

bool KestrumApp::WaitForWindowGone(HWND hwnd, std::chrono::milliseconds timeout) const {
  // Read before waiting, because the window has no caption left to report once it is gone.
  const std::string caption = Caption(hwnd);
  return WaitFor(
      "the window \"" + caption + "\" of " + appName_ + " to close",
      [&] { return !::IsWindow(hwnd); }, timeout);
}

MessageBoxInfo KestrumApp::MessageBoxShown() const {
  MessageBoxInfo box;
  for (HWND w : WindowsOfProcess(processId_)) {
    const HWND text = ::GetDlgItem(w, kMessageTextId);
    // The text is asked for last, so only a window that passes the other checks is sent a message.
    // One that closes in between gives no text and does not count as shown.
    if (w != dialog_ && ClassOf(w) == kDialogClass && ::IsWindowVisible(w) && text &&
        Caption(w) == appName_ && TryTextOf(text, &box.text)) {
      box.hwnd = w;
      return box;
    }
  }
  return {};
}

bool KestrumApp::HasMessageBox() const {
  for (HWND w : WindowsOfProcess(processId_))
    if (w != dialog_ && Caption(w) == appName_ && ::GetDlgItem(w, kMessageTextId)) return true;
  return false;
}

MessageBoxInfo KestrumApp::WaitForMessageBox(std::chrono::milliseconds timeout) const {
  MessageBoxInfo box;
  // Each poll stores its result in box, so the last one is returned: the box that was found, or a
  // null hwnd after a timeout.
  WaitFor(
      "a message box of " + appName_, [&] { return (box = MessageBoxShown()).hwnd != nullptr; },
      timeout);
  return box;
}

bool KestrumApp::Dismiss(const MessageBoxInfo& box) const {
  // Lets a caller pass on the result of a WaitForMessageBox that timed out.
  if (!box.hwnd) return false;
  PostCommand(box.hwnd, IDOK);
  return WaitForWindowGone(box.hwnd);
}

bool KestrumApp::ChooseFile(const std::string& caption, const std::string& name) const {
  const HWND chooser = WaitForWindow(caption);
  if (!chooser) return false;
  HWND field = nullptr;
  // The chooser can be visible before its controls exist, so the field is awaited separately.
  if (!WaitFor("the file-name field of \"" + caption + "\"",
               [&] { return (field = ::GetDlgItem(chooser, kChooserNameField)) != nullptr; }))
    return false;
  // Setting the text is a sent message and is complete when it returns, so the name is in place
  // before the OK posted next is handled. If the chooser does not accept the name and stays open,
  // the last wait times out and the result is false.
  if (!SetTextOf(field, name)) return false;
  PostCommand(chooser, IDOK);
  return WaitForWindowGone(chooser);
}

bool KestrumApp::CancelChooser(const std::string& caption) const {
  const HWND chooser = WaitForWindow(caption);
  if (!chooser) return false;
  PostCommand(chooser, IDCANCEL);
  return WaitForWindowGone(chooser);
}

bool KestrumApp::Running() const {
  // A wait of zero length only asks for the state: WAIT_TIMEOUT means the process has not ended.
  // Without a process handle the answer is false.
  return process_ && ::WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT;
}

bool KestrumApp::WaitForExit(std::chrono::milliseconds timeout) {
  return WaitFor(
      appName_ + " to end", [&] { return !Running(); }, timeout);
}

}  // namespace kestrum::e2e
