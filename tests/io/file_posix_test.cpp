// The POSIX file system where it goes beyond what every file system promises
// (file_system_contract_test): a lock held through another descriptor, a
// read-only bind mount and a 64 KiB tmpfs (both made by the mount fixture as
// root), the current folder, errno's causes, and the replacing write through
// links and where no temporary file can be made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "base/scoped_handle.h"
#include "io/file_system.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using test::Bytes;
using test::FileExists;
using test::Pattern;
using test::ReadFileBytes;
using test::WriteFileBytes;

FileSystem& Files() {
  return PlatformFileSystem();
}

// Where the mount fixture put its file systems, and why one is missing.
std::string MountPath(const std::string& name) {
  return test::MountFixturePath(name);
}

// An empty answer means the mount is there; the tests that need it skip with any other text. The
// `test::` on the inner call matters: without it the name would find this function again and
// recurse.
std::string WhyNotMounted(const std::string& name) {
  return test::WhyNotMounted(MountPath(name + ".state"));
}

TEST(PosixFileSystemTest, LockHeldThroughAnotherDescriptorIsASharingViolation) {
  test::TempDir dir;
  const std::string path = dir.File("held.bin");
  const Bytes old = Pattern(777);
  WriteFileBytes(path, old);
  {
    // flock ties a lock to the open file description, so this second open conflicts with the file
    // system's own, even in one process. Leaving the block closes the descriptor, which lets the
    // lock go.
    ScopedFd other(::open(path.c_str(), O_RDONLY));
    ASSERT_GE(other.get(), 0);
    ASSERT_EQ(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
    FileErrorCause why = FileErrorCause::kNone;
    EXPECT_EQ(Files().OpenForWriting(path, &why), nullptr);
    EXPECT_EQ(why, FileErrorCause::kSharingViolation);
    EXPECT_EQ(FileErrorText(why, path),
              "A sharing violation occurred while accessing " + path + ".");
    // Opening with O_TRUNC would empty the file before any lock could be tried, so the 777 bytes
    // survive only if truncation waits for the lock.
    EXPECT_EQ(ReadFileBytes(path), old) << "a refused open truncated the file";
  }
  // Once the other holder lets go, the file opens.
  FileErrorCause why = FileErrorCause::kNone;
  EXPECT_NE(Files().OpenForWriting(path, &why), nullptr);
}

TEST(PosixFileSystemTest, AnOpenOutputFileKeepsOthersOut) {
  test::TempDir dir;
  const std::string path = dir.File("mine.bin");
  FileErrorCause why = FileErrorCause::kNone;
  auto file = Files().OpenForWriting(path, &why);
  ASSERT_NE(file, nullptr);
  {
    ScopedFd other(::open(path.c_str(), O_RDONLY));
    ASSERT_GE(other.get(), 0);
    EXPECT_NE(::flock(other.get(), LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    // The flock above failed, so `other` holds nothing and this refusal can come only from the
    // lock that `file` holds.
    EXPECT_EQ(Files().OpenForWriting(path, &why), nullptr);
    EXPECT_EQ(why, FileErrorCause::kSharingViolation);
  }
  EXPECT_EQ(file->Close(), FileErrorCause::kNone);
  // `file` still exists here, so the lock has to go in Close itself, not in the destructor.
  ScopedFd after(::open(path.c_str(), O_RDONLY));
  EXPECT_EQ(::flock(after.get(), LOCK_EX | LOCK_NB), 0) << "the lock outlived Close";
}

TEST(PosixFileSystemTest, ReadOnlyMountIsAccessDeniedAndKeepsItsFiles) {
  if (const std::string why = WhyNotMounted("readonly"); !why.empty()) GTEST_SKIP() << why;
  const std::string existing = MountPath("readonly/existing.bin");
  const Bytes before = ReadFileBytes(existing);
  // One path needs a file created and the other an existing file opened for writing; both have to
  // end in the same cause.
  const std::string paths[] = {MountPath("readonly/new.bin"), existing};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    FileErrorCause why = FileErrorCause::kNone;
    EXPECT_EQ(Files().OpenForWriting(path, &why), nullptr);
    EXPECT_EQ(why, FileErrorCause::kAccessDenied);  // EROFS
    EXPECT_EQ(FileErrorText(why, path), "Access to " + path + " was denied.");
  }
  EXPECT_FALSE(FileExists(MountPath("readonly/new.bin")));
  EXPECT_EQ(ReadFileBytes(existing), before);
}

TEST(PosixFileSystemTest, ShortWriteOnAFullFileSystemIsDiskFull) {
  if (const std::string why = WhyNotMounted("small"); !why.empty()) GTEST_SKIP() << why;
  const std::string path = MountPath("small/posix-short.bin");
  // 245760 bytes are 240 KiB, nearly four times what the 64 KiB mount can hold, so the write runs
  // out of room after storing a part.
  const Bytes data = Pattern(245760);
  FileErrorCause why = FileErrorCause::kGeneric;
  auto file = Files().OpenForWriting(path, &why);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write(data.data(), data.size()), FileErrorCause::kDiskFull);
  EXPECT_EQ(file->Close(), FileErrorCause::kNone);
  const Bytes written = ReadFileBytes(path);
  EXPECT_GT(written.size(), 0u);
  EXPECT_LE(written.size(), 65536u);
  // std::equal walks only the length of `written`, so a prefix of any length passes; it relies on
  // `data` being at least as long.
  EXPECT_TRUE(std::equal(written.begin(), written.end(), data.begin())) << "not a prefix";
  std::remove(path.c_str());
}

TEST(PosixFileSystemTest, AbsolutePathResolvesAgainstTheCurrentFolder) {
  test::TempDir dir;
  char saved[PATH_MAX];
  ASSERT_NE(::getcwd(saved, sizeof saved), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  char here[PATH_MAX];
  // The current folder belongs to the whole process. A failed ASSERT returns at once and would
  // leave it changed, so the result is kept in a flag and checked after the chdir back.
  const bool gotHere = ::getcwd(here, sizeof here) != nullptr;
  const std::string relative = Files().AbsolutePath("sub/out.bin");
  EXPECT_EQ(::chdir(saved), 0);
  ASSERT_TRUE(gotHere);
  // Compared with getcwd's answer, not dir.path(), because getcwd gives the folder with symbolic
  // links resolved and the two can differ.
  EXPECT_EQ(relative, std::string(here) + "/sub/out.bin");
  EXPECT_EQ(Files().AbsolutePath("/dev/full"), "/dev/full");
  EXPECT_EQ(Files().AbsolutePath(""), "");
}

TEST(PosixFileSystemTest, WhyUnreadableTellsAMissingFileFromABadPath) {
  test::TempDir dir;
  const struct {
    std::string path;
    FileErrorCause cause;
  } cases[] = {
      {dir.File("absent.bmp"), FileErrorCause::kFileNotFound},
      {dir.File("absent/in.bmp"), FileErrorCause::kBadPath},
      {"", FileErrorCause::kBadPath},
  };
  // fopen sets ENOENT in all three cases, so the error number alone cannot tell them apart and
  // WhyUnreadable has to look at the path as well.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    errno = 0;
    const ScopedFile f(std::fopen(c.path.c_str(), "rb"));
    // Copied before anything else runs, since later library calls may overwrite errno.
    const int err = errno;
    ASSERT_FALSE(f.valid());
    EXPECT_EQ(Files().WhyUnreadable(c.path, err), c.cause);
  }
}

}  // namespace
}  // namespace kestrum

