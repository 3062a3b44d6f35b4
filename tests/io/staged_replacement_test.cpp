// The staged replacement of many outputs: every file flushed before any is
// moved, results by slot, failures that keep their own file and no other's,
// and no temporary file left in any case; on the in-memory file system and
// on the platform's.
#include "io/staged_replacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "tests/io/memory_file_system.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using test::FileStep;
using test::MemoryFileSystem;

// Both length and value depend on i: slot 0 gives ten bytes of 0, slot 3 thirteen bytes of 3.
// Content landing in another slot's file therefore shows, and none can equal the one-byte 0xEE old
// file.
Bytes ContentOf(std::size_t i) {
  return Bytes(10 + i, static_cast<std::uint8_t>(i));
}

TEST(StagedReplacementTest, FlushesAllBeforeMovingAny) {
  MemoryFileSystem files;
  StagedReplacement stage(files, 4);
  const std::string names[] = {"a", "b", "c", "d"};
  for (std::size_t i = 0; i < 4; ++i) {
    files.files["/memory/" + names[i]] = {0xEE};
    // The bytes die at the end of each pass, well before Commit, so the stage may not rely on the
    // caller's buffer once Stage returns.
    const Bytes content = ContentOf(i);
    ASSERT_TRUE(stage.Stage(i, names[i], content.data(), content.size()));
  }
  for (const std::string& name : names)
    EXPECT_EQ(files.files["/memory/" + name], Bytes{0xEE}) << "moved before the commit";
  const std::vector<FileResult> results = stage.Commit();
  ASSERT_EQ(results.size(), 4u);
  EXPECT_EQ(files.flushed.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_TRUE(results[i]) << i;
    EXPECT_EQ(files.files["/memory/" + names[i]], ContentOf(i)) << i;
  }
  EXPECT_EQ(files.TemporaryFiles(), 0u);
}

TEST(StagedReplacementTest, AFailureKeepsItsOwnFileOnly) {
  // A write fault shows at once in Stage; flush and commit faults surface only in Commit, after
  // Stage has reported success for b.
  for (FileStep step : {FileStep::kWrite, FileStep::kFlush, FileStep::kCommit}) {
    SCOPED_TRACE(static_cast<int>(step));
    MemoryFileSystem files;
    files.files["/memory/b"] = {0xEE};
    files.Fail("b", step, FileErrorCause::kDiskFull);
    StagedReplacement stage(files, 3);
    const char* names[] = {"a", "b", "c"};
    for (std::size_t i = 0; i < 3; ++i) {
      const Bytes content = ContentOf(i);
      const FileResult staged = stage.Stage(i, names[i], content.data(), content.size());
      // False is expected only for slot 1 with the write fault; its neighbours must stage in all
      // three rounds.
      EXPECT_EQ(bool(staged), !(i == 1 && step == FileStep::kWrite)) << i;
    }
    const std::vector<FileResult> results = stage.Commit();
    EXPECT_TRUE(results[0]);
    // For the write fault this cause dates from Stage: Commit repeats it in the slot rather than
    // dropping it.
    EXPECT_EQ(results[1].cause, FileErrorCause::kDiskFull);
    EXPECT_EQ(results[1].path, "/memory/b");
    EXPECT_TRUE(results[2]);
    EXPECT_EQ(files.files["/memory/a"], ContentOf(0));
    EXPECT_EQ(files.files["/memory/b"], Bytes{0xEE});
    EXPECT_EQ(files.files["/memory/c"], ContentOf(2));
    EXPECT_EQ(files.TemporaryFiles(), 0u);
  }
}

TEST(StagedReplacementTest, AStageLeftUncommittedRemovesItsTemporaries) {
  MemoryFileSystem files;
  files.files["/memory/a"] = {0xEE};
  {
    // The inner block ends the stage's life without a Commit, so its destructor has to do the
    // cleaning up.
    StagedReplacement stage(files, 2);
    const Bytes content = ContentOf(0);
    // Slot 1 is filled while slot 0 stays empty; slots need not be used in order.
    ASSERT_TRUE(stage.Stage(1, "a", content.data(), content.size()));
    EXPECT_EQ(files.TemporaryFiles(), 1u);
  }
  EXPECT_EQ(files.TemporaryFiles(), 0u);
  EXPECT_EQ(files.files["/memory/a"], Bytes{0xEE});
}

// The platform's files, staged from several threads at once.
TEST(StagedReplacementTest, ReplacesRealFilesStagedFromSeveralThreads) {
  test::TempDir dir;
  constexpr std::size_t kCount = 40;
  // Only even names exist beforehand, so the run covers 20 replacements and 20 new files.
  for (std::size_t i = 0; i < kCount; i += 2)
    test::WriteFileBytes(dir.File(std::to_string(i) + ".tbl"), Bytes{0xEE});
  StagedReplacement stage(PlatformFileSystem(), kCount + 1);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      // Thread 1 takes 1, 5, 9 up to 37, so no two threads share a slot or a path.
      for (std::size_t i = t; i < kCount; i += 4) {
        const Bytes content = ContentOf(i);
        EXPECT_TRUE(
            stage.Stage(i, dir.File(std::to_string(i) + ".tbl"), content.data(), content.size()));
      }
    });
  // The threads hold stage and dir by reference and must end before Commit reads the slots.
  for (std::thread& thread : threads) thread.join();
  const Bytes content = ContentOf(0);
  const FileResult missing =
      stage.Stage(kCount, dir.File("no/such/folder.tbl"), content.data(), content.size());
  EXPECT_EQ(missing.cause, FileErrorCause::kBadPath);
  const std::vector<FileResult> results = stage.Commit();
  for (std::size_t i = 0; i < kCount; ++i) {
    EXPECT_TRUE(results[i]) << i << ": " << results[i].Text();
    EXPECT_EQ(test::ReadFileBytes(dir.File(std::to_string(i) + ".tbl")), ContentOf(i)) << i;
  }
  // The failed last slot keeps its cause, and the 40 before it were still replaced.
  EXPECT_EQ(results[kCount].cause, FileErrorCause::kBadPath);
  std::size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  // The failed path adds no entry, so one leftover temporary would make 41.
  EXPECT_EQ(entries, kCount) << "a temporary file was left behind";
}

}  // namespace
}  // namespace kestrum
