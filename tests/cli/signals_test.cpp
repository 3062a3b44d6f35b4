// kestrum-cli interrupted in the middle of its write: the process is traced
// until it asks to flush its temporary file beside OUT, and the signal comes
// then. The temporary file must go, OUT must be as it was, and the process
// must end by the signal, as a shell that sent it expects (Linux).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace kestrum {
namespace {

// Starts the CLI in folder with every signal at its default action, traced,
// and stops it as it enters fsync(2); returns its id, or -1 when it never
// got there.
pid_t StartAndStopAtTheFlush(const std::vector<std::string>& args, const std::string& folder) {
  std::vector<std::string> words = {KESTRUM_CLI_EXE};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int s = 1; s < NSIG; ++s) ::signal(s, SIG_DFL);
    if (::chdir(folder.c_str()) != 0 || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
      ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;  // stopped at exec
  ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
  int pass = 0;  // a signal of the process's own, passed on
  for (;;) {
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr, pass) != 0) return -1;
    pass = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return -1;  // it ended
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) <= 0) return -1;
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY && info.entry.nr == SYS_fsync) return pid;
  }
}

TEST(CliSignalsTest, ASignalDuringTheWriteRemovesTheTemporaryFileAndEndsTheCli) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    test::TempDir dir;
    const test::Bytes old = test::Pattern(4096);
    test::WriteFileBytes(dir.File("out.tbl"), old);
    const pid_t pid = StartAndStopAtTheFlush({"table0", "out.tbl"}, dir.path());
    ASSERT_GT(pid, 0) << "kestrum-cli did not reach the flush of its temporary file";
    EXPECT_EQ(test::FolderNames(dir.path()).size(), 2u) << "no temporary file beside OUT";
    // Sent while it is held, delivered as soon as it runs on.
    ::kill(pid, signal);
    ::ptrace(PTRACE_DETACH, pid, nullptr, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{"out.tbl"});
    EXPECT_EQ(test::ReadFileBytes(dir.File("out.tbl")), old);
  }
}

}  // namespace
}  // namespace kestrum
