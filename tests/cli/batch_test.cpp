// RunEachInto over the in-memory file system: a group of outputs is written
// beside the files, flushed together and only then moved into place in input
// order; a flush or a move that fails is that input's error, after its own
// messages, with its file as it was and no temporary file left; and one job
// or eight give the same messages, status and files.
#include "cli/batch.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "tests/io/memory_file_system.h"

namespace kestrum {
namespace {

using cli::CliReporter;
using cli::Severity;

class LinesReporter : public CliReporter {
 public:
  void Say(Severity severity, const std::string& text) override {
    lines.push_back((severity == Severity::kError ? "error: " : "") + text);
  }
  std::vector<std::string> lines;
};

// The memory file system, logging each flush and each move into place.
class LoggingFileSystem : public test::MemoryFileSystem {
 public:
  std::vector<std::string> log;

  std::unique_ptr<PendingReplacement> Prepare(const std::string& path, const std::uint8_t* data,
                                              std::size_t size, FileResult* failure) override {
    std::unique_ptr<PendingReplacement> pending =
        MemoryFileSystem::Prepare(path, data, size, failure);
    if (!pending) return nullptr;
    return std::make_unique<Logged>(*this, std::move(pending), path);
  }

 private:
  class Logged : public PendingReplacement {
   public:
    Logged(LoggingFileSystem& files, std::unique_ptr<PendingReplacement> pending, std::string path)
        : files_(files), pending_(std::move(pending)), path_(std::move(path)) {}
    FileResult Flush() override {
      files_.Note("flush " + path_);
      return pending_->Flush();
    }
    FileResult Commit() override {
      files_.Note("move " + path_);
      return pending_->Commit();
    }

   private:
    LoggingFileSystem& files_;
    std::unique_ptr<PendingReplacement> pending_;
    std::string path_;
  };
  void Note(const std::string& entry) {
    std::lock_guard<std::mutex> lock(logMutex_);
    log.push_back(entry);
  }
  std::mutex logMutex_;
};

// Each input's step: one notice, then its output written whole.
int WriteOne(const std::string& in, const std::string& out, FileSystem& files,
             CliReporter& reporter) {
  reporter.Plain("converting " + in);
  const Bytes bytes(in.begin(), in.end());
  const FileResult written = files.WriteWholeFile(out, bytes.data(), bytes.size());
  return written ? cli::kExitSuccess : reporter.Error(written.Text());
}

std::vector<std::string> Inputs(int count) {
  std::vector<std::string> inputs;
  for (int i = 0; i < count; ++i) inputs.push_back("/memory/in" + std::to_string(100 + i) + ".png");
  return inputs;
}

TEST(BatchTest, OutputsAreFlushedTogetherThenMovedInOrder) {
  LoggingFileSystem files;
  files.folders.insert("/memory/out");
  LinesReporter reporter;
  const std::vector<std::string> inputs = Inputs(40);
  ASSERT_EQ(cli::RunEachInto("/memory/out", inputs, 8, files, reporter, WriteOne),
            cli::kExitSuccess);
  ASSERT_EQ(files.log.size(), 80u);
  // The first group: every flush before the first move, then the moves in input order.
  std::size_t firstMove = 0;
  while (firstMove < files.log.size() && files.log[firstMove].rfind("flush ", 0) == 0) ++firstMove;
  EXPECT_GE(firstMove, 2u);  // more than one output waited for the medium at once
  std::vector<std::string> moves;
  for (const std::string& entry : files.log)
    if (entry.rfind("move ", 0) == 0) moves.push_back(entry.substr(5));
  ASSERT_EQ(moves.size(), inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(moves[i], cli::OutputInDir("/memory/out", inputs[i]));
    // Each output moves only after it was flushed.
    const auto flushAt = std::find(files.log.begin(), files.log.end(), "flush " + moves[i]);
    const auto moveAt = std::find(files.log.begin(), files.log.end(), "move " + moves[i]);
    EXPECT_LT(flushAt, moveAt) << moves[i];
  }
  EXPECT_EQ(files.TemporaryFiles(), 0u);
  ASSERT_EQ(reporter.lines.size(), inputs.size());
  for (std::size_t i = 0; i < inputs.size(); ++i)
    EXPECT_EQ(reporter.lines[i], "converting " + inputs[i]);
}

TEST(BatchTest, AFailedFlushOrMoveIsThatInputsErrorAndLeavesItsFileAsItWas) {
  std::vector<std::vector<std::string>> messages;
  for (unsigned jobs : {1u, 8u}) {
    SCOPED_TRACE(jobs);
    test::MemoryFileSystem files;
    files.folders.insert("/memory/out");
    const Bytes old = {'o', 'l', 'd'};
    const std::vector<std::string> inputs = Inputs(40);
    // As the batch names them (with the platform's separator).
    const std::string flushFails = cli::OutputInDir("/memory/out", inputs[5]);
    const std::string moveFails = cli::OutputInDir("/memory/out", inputs[7]);
    files.files[files.Key(flushFails)] = old;
    files.files[files.Key(moveFails)] = old;
    files.Fail(flushFails, test::FileStep::kFlush, FileErrorCause::kHardIO);
    files.Fail(moveFails, test::FileStep::kCommit, FileErrorCause::kDiskFull);
    LinesReporter reporter;
    EXPECT_EQ(cli::RunEachInto("/memory/out", inputs, jobs, files, reporter, WriteOne),
              cli::kExitError);
    EXPECT_TRUE(files.files[files.Key(flushFails)] == old);
    EXPECT_TRUE(files.files[files.Key(moveFails)] == old);
    EXPECT_EQ(files.files[files.Key(cli::OutputInDir("/memory/out", inputs[6]))].size(),
              inputs[6].size());
    EXPECT_EQ(files.TemporaryFiles(), 0u);
    // Each failure comes right after the failed input's own message.
    ASSERT_EQ(reporter.lines.size(), inputs.size() + 2);
    EXPECT_EQ(reporter.lines[5], "converting " + inputs[5]);
    EXPECT_EQ(reporter.lines[6].rfind("error: ", 0), 0u) << reporter.lines[6];
    EXPECT_NE(reporter.lines[6].find("in105.tbl"), std::string::npos) << reporter.lines[6];
    EXPECT_EQ(reporter.lines[8], "converting " + inputs[7]);
    EXPECT_NE(reporter.lines[9].find("in107.tbl"), std::string::npos) << reporter.lines[9];
    EXPECT_EQ(reporter.lines[10], "converting " + inputs[8]);
    messages.push_back(reporter.lines);
  }
  EXPECT_EQ(messages[0], messages[1]);
}

}  // namespace
}  // namespace kestrum
