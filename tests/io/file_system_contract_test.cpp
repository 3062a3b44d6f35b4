// What every FileSystem promises, held against each of them: the platform's
// own (POSIX natively, Win32 under Wine) on a real folder, and the in-memory
// one that the command-line and dialog tests run on. A fake that passes here
// answers as the platform does; what only one platform does (links and
// permissions, code pages, mounts, a lock held by another process) stays in
// file_posix_test and file_win_test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "io/file_system.h"
#include "tests/io/memory_file_system.h"
#include "tests/support/test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace kestrum {
namespace {

using test::Bytes;
using test::Pattern;

// The platform's file system on a fresh folder of the test's own.
class PlatformFiles {
 public:
  FileSystem& files() { return PlatformFileSystem(PathNames::kUtf8); }
  // A path in the folder, as messages show it.
  std::string Path(const std::string& name) const {
#ifdef _WIN32
    std::string path = dir_.path();
    // A path without a drive letter is a Unix one, and Wine maps the Unix root to Z: by default.
    // So "/tmp/x" becomes "Z:/tmp/x" and, after the slashes are turned, "Z:\tmp\x". The size is
    // tested first so that path[1] is not read on a shorter path.
    if (path.size() < 2 || path[1] != ':') path = "Z:" + path;
    std::replace(path.begin(), path.end(), '/', '\\');
    return name.empty() ? path : path + "\\" + name;
#else
    return name.empty() ? dir_.path() : dir_.path() + "/" + name;
#endif
  }
  // Put and Get go round the file system under test, so a fault in its writing cannot be hidden by
  // the same fault in its reading.
  void Put(const std::string& path, const Bytes& bytes) {
    test::WriteFileBytes(path, bytes);
  }
  Bytes Get(const std::string& path) const {
    return test::ReadFileBytes(path);
  }
  bool Exists(const std::string& path) const {
    return test::FileExists(path);
  }
  void MakeFolder(const std::string& path) {
    std::filesystem::create_directory(path);
  }
  // Another name of the file at target.
  bool Link(const std::string& target, const std::string& alias) {
#ifdef _WIN32
    // The Win32 call takes the new name first, link() the existing one. A hard link makes both
    // names equal, with no link file between them.
    return ::CreateHardLinkA(alias.c_str(), target.c_str(), nullptr) != 0;
#else
    return ::link(target.c_str(), alias.c_str()) == 0;
#endif
  }
  // What the folder holds, temporary files included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names = test::FolderNames(Path(""));
    // The order of a folder listing is not fixed, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A device that takes no byte.
  std::string FullDevice() const {
#ifdef _WIN32
    return "Z:\\dev\\full";
#else
    return "/dev/full";
#endif
  }

 private:
  test::TempDir dir_;
};

// Offers the same members as PlatformFiles over an in-memory file system; the fixture is a
// template, so matching names are enough and no common base is needed. Files and folders are
// entries of containers, and the helpers change them directly.
class MemoryFiles {
 public:
  MemoryFiles() {
    memory_.devices.insert("/dev/full");
    memory_.folders.insert("/dev");
    // Only the write step is made to fail, so opening the device works and the test reaches Write
    // before it sees kDiskFull.
    memory_.Fail("/dev/full", test::FileStep::kWrite, FileErrorCause::kDiskFull);
  }
  FileSystem& files() { return memory_; }
  std::string Path(const std::string& name) const {
    return name.empty() ? "/memory" : "/memory/" + name;
  }
  void Put(const std::string& path, const Bytes& bytes) {
    // Put, Get, Exists and MakeFolder all index by Key, so they meet the entry that the file
    // system uses for the same path.
    memory_.files[memory_.Key(path)] = bytes;
  }
  // `at` throws for a path that has no entry, so a missing file fails the test instead of reading
  // as empty.
  Bytes Get(const std::string& path) const { return memory_.files.at(memory_.Key(path)); }
  bool Exists(const std::string& path) const {
    const std::string key = memory_.Key(path);
    return memory_.files.count(key) || memory_.folders.count(key);
  }
  void MakeFolder(const std::string& path) { memory_.folders.insert(memory_.Key(path)); }
  bool Link(const std::string& target, const std::string& alias) {
    memory_.Link(target, alias);
    return true;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    // The slash at the end keeps out the folder itself and names that only begin alike:
    // "/memory/out.bin" gives "out.bin", while "/memory" and "/dev/full" are passed over.
    const std::string folder = Path("") + "/";
    for (const auto& [path, bytes] : memory_.files)
      if (path.rfind(folder, 0) == 0) names.push_back(path.substr(folder.size()));
    for (const std::string& path : memory_.folders)
      if (path.rfind(folder, 0) == 0) names.push_back(path.substr(folder.size()));
    // Temporary files are only counted here, so each gets a made-up name; one left behind then
    // makes the list differ from an earlier one, as it would in a real folder.
    for (std::size_t i = 0; i < memory_.TemporaryFiles(); ++i)
      names.push_back(".temporary-" + std::to_string(i));
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string FullDevice() const { return "/dev/full"; }

 private:
  test::MemoryFileSystem memory_;
};

// GoogleTest makes a new fixture object for each test, so each starts with a `files_` of its own.
// The helpers only pass on to it, which keeps the test bodies the same for both types.
template <typename Files>
class FileSystemContractTest : public ::testing::Test {
 protected:
  FileSystem& files() { return files_.files(); }
  std::string Path(const std::string& name) const { return files_.Path(name); }

