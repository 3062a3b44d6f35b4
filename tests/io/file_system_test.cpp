// The operations every FileSystem shares (the in-place write, the replacing
// write, the bounded read), on the in-memory file system with faults put at
// each step.
#include "io/file_system.h"

#include <gtest/gtest.h>

#include "tests/io/memory_file_system.h"

namespace kestrum {
namespace {

using test::FileStep;
using test::MemoryFileSystem;

// Runs the shared FileSystem operations against MemoryFileSystem and compares what they report
// with what they leave behind. Fail registers a fault for a path and a step; the operation under
// test meets it inside the in-memory file system and turns it into a FileResult. The tests check
// that result and also read the maps directly, under keys such as /memory/out.bin. Where a table
// of cases changes files, a new MemoryFileSystem is built per case, because faults stay until they
// are cleared.
const Bytes kContent = {1, 2, 3, 4, 5};

// Only the close fault may set atClose: by then the bytes have been taken, while an open or write
// fault stops the operation earlier.
TEST(WriteInPlaceTest, NamesTheFileAndTheStepThatFailed) {
  const struct {
    FileStep step;
    FileErrorCause cause;
    bool atClose;
  } cases[] = {
      {FileStep::kOpen, FileErrorCause::kSharingViolation, false},
      {FileStep::kWrite, FileErrorCause::kDiskFull, false},
      {FileStep::kClose, FileErrorCause::kHardIO, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    MemoryFileSystem files;
    files.Fail("out.bin", c.step, c.cause);
    const FileResult result = files.WriteInPlace("out.bin", kContent.data(), kContent.size());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.cause, c.cause);
    EXPECT_EQ(result.path, "/memory/out.bin");
    EXPECT_EQ(result.atClose, c.atClose);
  }
  MemoryFileSystem files;
  EXPECT_TRUE(files.WriteInPlace("out.bin", kContent.data(), kContent.size()));
  EXPECT_EQ(files.files["/memory/out.bin"], kContent);
}

TEST(ReplaceTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporary) {
  // The open and write faults end in Prepare, before a temporary is counted. The flush and commit
  // faults come after it, so there the zero below depends on the pending object giving its count
  // back when destroyed.
  for (FileStep step : {FileStep::kOpen, FileStep::kWrite, FileStep::kFlush, FileStep::kCommit}) {
    SCOPED_TRACE(static_cast<int>(step));
    MemoryFileSystem files;
    // Differs from kContent in length and values, so a partial or appended write would show.
    files.files["/memory/out.bin"] = {9, 9};
    files.Fail("out.bin", step, FileErrorCause::kDiskFull);
    const FileResult result = files.Replace("out.bin", kContent.data(), kContent.size());
    EXPECT_EQ(result.cause, FileErrorCause::kDiskFull);
    EXPECT_EQ(result.path, "/memory/out.bin");
    EXPECT_EQ(files.files["/memory/out.bin"], (Bytes{9, 9}));
    EXPECT_EQ(files.TemporaryFiles(), 0u);
  }
}

// ReplaceOrWrite names failures as the dialog does: the file, or no file
// when the content was all written but not brought to the medium; a folder
// that takes no new file but lets the file itself be written has it written
// in place, and a full one names the file.
TEST(ReplaceTest, ReplaceOrWriteNamesFailuresAsTheDialogDoes) {
  const struct {
    FileStep step;
    FileErrorCause cause;
    const char* path;  // what the failure names
    bool atClose;
    // True also means that the call succeeds: the row with the refused temporary falls back to
    // writing in place and expects kNone although a fault was set.
    bool written;  // the new content is in the file
  } cases[] = {
      {FileStep::kOpen, FileErrorCause::kSharingViolation, "/memory/out.bin", false, false},
      {FileStep::kWrite, FileErrorCause::kDiskFull, "/memory/out.bin", false, false},
      {FileStep::kFlush, FileErrorCause::kHardIO, "", true, false},
      {FileStep::kCommit, FileErrorCause::kSharingViolation, "/memory/out.bin", false, false},
      {FileStep::kTemporary, FileErrorCause::kDirectoryFull, "/memory/out.bin", false, false},
      {FileStep::kTemporary, FileErrorCause::kAccessDenied, "", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "step " << static_cast<int>(c.step) << ", cause " << static_cast<int>(c.cause));
    MemoryFileSystem files;
    files.files["/memory/out.bin"] = {9, 9};
    files.Fail("out.bin", c.step, c.cause);
    const FileResult result = files.ReplaceOrWrite("out.bin", kContent.data(), kContent.size());
    EXPECT_EQ(result.cause, c.written ? FileErrorCause::kNone : c.cause);
    EXPECT_EQ(result.path, c.path);
    EXPECT_EQ(result.atClose, c.atClose);
    // Prepare fills temporaryFolder with /memory when the temporary fails; ReplaceOrWrite must not
    // pass that on.
    EXPECT_EQ(result.temporaryFolder, "");
    EXPECT_EQ(files.files["/memory/out.bin"], c.written ? kContent : (Bytes{9, 9}));
    EXPECT_EQ(files.TemporaryFiles(), 0u);
  }
}

TEST(ReplaceTest, FlushesBeforeItMovesAndWritesDevicesInPlace) {
  MemoryFileSystem files;
  files.devices.insert("/memory/device");
  ASSERT_TRUE(files.Replace("out.bin", kContent.data(), kContent.size()));
  EXPECT_EQ(files.flushed, std::vector<std::string>{"/memory/out.bin"});
  EXPECT_EQ(files.files["/memory/out.bin"], kContent);
  // For a device Prepare returns null without a failure, and Replace then writes in place. No
  // Flush runs, so the list keeps its one entry from out.bin.
  ASSERT_TRUE(files.Replace("device", kContent.data(), kContent.size()));
  EXPECT_EQ(files.flushed.size(), 1u) << "a device is written, not staged";
  EXPECT_EQ(files.files["/memory/device"], kContent);
  // "-" goes to standard output, and only through WriteWholeFile.
  ASSERT_TRUE(files.WriteWholeFile("-", kContent.data(), kContent.size()));
  EXPECT_EQ(files.standardOutput, kContent);
}

// Two limits apply: 16 bytes for any input, and sizedLimit for one that can tell its size. A
// 17-byte file with sizedLimit 40 is read whole; at 41 bytes it counts as longer, keeps only the
// first 16 and still reports length 41. A 17-byte pipe is held to 16 whatever sizedLimit says, and
// its length is -1.
TEST(ReadInputTest, ReadsUpToTheLimitAndKnowsWhatLiesBeyond) {
  enum Source { kFile, kPipe, kRedirected };  // kPipe, kRedirected: standard input
  const struct {
    std::size_t size;
    Source source;
    std::size_t sizedLimit;  // an input with a size may be this long
    bool longer;
    std::int64_t length;
  } cases[] = {
      {10, kFile, 16, false, 10},       {16, kFile, 16, false, 16},
      {17, kFile, 16, true, 17},        {10, kPipe, 16, false, 10},
      {16, kPipe, 16, false, 16},       {17, kPipe, 16, true, -1},
      {200000, kPipe, 16, true, -1},    {17, kFile, 40, false, 17},
      {40, kFile, 40, false, 40},       {41, kFile, 40, true, 41},
      {17, kRedirected, 40, false, 17}, {41, kRedirected, 40, true, 41},
      {17, kPipe, 40, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.size << " bytes, source " << c.source << ", sized limit " << c.sizedLimit);
    MemoryFileSystem files;
    Bytes content(c.size);
    // Seven shares no factor with 256, so the pattern repeats only after 256 bytes and a slightly
    // shifted read would not compare equal.
    for (std::size_t i = 0; i < c.size; ++i) content[i] = static_cast<std::uint8_t>(i * 7);
    if (c.source == kFile)
      files.files["/memory/in.bin"] = content;
    else
      files.standardInput = content;
    // Gives standard input a size, which is what separates kRedirected from kPipe.
    files.standardInputIsFile = c.source == kRedirected;
    Input input;
    ASSERT_TRUE(files.ReadInput(c.source == kFile ? "in.bin" : "-", 16, c.sizedLimit, &input));
    EXPECT_EQ(input.name, c.source == kFile ? "/memory/in.bin" : "standard input");
    EXPECT_EQ(input.longer, c.longer);
    EXPECT_EQ(input.length, c.length);
    EXPECT_EQ(input.bytes, Bytes(content.begin(), content.begin() + (c.longer ? 16 : c.size)));
  }
}

TEST(ReadInputTest, FailuresNameTheInput) {
  MemoryFileSystem files;
  files.files["/memory/bad.bin"] = Bytes(100, 1);
  // A read fault without an offset strikes at byte 0. The file needs content, since MemoryInput
  // reports a fault only when it lies before the end.
  files.Fail("bad.bin", FileStep::kRead, FileErrorCause::kHardIO);
  files.folders.insert("/memory/folder");
  const struct {
    const char* path;
    FileErrorCause cause;
  } cases[] = {
      {"absent.bin", FileErrorCause::kFileNotFound},
      {"missing/in.bin", FileErrorCause::kBadPath},
      {"folder", FileErrorCause::kBadPath},
      {"bad.bin", FileErrorCause::kHardIO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Input input;
    const FileResult result = files.ReadInput(c.path, 16, &input);
    EXPECT_EQ(result.cause, c.cause);
    EXPECT_EQ(result.path, files.AbsolutePath(c.path));
  }
}

}  // namespace
}  // namespace kestrum
