// Host commands through Wine's start of Unix programs.
#include "tests/app/driver/host.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/app/driver/driver.h"

namespace kestrum::e2e {

namespace {

// Runs shell scripts on the host from a Windows process and builds screenshots and temporary
// mounts on that. RunHostShell writes the script to a file, starts /bin/sh on it and learns of the
// end, the status and the output through files. Paths therefore exist in two forms: Windows for
// the calls made here, Unix and quoted for the text of a script. A HostMount records whether its
// mount worked, and the object that holds a mount releases it in its destructor.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A single-quoted word for /bin/sh.
std::string ShellQuoted(const std::string& text) {
  // Nothing is special inside single quotes except the quote itself, so that one closes the word,
  // adds an escaped quote and opens it again: it's becomes 'it'\''s'.
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

}  // namespace

HostResult RunHostShell(const std::string& script, const std::string& workFolder) {
  // Together with the process id this gives each call its own file names, also when several tests
  // share a work folder or run at the same time.
  static std::atomic<unsigned> counter{0};
  const std::string base = WinPath(workFolder) + "\\host-" +
                           std::to_string(::GetCurrentProcessId()) + "-" +
                           std::to_string(counter++);
  const std::string scriptFile = base + ".sh";
  const std::string statusFile = base + ".status";
  const std::string outputFile = base + ".out";
  {
    // The status file is written whole under another name, then renamed, so
    // that it never appears half written.
    std::ofstream out(scriptFile, std::ios::binary | std::ios::trunc);
    // The parentheses run the script in a subshell, so an exit inside it ends only that and the
    // status is still written. The line break before the closing parenthesis keeps a comment at
    // the end of the script from swallowing it.
    out << "(\n"
        << script << "\n) >" << ShellQuoted(UnixPath(outputFile)) << " 2>&1\n"
        << "echo $? >" << ShellQuoted(UnixPath(statusFile) + ".part") << "\n"
        << "mv " << ShellQuoted(UnixPath(statusFile) + ".part") << " "
        << ShellQuoted(UnixPath(statusFile)) << "\n";
  }
  HostResult result;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::string commandLine = "/bin/sh \"" + UnixPath(scriptFile) + "\"";
  if (!::CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
    return result;
  const ScopedWin32Handle thread(process.hThread), started(process.hProcess);
  // The status file is the last thing the script makes, so once it exists the output file is
  // complete.
  result.finished = WaitFor(
      "the host command to finish: " + script,
      [&] { return ::GetFileAttributesA(statusFile.c_str()) != INVALID_FILE_ATTRIBUTES; },
      std::chrono::milliseconds(60000));
  if (result.finished) {
    // The file holds a line such as "0" from echo; atoi stops at the line break.
    result.status = std::atoi(ReadWhole(statusFile).c_str());
    result.output = ReadWhole(outputFile);
  }
  ::DeleteFileA(scriptFile.c_str());
  ::DeleteFileA(statusFile.c_str());
  ::DeleteFileA(outputFile.c_str());
  return result;
}

bool Screenshot(HWND window, const std::string& pngWinPath, const std::string& workFolder) {
  // Painted now, so that the screen shows the window as it stands.
  ::RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // The client area only: with no window manager on the virtual display,
  // nobody draws the frame and the title bar, and the screen is black there.
  RECT r{};
  if (!::GetClientRect(window, &r)) return false;
  POINT origin{0, 0};
  ::ClientToScreen(window, &origin);
  // Width, height and the offset on the screen: a client area of 300 by 200 at (10, 20) gives
  // "300x200+10+20".
  const std::string geometry = std::to_string(r.right - r.left) + "x" +
                               std::to_string(r.bottom - r.top) + "+" + std::to_string(origin.x) +
                               "+" + std::to_string(origin.y);
  const HostResult shot = RunHostShell("import -window root -crop " + geometry + " +repage " +
                                           ShellQuoted(UnixPath(WinPath(pngWinPath))),
                                       workFolder);
  return shot.finished && shot.status == 0;
}

HostMount HostMount::Tmpfs(const std::string& folder, const std::string& sizeText,
                           const std::string& workFolder) {
  HostMount m(folder, workFolder);
  const std::string dir = ShellQuoted(UnixPath(WinPath(folder)));
  const HostResult r = RunHostShell(
      "mkdir -p " + dir + " && mount -t tmpfs -o size=" + sizeText + " tmpfs " + dir, workFolder);
  m.mounted_ = r.finished && r.status == 0;
  // Keeps the shell's own messages as the reason, or a fixed text when the command ran out of time
  // and there is no output to quote.
  if (!m.mounted_) m.refusal_ = r.finished ? r.output : "the host command did not finish";
  return m;
}

HostMount HostMount::ReadOnlyBind(const std::string& source, const std::string& folder,
                                  const std::string& workFolder) {
  HostMount m(folder, workFolder);
  const std::string src = ShellQuoted(UnixPath(WinPath(source)));
  const std::string dir = ShellQuoted(UnixPath(WinPath(folder)));
  // A bind mount becomes read-only only through the second, remounting step. If that fails, the
  // writable bind would stay behind, so the umount takes it away; the exit 1 then keeps a
  // successful umount from turning the failure into status 0.
  const HostResult r = RunHostShell("mkdir -p " + dir + " && mount --bind " + src + " " + dir +
                                        " && mount -o remount,ro,bind " + dir + " || { umount " +
                                        dir + " 2>/dev/null; exit 1; }",
                                    workFolder);
  m.mounted_ = r.finished && r.status == 0;
  if (!m.mounted_) m.refusal_ = r.finished ? r.output : "the host command did not finish";
  return m;
}

HostMount::HostMount(HostMount&& other) noexcept
    : folder_(std::move(other.folder_)),
      work_(std::move(other.work_)),
      mounted_(other.mounted_),
      refusal_(std::move(other.refusal_)) {
  // Moving a bool leaves it as it was, so without this the destructor of the moved-from object
  // would unmount the folder under its new owner.
  other.mounted_ = false;
}

HostMount::~HostMount() {
  // The lazy form detaches the folder at once even if something still has files open in it. A
  // mount that failed has nothing to undo.
  if (mounted_) RunHostShell("umount -l " + ShellQuoted(UnixPath(WinPath(folder_))), work_);
}

}  // namespace kestrum::e2e