  Files files_;
};

using FileSystems = ::testing::Types<PlatformFiles, MemoryFiles>;
// Each TYPED_TEST below runs once for each type in the list. Its body must say `this->` since the
// fixture is a base class that depends on the type parameter.
TYPED_TEST_SUITE(FileSystemContractTest, FileSystems);

TYPED_TEST(FileSystemContractTest, BadPathsAreRefusedForWritingAndNothingIsMade) {
  // Serves twice: as the file that a path wrongly goes through, and as a witness at the end that
  // no refused call changed it.
  this->files_.Put(this->Path("plain"), Bytes{1});
  const struct {
    const char* name;
    std::string path;
  } cases[] = {
      {"a folder", this->Path("")},
      {"in a missing folder", this->Path("missing") + "/out.bin"},
      {"a file used as a folder", this->Path("plain") + "/out.bin"},
      {"an empty path", ""},
  };
  const std::vector<std::string> before = this->files_.Names();
  const Bytes data = Pattern(100);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileErrorCause why = FileErrorCause::kNone;
    EXPECT_EQ(this->files().OpenForWriting(c.path, &why), nullptr);
    EXPECT_EQ(why, FileErrorCause::kBadPath);
    const FileResult replaced = this->files().Replace(c.path, data.data(), data.size());
    EXPECT_EQ(replaced.cause, FileErrorCause::kBadPath);
    // The result names the path in absolute form; for the empty path that is still the empty
    // string.
    EXPECT_EQ(replaced.path, this->files().AbsolutePath(c.path));
    const FileResult written = this->files().WriteInPlace(c.path, data.data(), data.size());
    EXPECT_EQ(written.cause, FileErrorCause::kBadPath);
  }
  EXPECT_EQ(this->files_.Names(), before);
  EXPECT_EQ(this->files_.Get(this->Path("plain")), Bytes{1});
}

TYPED_TEST(FileSystemContractTest, WritesNewFilesAndTruncatesLongerOnes) {
  const Bytes data = Pattern(4096);
  // 0 means no file beforehand; the others cover a file shorter than the 4096 new bytes, one just
  // as long and one longer, where a tail of 0xAB would show that the old file was not cut.
  for (std::size_t oldLength : {0u, 10u, 4096u, 300000u}) {
    SCOPED_TRACE(oldLength);
    const std::string path = this->Path("out" + std::to_string(oldLength) + ".bin");
    if (oldLength) this->files_.Put(path, Bytes(oldLength, 0xAB));
    FileErrorCause why = FileErrorCause::kGeneric;
    auto file = this->files().OpenForWriting(path, &why);
    ASSERT_NE(file, nullptr) << "cause " << static_cast<int>(why);
    EXPECT_EQ(file->Write(data.data(), data.size()), FileErrorCause::kNone);
    EXPECT_EQ(file->Close(), FileErrorCause::kNone);
    file.reset();
    EXPECT_EQ(this->files_.Get(path), data);
    const Bytes shorter = Pattern(7);
    // 7 bytes go over the 4096 just written, so WriteInPlace has to cut the file too.
    EXPECT_TRUE(this->files().WriteInPlace(path, shorter.data(), shorter.size()));
    EXPECT_EQ(this->files_.Get(path), shorter);
  }
}

// The dialog's write holds its file alone: a second writer is refused, the
// file keeps what the first one wrote, and once it is closed the file opens.
TYPED_TEST(FileSystemContractTest, AnOpenOutputFileKeepsOtherWritersOut) {
  const std::string path = this->Path("mine.bin");
  const Bytes data = Pattern(300);
  FileErrorCause why = FileErrorCause::kNone;
  auto file = this->files().OpenForWriting(path, &why);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Write(data.data(), data.size()), FileErrorCause::kNone);
  EXPECT_EQ(this->files().OpenForWriting(path, &why), nullptr);
  EXPECT_EQ(why, FileErrorCause::kSharingViolation);
  const Bytes other = Pattern(5);
  const FileResult replaced = this->files().Replace(path, other.data(), other.size());
  // A rename ignores flock on POSIX, so Replace has to look for the holder itself; otherwise the
  // five bytes would take the place of a file still being written.
  EXPECT_EQ(replaced.cause, FileErrorCause::kSharingViolation);
  EXPECT_EQ(replaced.path, path);
  EXPECT_EQ(file->Close(), FileErrorCause::kNone);
  file.reset();
  EXPECT_EQ(this->files_.Get(path), data);
  EXPECT_NE(this->files().OpenForWriting(path, &why), nullptr) << "still refused after Close";
}

