// The Win32 file system under Wine where it goes beyond what every file
// system promises (file_system_contract_test): a file held open without
// sharing by another handle, a 64 KiB tmpfs and a read-only bind mount (both
// made by the mount fixture as root), the absolute path shown in messages,
// the system's own causes, and names in the code pages.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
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

// Sets up real conditions with temporary folders, mounts and raw Win32 handles, then drives the
// platform file system and compares the cause it gives and the sentence FileErrorText builds from
// that cause and the absolute path. The path helpers put every Unix path into backslash form
// first, because the expected sentences contain the path exactly as the system spells it. Tests
// that need a mount skip themselves with the fixture's reason, and handles are scoped so that a
// file is released before it is read back.
FileSystem& Files() {
  return PlatformFileSystem();
}

// A Unix path as Wine's Z: drive shows it.
std::string OnDriveZ(const std::string& unixPath) {
  // For example, "/dev/full" becomes "Z:\dev\full".
  std::string path = "Z:" + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

// The test's folder in the drive-letter form the messages show.
std::string WinFolder(const test::TempDir& dir) {
  const std::string& p = dir.path();
  // The folder may already carry a drive letter, and a second one would spoil it: "C:/tmp/x"
  // becomes "C:\tmp\x", while "/tmp/x" goes through OnDriveZ to "Z:\tmp\x". The size test guards
  // the look at p[1].
  if (p.size() > 1 && p[1] == ':') {
    std::string path = p;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }
  return OnDriveZ(p);
}

// Where the mount fixture put its file systems (a Unix path in the
// environment), and why one is missing.
std::string MountPath(const std::string& name) {
  return OnDriveZ(test::MountFixturePath(name));
}

// Reads the reason from the state file beside the mount, "small.state" for "small". An empty
// answer means the mount is there and the test can run.
std::string WhyNotMounted(const std::string& name) {
  return test::WhyNotMounted(MountPath(name + ".state"));
}

// Share mode 0 works both ways: while the handle lives other opens are refused, and the call
// itself fails if another handle is open. The tests use it to hold a file and to probe for a
// handle left over. The caller owns the result.
HANDLE OpenWithoutSharing(const std::string& path) {
  return ::CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

TEST(Win32FileSystemTest, FileHeldWithoutSharingIsASharingViolation) {
  test::TempDir dir;
  const std::string path = WinFolder(dir) + "\\held.bin";
  const Bytes old = Pattern(777);
  WriteFileBytes(path, old);
  {
    // The block ends the hold before the file is read back and opened again; both would be refused
    // while this handle lives.
    ScopedWin32Handle held(OpenWithoutSharing(path));
    ASSERT_TRUE(held.valid()) << ::GetLastError();
    FileErrorCause why = FileErrorCause::kNone;
    EXPECT_EQ(Files().OpenForWriting(path, &why), nullptr);
    EXPECT_EQ(why, FileErrorCause::kSharingViolation);
    EXPECT_EQ(FileErrorText(why, Files().AbsolutePath(path)),
              "A sharing violation occurred while accessing " + path + ".");
  }
  EXPECT_EQ(ReadFileBytes(path), old) << "a refused open truncated the file";
  FileErrorCause why = FileErrorCause::kNone;
  EXPECT_NE(Files().OpenForWriting(path, &why), nullptr) << "still refused after the release";
}

TEST(Win32FileSystemTest, AnOpenOutputFileSharesWithNobody) {
  test::TempDir dir;
  const std::string path = WinFolder(dir) + "\\mine.bin";
  FileErrorCause why = FileErrorCause::kNone;
  auto file = Files().OpenForWriting(path, &why);
  ASSERT_NE(file, nullptr);
  {
    // The reader grants every kind of sharing, so a refusal can come only from the share mode of
    // the open output file.
    ScopedWin32Handle reader(::CreateFileA(path.c_str(), GENERIC_READ,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_FALSE(reader.valid());
    EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  }
  EXPECT_EQ(file->Close(), FileErrorCause::kNone);
  // The file object is still alive here, so it is Close, not the destructor, that must have
  // released the handle.
  ScopedWin32Handle after(OpenWithoutSharing(path));
  EXPECT_TRUE(after.valid()) << "the handle outlived Close";
}

TEST(Win32FileSystemTest, ShortWriteOnASmallFileSystemIsDiskFull) {
  if (const std::string why = WhyNotMounted("small"); !why.empty()) GTEST_SKIP() << why;
  const std::string path = MountPath("small\\win32-short.bin");
  // 245760 bytes are 240 KiB, so at least 180224 of them cannot fit into the 64 KiB file system.
  const Bytes data = Pattern(245760);
  FileErrorCause why = FileErrorCause::kGeneric;
  auto file = Files().OpenForWriting(path, &why);
  ASSERT_NE(file, nullptr) << "cause " << static_cast<int>(why);
  // Wine's WriteFile reports success here with fewer bytes written.
  const FileErrorCause cause = file->Write(data.data(), data.size());
  EXPECT_EQ(cause, FileErrorCause::kDiskFull);
  EXPECT_EQ(FileErrorText(cause, Files().AbsolutePath(path)),
            "Disk full while accessing " + path + ".");
  EXPECT_EQ(file->Close(), FileErrorCause::kNone);
  // Reading comes after Close because the open output file shares with nobody. Some bytes must
  // have landed, which shows that the write was cut short and not refused outright.
  const Bytes written = ReadFileBytes(path);
  EXPECT_GT(written.size(), 0u);
  EXPECT_LE(written.size(), 65536u);
  EXPECT_TRUE(std::equal(written.begin(), written.end(), data.begin())) << "not a prefix";
  ::DeleteFileA(path.c_str());
}

TEST(Win32FileSystemTest, WriteProtectedMediumIsAccessDeniedAndKeepsItsFiles) {
  if (const std::string why = WhyNotMounted("readonly"); !why.empty()) GTEST_SKIP() << why;
  const std::string existing = MountPath("readonly\\existing.bin");
  const Bytes before = ReadFileBytes(existing);
  // Creating a file and truncating an existing one are separate requests to the system, and both
  // must end in the same cause.
  const std::string paths[] = {MountPath("readonly\\new.bin"), existing};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    FileErrorCause why = FileErrorCause::kNone;
    EXPECT_EQ(Files().OpenForWriting(path, &why), nullptr);
    EXPECT_EQ(why, FileErrorCause::kAccessDenied);
    EXPECT_EQ(FileErrorText(why, Files().AbsolutePath(path)), "Access to " + path + " was denied.");
  }
  EXPECT_FALSE(FileExists(MountPath("readonly\\new.bin")));
  EXPECT_EQ(ReadFileBytes(existing), before);
}

TEST(Win32FileSystemTest, AbsolutePathIsTheFullPathName) {
  test::TempDir dir;
  char saved[MAX_PATH];
  ASSERT_NE(::GetCurrentDirectoryA(MAX_PATH, saved), 0u);
  ASSERT_TRUE(::SetCurrentDirectoryA(WinFolder(dir).c_str()));
  char here[MAX_PATH];
  const DWORD hereLength = ::GetCurrentDirectoryA(MAX_PATH, here);
  const std::string relative = Files().AbsolutePath("sub\\out.bin");
  const std::string dotted = Files().AbsolutePath("sub\\..\\.\\out.bin");
  // The current folder belongs to the whole process. It is put back before the next assertion can
  // leave the test, and before the temporary folder is removed.
  EXPECT_TRUE(::SetCurrentDirectoryA(saved));
  ASSERT_NE(hereLength, 0u);
  std::string base(here, hereLength);
  // A drive's root already ends in a backslash, as in "Z:\"; other folders do not.
  if (base.back() != '\\') base += '\\';
  EXPECT_EQ(relative, base + "sub\\out.bin");
  EXPECT_EQ(dotted, base + "out.bin");
  EXPECT_EQ(Files().AbsolutePath("Z:/dev/./full"), "Z:\\dev\\full");
  EXPECT_EQ(Files().AbsolutePath("C:\\out\\t.bin"), "C:\\out\\t.bin");
  EXPECT_EQ(Files().AbsolutePath(""), "");
}

TEST(Win32FileSystemTest, WhyUnreadableAsksTheSystem) {
  test::TempDir dir;
  const std::string folder = WinFolder(dir);
  const std::string locked = folder + "\\locked.bmp";
  WriteFileBytes(locked, Bytes(60, 1));
  // Declared outside the loop so that the file stays locked until every case has run.
  ScopedWin32Handle held(OpenWithoutSharing(locked));
  ASSERT_TRUE(held.valid());
  const struct {
    std::string path;
    FileErrorCause cause;
  } cases[] = {
      {folder + "\\absent.bmp", FileErrorCause::kFileNotFound},
      {folder + "\\absent\\in.bmp", FileErrorCause::kBadPath},
      {locked, FileErrorCause::kSharingViolation},
      {folder, FileErrorCause::kBadPath},  // not "access denied", as CreateFileA says
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Files().WhyUnreadable(c.path, 0), c.cause);
  }
}

// The dialog's file system spells names in the ANSI code page, as its ...A
// calls did; the command line's in UTF-8. Both reach the same file, which
// the system names in UTF-16.
TEST(Win32FileSystemTest, NamesAreSpeltInTheFileSystemsCodePage) {
  // The byte E9 is the letter U+00E9 in code page 1252; under another page it could name a
  // different file.
  if (::GetACP() != 1252) GTEST_SKIP() << "the case needs code page 1252, not " << ::GetACP();
  test::TempDir dir;
  const std::string folder = WinFolder(dir) + "\\";
  // Copying char by char widens correctly only while each char is ASCII.
  const std::wstring wideFolder(folder.begin(), folder.end());  // ASCII
  const Bytes content = {1, 2, 3};
  const struct {
    PathNames names;
    std::string name;      // as the program spells it
    std::wstring created;  // as the system names it
  } cases[] = {
      {PathNames::kSystem, "\xE9t\xE9.tbl", L"\u00E9t\u00E9.tbl"},
      {PathNames::kUtf8, "\xC3\xA9t\xC3\xA9.tbl", L"\u00E9t\u00E9.tbl"},
      {PathNames::kUtf8, "\xE7\x8C\xAB.tbl", L"\u732B.tbl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileSystem& files = PlatformFileSystem(c.names);
    ASSERT_TRUE(files.Replace(folder + c.name, content.data(), content.size()));
    const std::wstring created = wideFolder + c.created;
    // The wide call looks the file up without any code page, so a name that was converted wrongly
    // cannot be found by the same mistake.
    EXPECT_NE(::GetFileAttributesW(created.c_str()), INVALID_FILE_ATTRIBUTES);
    Input input;
    ASSERT_TRUE(files.ReadInput(folder + c.name, 16, &input));
    EXPECT_EQ(input.bytes, content);
    EXPECT_EQ(input.name, folder + c.name);
    // The first two cases create the same file name. Deleting it makes the second create its own
    // file and not pass on the first one's.
    EXPECT_TRUE(::DeleteFileW(created.c_str()));
  }
}

}  // namespace
}  // namespace kestrum