namespace kestrum {
namespace {

// A dangling link would have its target made in the folder it points to; a
// link to a file is written through, as cp does both.
TEST(PosixReplaceTest, RefusesADanglingLinkAndWritesThroughALiveOne) {
  test::TempDir dir;
  const Bytes content = test::Pattern(100);
  const std::string elsewhere = dir.File("elsewhere");
  ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
  // A relative target is resolved from the link's own folder, so the third case names the same
  // file as the first wherever the test is run.
  const struct {
    const char* name;
    std::string target;
  } dangling[] = {
      {"to a missing file", elsewhere + "/missing.tbl"},
      {"to a missing folder", elsewhere + "/no/such.tbl"},
      {"relative", "elsewhere/missing.tbl"},
  };
  for (const auto& c : dangling) {
    SCOPED_TRACE(c.name);
    const std::string link = dir.File("link.tbl");
    ::unlink(link.c_str());
    // symlink fails with EEXIST on a name in use, which is why the link of the previous round is
    // unlinked first.
    ASSERT_EQ(::symlink(c.target.c_str(), link.c_str()), 0);
    const FileResult result = Files().Replace(link, content.data(), content.size());
    EXPECT_EQ(result.cause, FileErrorCause::kDanglingLink);
    EXPECT_EQ(result.Text(), link +
                                 " is a dangling symbolic link (the file it points to does not "
                                 "exist); not writing through it.");
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere)) << "the target was made";
    EXPECT_TRUE(std::filesystem::is_symlink(link));
  }
  const std::string live = dir.File("live.tbl");
  WriteFileBytes(elsewhere + "/file.tbl", Bytes{1});
  ASSERT_EQ(::symlink((elsewhere + "/file.tbl").c_str(), live.c_str()), 0);
  ASSERT_TRUE(Files().Replace(live, content.data(), content.size()));
  // Renaming a temporary file over `live` itself would leave a regular file in the link's place;
  // it is the target's content that has to change.
  EXPECT_TRUE(std::filesystem::is_symlink(live));
  EXPECT_EQ(ReadFileBytes(elsewhere + "/file.tbl"), content);
}

// /proc makes no new files (ENOENT) and /sys refuses them (EACCES), even to
// root: the message names the folder, not a missing file.
TEST(PosixReplaceTest, SaysWhenNoTemporaryFileCanBeMadeInTheFolder) {
  const Bytes content(10, 1);
  const struct {
    const char* path;
    const char* folder;
  } cases[] = {{"/proc/version", "/proc"}, {"/sys/kernel/new.tbl", "/sys/kernel"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    struct stat st;
    // GTEST_SKIP returns from the whole test, so a folder that is missing also ends the cases
    // after it.
    if (::stat(c.folder, &st) != 0) GTEST_SKIP() << c.folder << " is not mounted";
    const FileResult result = Files().Replace(c.path, content.data(), content.size());
    EXPECT_EQ(result.cause, FileErrorCause::kAccessDenied);
    EXPECT_EQ(result.Text(), std::string("No temporary file could be made in ") + c.folder +
                                 " for " + c.path + ": Access to " + c.folder + " was denied.");
  }
}

}  // namespace
}  // namespace kestrum
