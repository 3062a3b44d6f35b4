// The outputs are named from the inputs alone, so a run can be repeated and
// a script can tell which file came from which. Which inputs are refused for
// a taken name is settled before any work starts, so it does not depend on
// which thread gets there first.
#include "cli/batch.h"

#include <exception>
#include <filesystem>
#include <map>
#include <utility>

#include "base/ordered_jobs.h"
#include "cli/exit_status.h"
#include "cli/platform_conventions.h"

namespace kestrum::cli {

namespace {

// Inputs started ahead of the first one not yet reported, per thread: enough
// to keep every thread busy while one slow input holds up the reports.
constexpr std::size_t kAheadPerThread = 4;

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

// What one input came to.
struct Outcome {
  std::string out;  // empty: refused before any work, for a taken output
  std::string takenBy;
  HeldReporter messages;
  int status = kExitSuccess;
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
std::string OutputInDir(const std::string& dir, const std::string& input) {
  namespace fs = std::filesystem;
  return (fs::u8path(dir) / fs::u8path(input).stem()).u8string() + ".tbl";
}

int RunEachInto(const std::string& dir, const std::vector<std::string>& inputs, unsigned jobs,
                FileSystem& files, CliReporter& reporter, const BatchStep& one) {
  if (!files.IsFolder(dir)) {
    return reporter.Error("--out-dir " + files.AbsolutePath(dir) + " is not a folder.");
  }
  std::vector<Outcome> outcomes(inputs.size());
  // The output's key (a name that ignores case where the files do) -> the input it came from.
  std::map<std::string, std::string> writtenFrom;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string out = OutputInDir(dir, inputs[i]);
    const auto [taken, fresh] = writtenFrom.emplace(OutputNameKey(out), inputs[i]);
    if (fresh)
      outcomes[i].out = out;
    else
      outcomes[i].takenBy = taken->second;
  }

  const unsigned threads = jobs == 0 ? HardwareThreads() : jobs;
  int worst = kExitSuccess;
  auto work = [&](std::size_t i) {
    Outcome& outcome = outcomes[i];
    if (outcome.out.empty()) return;
    try {
      outcome.status = one(inputs[i], outcome.out, outcome.messages);
    } catch (...) {
      outcome.failure = std::current_exception();
    }
  };
  auto done = [&](std::size_t i) {
    Outcome& outcome = outcomes[i];
    if (outcome.out.empty()) {
      worst = WorseExit(worst, reporter.Error(files.AbsolutePath(inputs[i]) + ": its output " +
                                              files.AbsolutePath(OutputInDir(dir, inputs[i])) +
                                              " comes from " + files.AbsolutePath(outcome.takenBy) +
                                              " already; nothing written for it."));
      return true;
    }
    outcome.messages.PassOn(reporter);
    // As in a run of one input at a time, what a step throws ends the batch here.
    if (outcome.failure) std::rethrow_exception(outcome.failure);
    worst = WorseExit(worst, outcome.status);
    outcome = Outcome();  // its messages are out: free them
    return true;
  };
  RunInOrder(inputs.size(), threads, kAheadPerThread * threads, work, done);
  return worst;
}

}  // namespace kestrum::cli
