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

// Each test fills a fresh MemoryFileSystem with files, folders, devices or faults, runs the shared
// operations, and checks the returned FileResult together with the maps left behind. Names are
// given relative and expected back under "/memory", so path resolution is checked on the way.
// kContent is the payload of the writing tests; the reading tests build their own data.
const Bytes kContent = {1, 2, 3, 4, 5};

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
    // A fault stays armed once set, so each case needs its own file system, or the previous step's
    // fault could strike first.
    MemoryFileSystem files;
    files.Fail("out.bin", c.step, c.cause);
    const FileResult result = files.WriteInPlace("out.bin", kContent.data(), kContent.size());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.cause, c.cause);
    EXPECT_EQ(result.path, "/memory/out.bin");
    // Only the close case sets atClose: by then the write itself has gone through, and the flag
    // tells the two kinds of failure apart.
    EXPECT_EQ(result.atClose, c.atClose);
  }
  MemoryFileSystem files;
  EXPECT_TRUE(files.WriteInPlace("out.bin", kContent.data(), kContent.size()));
  EXPECT_EQ(files.files["/memory/out.bin"], kContent);
}

TEST(ReplaceTest, AFailureAtAnyStepKeepsTheOldFileAndLeavesNoTemporary) {
  // kOpen and kWrite strike in Prepare, before anything is staged; kFlush and kCommit strike a
  // live temporary, which then has to be dropped. The staged path never asks about kClose.
  for (FileStep step : {FileStep::kOpen, FileStep::kWrite, FileStep::kFlush, FileStep::kCommit}) {
    SCOPED_TRACE(static_cast<int>(step));
    MemoryFileSystem files;
    files.files["/memory/out.bin"] = {9, 9};
    files.Fail("out.bin", step, FileErrorCause::kDiskFull);
    const FileResult result = files.Replace("out.bin", kContent.data(), kContent.size());
    EXPECT_EQ(result.cause, FileErrorCause::kDiskFull);
    EXPECT_EQ(result.path, "/memory/out.bin");
    EXPECT_EQ(files.files["/memory/out.bin"], (Bytes{9, 9}));
    EXPECT_EQ(files.TemporaryFiles(), 0u);
  }
}

TEST(ReplaceTest, FlushesBeforeItMovesAndWritesDevicesInPlace) {
  MemoryFileSystem files;
  // Prepare answers a device with null and no failure, which sends Replace to the in-place write.
  files.devices.insert("/memory/device");
  ASSERT_TRUE(files.Replace("out.bin", kContent.data(), kContent.size()));
  EXPECT_EQ(files.flushed, std::vector<std::string>{"/memory/out.bin"});
  EXPECT_EQ(files.files["/memory/out.bin"], kContent);
  ASSERT_TRUE(files.Replace("device", kContent.data(), kContent.size()));
  EXPECT_EQ(files.flushed.size(), 1u) << "a device is written, not staged";
  EXPECT_EQ(files.files["/memory/device"], kContent);
  // "-" goes to standard output, and only through WriteWholeFile.
  ASSERT_TRUE(files.WriteWholeFile("-", kContent.data(), kContent.size()));
  EXPECT_EQ(files.standardOutput, kContent);
}

TEST(ReadInputTest, ReadsUpToTheLimitAndKnowsWhatLiesBeyond) {
  const struct {
    std::size_t size;
    bool standard;
    bool longer;
    // -1 means unknown: standard input cannot seek, so its length is known only when its end comes
    // within the 16-byte limit.
    std::int64_t length;
  } cases[] = {
      {10, false, false, 10},   {16, false, false, 16}, {17, false, true, 17},
      {10, true, false, 10},    {16, true, false, 16},  {17, true, true, -1},
      {200000, true, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << (c.standard ? " on standard input" : ""));
    MemoryFileSystem files;
    Bytes content(c.size);
    // The low byte of i * 7 differs for each of the first 256 positions, so a shifted or repeated
    // byte shows.
    for (std::size_t i = 0; i < c.size; ++i) content[i] = static_cast<std::uint8_t>(i * 7);
    if (c.standard)
      files.standardInput = content;
    else
      files.files["/memory/in.bin"] = content;
    Input input;
    ASSERT_TRUE(files.ReadInput(c.standard ? "-" : "in.bin", 16, &input));
    EXPECT_EQ(input.name, c.standard ? "standard input" : "/memory/in.bin");
    EXPECT_EQ(input.longer, c.longer);
    EXPECT_EQ(input.length, c.length);
    EXPECT_EQ(input.bytes,
              Bytes(content.begin(), content.begin() + std::min<std::size_t>(c.size, 16)));
  }
}

TEST(ReadInputTest, FailuresNameTheInput) {
  MemoryFileSystem files;
  // The file has to hold data, since MemoryInput reports a read fault only when the fault lies
  // before the end.
  files.files["/memory/bad.bin"] = Bytes(100, 1);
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
