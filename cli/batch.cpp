// The outputs are named from the inputs alone, so a run can be repeated and
// a script can tell which file came from which. Which inputs are refused for
// a taken name is settled before any work starts, so it does not depend on
// which thread gets there first.
//
// Each output is written beside its file and waits there (the file system's
// Prepare). Every few dozen inputs the waiting outputs are flushed together,
// the waits for the medium overlapping, and only then moved into place, in
// input order; an input's messages follow once its output is in place, or
// with the reason it could not be. After a crash each output is as it was
// or new, each whole, as in a run of one input at a time.
#include "cli/batch.h"

#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "base/ordered_jobs.h"
#include "cli/exit_status.h"
#include "cli/platform_conventions.h"

namespace kestrum::cli {

namespace {

// Inputs started ahead of the first one not yet reported, per thread: enough
// to keep every thread busy while one slow input holds up the reports.
constexpr std::size_t kAheadPerThread = 4;
// Outputs flushed together; each waiting output holds two open files.
constexpr std::size_t kFlushedTogether = 32;
// Flushes in flight at once: enough to keep a disk's queue full.
constexpr unsigned kFlushThreads = 16;

// Keeps an input's messages until the batch reaches it.
class HeldReporter : public CliReporter {
 public:
  void Say(Severity severity, const std::string& text) override {
    held_.emplace_back(severity, text);
  }
  void PassOn(CliReporter& to) const {
    for (const auto& [severity, text] : held_) to.Say(severity, text);
  }

 private:
  std::vector<std::pair<Severity, std::string>> held_;
};

// A replacement the batch flushes and moves into place itself, later: to
// the command that wrote it, it is done.
class HeldReplacement : public PendingReplacement {
 public:
  FileResult Flush() override { return {}; }
  FileResult Commit() override { return {}; }
};

// The files of one input, whose replacement of its output waits for the batch.
class StagingFileSystem : public FileSystem {
 public:
  explicit StagingFileSystem(FileSystem& files) : files_(files) {}
  std::unique_ptr<PendingReplacement> TakeStaged() { return std::move(staged_); }

  std::unique_ptr<PendingReplacement> Prepare(const std::string& path, const std::uint8_t* data,
                                              std::size_t size, FileResult* failure) override {
    staged_ = files_.Prepare(path, data, size, failure);
    if (!staged_) return nullptr;
    return std::make_unique<HeldReplacement>();
  }
  std::unique_ptr<OutputFile> OpenForWriting(const std::string& path,
                                             FileErrorCause* why) override {
    return files_.OpenForWriting(path, why);
  }
  std::unique_ptr<InputFile> OpenForReading(const std::string& path, FileErrorCause* why) override {
    return files_.OpenForReading(path, why);
  }
  std::unique_ptr<InputFile> StandardInput() override { return files_.StandardInput(); }
  FileResult WriteStandardOutput(const std::uint8_t* data, std::size_t size) override {
    return files_.WriteStandardOutput(data, size);
  }
  FileResult WriteStandardError(const std::uint8_t* data, std::size_t size) override {
    return files_.WriteStandardError(data, size);
  }
  bool StandardOutputIsTerminal() override { return files_.StandardOutputIsTerminal(); }
  std::size_t TerminalColumns() override { return files_.TerminalColumns(); }
  std::optional<FileIdentity> Identity(const std::string& path, bool standardOutput) override {
    return files_.Identity(path, standardOutput);
  }
  std::string AbsolutePath(const std::string& path) override { return files_.AbsolutePath(path); }
  bool IsFolder(const std::string& path) override { return files_.IsFolder(path); }
  FileErrorCause WhyUnreadable(const std::string& path, int openErrno) override {
    return files_.WhyUnreadable(path, openErrno);
  }