TYPED_TEST(FileSystemContractTest, AFullDeviceIsDiskFullAndWrittenInPlace) {
  const std::string device = this->files_.FullDevice();
  FileErrorCause why = FileErrorCause::kGeneric;
  auto file = this->files().OpenForWriting(device, &why);
  ASSERT_NE(file, nullptr) << "cause " << static_cast<int>(why);
  const Bytes data = Pattern(4096);
  EXPECT_EQ(file->Write(data.data(), data.size()), FileErrorCause::kDiskFull);
  EXPECT_EQ(file->Close(), FileErrorCause::kNone);
  file.reset();
  // kDiskFull is the device's own answer to a write, so Replace must have written to it rather
  // than renamed a new file over its name.
  const FileResult replaced = this->files().Replace(device, data.data(), data.size());
  EXPECT_EQ(replaced.cause, FileErrorCause::kDiskFull);
  EXPECT_EQ(replaced.path, this->files().AbsolutePath(device));
  EXPECT_EQ(this->files().Identity(device, false), std::nullopt) << "a device is no regular file";
}

// A replacement is whole or nothing: after Replace the file holds exactly the
// new bytes, and nothing is left beside it; a replacement dropped before its
// commit leaves the old file as it was, and nothing beside it either.
TYPED_TEST(FileSystemContractTest, AReplacementIsWholeOrNothingAndLeavesNothingBeside) {
  const std::string path = this->Path("out.bin");
  const Bytes old = Pattern(300000);
  const Bytes fresh = Pattern(4096);
  this->files_.Put(path, old);
  const std::vector<std::string> names = this->files_.Names();
  {
    FileResult failure;
    auto pending = this->files().Prepare(path, fresh.data(), fresh.size(), &failure);
    ASSERT_NE(pending, nullptr) << failure.Text();
    // Flushed but never committed: dropping `pending` at the end of the block has to undo work
    // that may already be on disk.
    EXPECT_TRUE(pending->Flush());
    // The old file may be held until then (Win32 holds it alone), so it is
    // looked at once the replacement is gone.
  }
  EXPECT_EQ(this->files_.Get(path), old);
  EXPECT_EQ(this->files_.Names(), names) << "a dropped replacement left a file behind";

  ASSERT_TRUE(this->files().Replace(path, fresh.data(), fresh.size()));
  EXPECT_EQ(this->files_.Get(path), fresh);
  EXPECT_EQ(this->files_.Names(), names);

  const std::string made = this->Path("new.bin");
  ASSERT_TRUE(this->files().Replace(made, fresh.data(), fresh.size()));
  EXPECT_EQ(this->files_.Get(made), fresh);
  // Exactly one name more: the new file and no temporary one.
  EXPECT_EQ(this->files_.Names().size(), names.size() + 1);
}

