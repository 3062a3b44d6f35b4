// Child processes for the CLI tests, with a deadline so that a hung child
// fails its test instead of the whole run.
#include "tests/cli/run_process.h"

#include <cstdio>
#include <fstream>
#include <iterator>

#include "base/scoped_handle.h"
#include "tests/support/test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#endif

namespace kestrum::test {

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

#ifdef _WIN32

// Unix paths from CMake reach the Windows side through drive Z:.
std::string WindowsPath(std::string path) {
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& ch : path)
    if (ch == '/') ch = '\\';
  return path;
}

// Quoting as the C runtime's argument parser undoes it.
std::string Quote(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t slashes = 0;
  for (char ch : arg) {
    if (ch == '\\') {
      ++slashes;
      continue;
    }
    if (ch == '"')
      out.append(2 * slashes + 1, '\\');
    else
      out.append(slashes, '\\');
    slashes = 0;
    out += ch;
  }
  out.append(2 * slashes, '\\');
  return out + "\"";
}

std::wstring Wide(const std::string& utf8) {
  const int n =
      ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], n);
  return wide;
}

HANDLE InheritableOutput(const std::string& path) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return ::CreateFileA(WindowsPath(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

int Spawn(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir,
          const ProcessOptions& options, const std::string& outPath, const std::string& errPath,
          long long* /*peakKiB: not measured here*/) {
  std::string line = Quote(WindowsPath(exe));
  for (const std::string& arg : args) line += " " + Quote(arg);
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  ScopedWin32Handle pipeRead;
  HANDLE pipeWrite = nullptr;
  if (options.brokenPipeStdout && !::CreatePipe(pipeRead.put(), &pipeWrite, &sa, 0)) return -1;
  pipeRead.Close();  // nobody reads: the child's writes fail
  ScopedWin32Handle out(options.brokenPipeStdout ? pipeWrite : InheritableOutput(outPath));
  ScopedWin32Handle err(InheritableOutput(errPath));
  const std::string inPath = options.stdinPath.empty() ? "NUL" : WindowsPath(options.stdinPath);
  ScopedWin32Handle in(::CreateFileA(inPath.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0,
                                     nullptr));
  if (!out || !err) return -1;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in.get();
  si.hStdOutput = options.closedStdout ? nullptr : out.get();
  si.hStdError = err.get();
  PROCESS_INFORMATION pi{};
  // Arguments are UTF-8, so that names outside the ANSI code page reach the child.
  std::wstring wideLine = Wide(line);
  const std::wstring dir = Wide(WindowsPath(workDir));
  if (!::CreateProcessW(nullptr, &wideLine[0], nullptr, nullptr, TRUE, 0, nullptr, dir.c_str(), &si,
                        &pi))
    return -1;
  ScopedWin32Handle process(pi.hProcess);
  ScopedWin32Handle thread(pi.hThread);
  if (::WaitForSingleObject(pi.hProcess, static_cast<DWORD>(options.deadlineMs)) != WAIT_OBJECT_0) {
    ::TerminateProcess(pi.hProcess, 255);  // this child only, by its handle
    ::WaitForSingleObject(pi.hProcess, 10000);
    return -1;
  }
  DWORD code = 0;
  if (!::GetExitCodeProcess(pi.hProcess, &code)) return -1;
  return static_cast<int>(code);
}

#else

int Spawn(const std::string& exe, const std::vector<std::string>& args, const std::string& workDir,
          const ProcessOptions& options, const std::string& outPath, const std::string& errPath,
          long long* peakKiB) {
  std::vector<std::string> words = {exe};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);

  // The child points its standard streams at the files and changes to
  // workDir before exec; posix_spawn has no portable way to change folder.
  int pipeEnds[2] = {-1, -1};
  if (options.brokenPipeStdout && ::pipe(pipeEnds) != 0) return -1;
  ScopedFd pipeRead(pipeEnds[0]);
  ScopedFd pipeWrite(pipeEnds[1]);
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    const std::string inPath = options.stdinPath.empty() ? "/dev/null" : options.stdinPath;
    const int in = ::open(inPath.c_str(), O_RDONLY);
    const int out = options.brokenPipeStdout
                        ? pipeWrite.get()
                        : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::chdir(workDir.c_str()) != 0) ::_exit(127);
    // Every signal as a shell leaves it for a command it starts: the default
    // action, and nothing blocked, whatever this test process inherited.
    for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (options.brokenPipeStdout) {
      pipeRead.Close();  // nobody reads: writes fail with EPIPE
      ::signal(SIGPIPE, SIG_IGN);
    }
    if (options.fileSizeLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                         static_cast<rlim_t>(options.fileSizeLimit)};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.dataLimit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.dataLimit),
                         static_cast<rlim_t>(options.dataLimit)};
      ::setrlimit(RLIMIT_DATA, &limit);
    }
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (options.closedStdout) ::close(1);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  // Only the child holds the pipe now, so that its writes find no reader.
  pipeRead.Close();
  pipeWrite.Close();
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options.deadlineMs);
  int wstatus = 0;
  for (;;) {
    rusage usage{};
    const pid_t done = ::wait4(pid, &wstatus, WNOHANG, &usage);
    if (done == pid) {
      *peakKiB = usage.ru_maxrss;
      break;
    }
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);  // this child only, by its id
      ::waitpid(pid, &wstatus, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
}

#endif

}  // namespace

std::string ProcessResult::outText() const {
  return LfText(out);
}

ProcessResult RunProcess(const std::string& exe, const std::vector<std::string>& args,
                         const std::string& workDir, const ProcessOptions& options) {
  static int serial = 0;
  const std::string tag = workDir + "/.run" + std::to_string(serial++);
  const bool ownOut = options.stdoutPath.empty();
  const std::string outPath = ownOut ? tag + ".out" : options.stdoutPath;
  const std::string errPath = tag + ".err";
  ProcessResult result;
  result.status = Spawn(exe, args, workDir, options, outPath, errPath, &result.peakKiB);
  if (ownOut) result.out = ReadText(outPath);
  result.err = LfText(ReadText(errPath));
  if (ownOut) std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  return result;
}

}  // namespace kestrum::test