 private:
  FileSystem& files_;
  std::unique_ptr<PendingReplacement> staged_;
};

// What one input came to.
struct Outcome {
  std::string out;  // empty: refused before any work, for a taken output
  std::string takenBy;
  HeldReporter messages;
  int status = kExitSuccess;
  std::unique_ptr<PendingReplacement> staged;  // its output, waiting beside the file
  FileResult flushed;
  std::exception_ptr failure;  // what the step threw, after its messages
};

}  // namespace

int WorseExit(int a, int b) {
  auto rank = [](int status) {
    return status == kExitSuccess ? 0 : status == kExitWarning ? 1 : 2;
  };
  return rank(a) >= rank(b) ? a : b;
}

// Names are UTF-8 on every platform: the path's own narrow form would be in
// the system's code page on Windows.
std::string OutputInDir(const std::string& dir, const std::string& input,
                        const std::string& extension) {
  namespace fs = std::filesystem;
  return (fs::u8path(dir) / fs::u8path(input).stem()).u8string() + extension;
}

int RunEachInto(const std::string& dir, const std::vector<std::string>& inputs, unsigned jobs,
                FileSystem& files, CliReporter& reporter, const BatchStep& one,
                const std::string& extension) {
  if (!files.IsFolder(dir)) {
    return reporter.Error("--out-dir " + files.AbsolutePath(dir) + " is not a folder.");
  }
  std::vector<Outcome> outcomes(inputs.size());
  // The output's key (a name that ignores case where the files do) -> the input it came from.
  std::map<std::string, std::string> writtenFrom;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string out = OutputInDir(dir, inputs[i], extension);
    const auto [taken, fresh] = writtenFrom.emplace(OutputNameKey(out), inputs[i]);
    if (fresh)
      outcomes[i].out = out;
    else
      outcomes[i].takenBy = taken->second;
  }

  int worst = kExitSuccess;
  // Reports what input i came to, its output moved into place first.
  auto settle = [&](std::size_t i) {
    Outcome& outcome = outcomes[i];
    if (outcome.out.empty()) {
      worst = WorseExit(worst,
                        reporter.Error(files.AbsolutePath(inputs[i]) + ": its output " +
                                       files.AbsolutePath(OutputInDir(dir, inputs[i], extension)) +
                                       " comes from " + files.AbsolutePath(outcome.takenBy) +
                                       " already; nothing written for it."));
      return;
    }
    FileResult written = outcome.flushed;
    if (outcome.staged && written) written = outcome.staged->Commit();
    outcome.staged.reset();  // a failed one removes its temporary file here
    outcome.messages.PassOn(reporter);
    worst = WorseExit(worst, written ? outcome.status : reporter.Error(written.Text()));
    outcome = Outcome();  // its output is in place and its messages out: free them
  };
  // The inputs whose outputs wait: flushed together, then settled in order.
  std::vector<std::size_t> waiting;
  auto settleWaiting = [&] {
    RunInOrder(
        waiting.size(), kFlushThreads, waiting.size(),
        [&](std::size_t k) {
          Outcome& outcome = outcomes[waiting[k]];
          if (outcome.staged) outcome.flushed = outcome.staged->Flush();
        },
        [](std::size_t) { return true; });
    for (std::size_t i : waiting) settle(i);
    waiting.clear();
  };

  auto work = [&](std::size_t i) {
    Outcome& outcome = outcomes[i];
    if (outcome.out.empty()) return;
    StagingFileSystem staging(files);
    try {
      outcome.status = one(inputs[i], outcome.out, staging, outcome.messages);
      outcome.staged = staging.TakeStaged();
    } catch (...) {
      outcome.failure = std::current_exception();
    }
  };
  auto done = [&](std::size_t i) {
    if (outcomes[i].failure) {
      // As in a run of one input at a time, what a step throws ends the
      // batch here, with every output before it in place.
      settleWaiting();
      outcomes[i].messages.PassOn(reporter);
      std::rethrow_exception(outcomes[i].failure);
    }
    waiting.push_back(i);
    if (waiting.size() >= kFlushedTogether) settleWaiting();
    return true;
  };
  const unsigned threads = jobs == 0 ? HardwareThreads() : jobs;
  RunInOrder(inputs.size(), threads, kAheadPerThread * threads, work, done);
  settleWaiting();
  return worst;
}

}  // namespace kestrum::cli