TYPED_TEST(FileSystemContractTest, ReadsAreBoundedAndKnowWhatLiesBeyond) {
  // 16 bytes fill the limit exactly and are not `longer`; 17 are, though just 16 come back. The
  // file of 100000 bytes gives 16 bytes and a length of 100000, so the length tells the size of
  // the file and not of what was read.
  const std::size_t kLimit = 16;
  const struct {
    std::size_t size;
    bool longer;
  } cases[] = {{0, false}, {10, false}, {16, false}, {17, true}, {100000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    const std::string path = this->Path("in" + std::to_string(c.size) + ".bin");
    const Bytes content = Pattern(c.size);
    this->files_.Put(path, content);
    Input input;
    ASSERT_TRUE(this->files().ReadInput(path, kLimit, &input));
    EXPECT_EQ(input.name, path);
    EXPECT_EQ(input.longer, c.longer);
    EXPECT_EQ(input.length, static_cast<std::int64_t>(c.size)) << "a file has its size";
    EXPECT_EQ(input.bytes, Bytes(content.begin(), content.begin() + std::min(c.size, kLimit)));
  }
}

TYPED_TEST(FileSystemContractTest, ReadRefusalsGiveTheirCause) {
  this->files_.Put(this->Path("plain"), Bytes{1});
  this->files_.MakeFolder(this->Path("folder"));
  const struct {
    const char* name;
    std::string path;
    FileErrorCause cause;
  } cases[] = {
      {"a missing file", this->Path("absent.bin"), FileErrorCause::kFileNotFound},
      {"in a missing folder", this->Path("absent") + "/in.bin", FileErrorCause::kBadPath},
      {"a folder", this->Path("folder"), FileErrorCause::kBadPath},
      {"an empty path", "", FileErrorCause::kBadPath},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as kNone so that the cause checked below must come from the call.
    FileErrorCause why = FileErrorCause::kNone;
    EXPECT_EQ(this->files().OpenForReading(c.path, &why), nullptr);
    EXPECT_EQ(why, c.cause);
    Input input;
    // ReadInput has to give the same cause as the plain open, along with the absolute path.
    const FileResult read = this->files().ReadInput(c.path, 16, &input);
    EXPECT_EQ(read.cause, c.cause);
    EXPECT_EQ(read.path, this->files().AbsolutePath(c.path));
  }
}

// An input seeks where it can: past the current position, and past the end,
// where the next read finds nothing.
TYPED_TEST(FileSystemContractTest, AnInputSizesSkipsAndReads) {
  const std::string path = this->Path("in.bin");
  const Bytes content = Pattern(1000);
  this->files_.Put(path, content);
  FileErrorCause why = FileErrorCause::kNone;
  auto input = this->files().OpenForReading(path, &why);
  ASSERT_NE(input, nullptr) << "cause " << static_cast<int>(why);
  EXPECT_EQ(input->Size(), 1000);
  std::uint8_t buffer[20];
  std::size_t got = 0;
  ASSERT_EQ(input->ReadUpTo(buffer, 10, &got), FileErrorCause::kNone);
  EXPECT_EQ(Bytes(buffer, buffer + got), Bytes(content.begin(), content.begin() + 10));
  // Offsets count from the start of the file, not from the position: after ten bytes read, 500
  // leads to byte 500 and not 510.
  ASSERT_TRUE(input->SkipTo(500, &why));
  ASSERT_EQ(input->ReadUpTo(buffer, 20, &got), FileErrorCause::kNone);
  EXPECT_EQ(Bytes(buffer, buffer + got), Bytes(content.begin() + 500, content.begin() + 520));
  ASSERT_TRUE(input->SkipTo(990, &why));
  // Only 10 of the 20 bytes asked for are left after 990; a short read at the end is success, and
  // `got` tells how many came.
  ASSERT_EQ(input->ReadUpTo(buffer, 20, &got), FileErrorCause::kNone);
  EXPECT_EQ(Bytes(buffer, buffer + got), Bytes(content.begin() + 990, content.end()));
  ASSERT_TRUE(input->SkipTo(5000, &why));
  ASSERT_EQ(input->ReadUpTo(buffer, 20, &got), FileErrorCause::kNone);
  EXPECT_EQ(got, 0u);
}

// Identities tell files apart and know one file by each of its names; a
// missing file and a folder have none.
TYPED_TEST(FileSystemContractTest, IdentitiesTellFilesApartAndKnowOneFileByEachName) {
  const std::string a = this->Path("a.bin");
  const std::string b = this->Path("b.bin");
  const std::string alias = this->Path("a-alias.bin");
  // Both files hold the same ten bytes, so an identity taken from content would not pass.
  this->files_.Put(a, Pattern(10));
  this->files_.Put(b, Pattern(10));
  ASSERT_TRUE(this->files_.Link(a, alias));
  const auto first = this->files().Identity(a, false);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(this->files().Identity(a, false), first);
  EXPECT_EQ(this->files().Identity(alias, false), first);
  // Checked with ASSERT because the next line dereferences the optional.
  ASSERT_TRUE(this->files().Identity(b, false).has_value());
  EXPECT_FALSE(*this->files().Identity(b, false) == *first);
  EXPECT_EQ(this->files().Identity(this->Path("absent.bin"), false), std::nullopt);
  EXPECT_EQ(this->files().Identity(this->Path(""), false), std::nullopt);
  // A name replaced through its alias is the file itself replaced.
  const Bytes fresh = Pattern(33);
  ASSERT_TRUE(this->files().Replace(alias, fresh.data(), fresh.size()));
  EXPECT_EQ(this->files_.Get(alias), fresh);
}

TYPED_TEST(FileSystemContractTest, FoldersAndAbsolutePaths) {
  this->files_.Put(this->Path("plain"), Bytes{1});
  EXPECT_TRUE(this->files().IsFolder(this->Path("")));
  EXPECT_FALSE(this->files().IsFolder(this->Path("plain")));
  EXPECT_FALSE(this->files().IsFolder(this->Path("absent")));
  // An empty path stays empty rather than becoming the current folder.
  EXPECT_EQ(this->files().AbsolutePath(""), "");
  EXPECT_EQ(this->files().AbsolutePath(this->Path("plain")), this->Path("plain"));
  EXPECT_EQ(this->files().AbsolutePath(this->files_.FullDevice()), this->files_.FullDevice());
}

}  // namespace
}  // namespace kestrum
