// What signals do to a replacing write, in a child process of its own: an
// interrupt, a termination or a hang-up while the new content waits beside
// OUT removes it and ends the child as the signal would, with OUT as it was;
// a signal the child was started ignoring stays ignored; and a write beyond
// the file size limit fails with its cause instead of ending the child.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "io/file_system.h"
#include "io/signals.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

// Runs body in a child with the default action for every signal and
// GuardWritesAgainstSignals done; returns the child's wait status.
template <class Body>
int InChild(Body body, int ignored = 0) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) ::signal(s, s == ignored ? SIG_IGN : SIG_DFL);
    GuardWritesAgainstSignals();
    ::_exit(body());
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

const Bytes kOld = {1, 2, 3};
const Bytes kNew(4096, 7);

TEST(SignalsTest, ASignalDuringTheWriteRemovesTheTemporaryFileAndEndsTheProcess) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    test::TempDir dir;
    const std::string out = dir.File("out.tbl");
    test::WriteFileBytes(out, kOld);
    const int status = InChild([&] {
      FileResult failure;
      auto pending = PlatformFileSystem().Prepare(out, kNew.data(), kNew.size(), &failure);
      if (!pending || test::FolderNames(dir.path()).size() != 2)
        return 3;  // no temporary file to lose
      ::raise(signal);
      return 4;  // the signal did not end the process
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{"out.tbl"});
    EXPECT_EQ(test::ReadFileBytes(out), kOld);
  }
}

TEST(SignalsTest, ASignalIgnoredFromTheStartStaysIgnored) {
  test::TempDir dir;
  const std::string out = dir.File("out.tbl");
  const int status = InChild(
      [&] {
        ::raise(SIGHUP);
        return PlatformFileSystem().Replace(out, kNew.data(), kNew.size()) ? 0 : 1;
      },
      SIGHUP);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::ReadFileBytes(out), kNew);
}

TEST(SignalsTest, AWriteBeyondTheFileSizeLimitFailsAndKeepsTheOldFile) {
  test::TempDir dir;
  const std::string out = dir.File("out.tbl");
  test::WriteFileBytes(out, kOld);
  const int status = InChild([&] {
    const rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const FileResult result = PlatformFileSystem().Replace(out, kNew.data(), kNew.size());
    return result.cause == FileErrorCause::kDiskFull ? 0 : 5;
  });
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::FolderNames(dir.path()), std::vector<std::string>{"out.tbl"});
  EXPECT_EQ(test::ReadFileBytes(out), kOld);
}

}  // namespace
}  // namespace kestrum
