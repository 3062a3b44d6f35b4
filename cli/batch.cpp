// The outputs are named from the inputs alone, so a run can be repeated and
// a script can tell which file came from which.
#include "cli/batch.h"

#include <filesystem>
#include <map>
#include <system_error>

#include "cli/exit_status.h"
#include "cli/platform_conventions.h"

namespace kestrum::cli {

int WorseExit(int a, int b) {
  auto rank = [](int status) {
    return status == kExitSuccess ? 0 : status == kExitWarning ? 1 : 2;
  };
  return rank(a) >= rank(b) ? a : b;
}

std::string OutputInDir(const std::string& dir, const std::string& input) {
  namespace fs = std::filesystem;
  return (fs::path(dir) / fs::path(input).stem()).string() + ".tbl";
}

int RunEachInto(const std::string& dir, const std::vector<std::string>& inputs, FileSystem& files,
                StderrReporter& reporter,
                const std::function<int(const std::string& in, const std::string& out)>& one) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    return reporter.Error("--out-dir " + files.AbsolutePath(dir) + " is not a folder.");
  }
  int worst = kExitSuccess;
  // The output's key (a name that ignores case where the files do) -> the input it came from.
  std::map<std::string, std::string> writtenFrom;
  for (const std::string& in : inputs) {
    const std::string out = OutputInDir(dir, in);
    const auto [taken, fresh] = writtenFrom.emplace(OutputNameKey(out), in);
    if (!fresh) {
      worst = WorseExit(
          worst, reporter.Error(files.AbsolutePath(in) + ": its output " + files.AbsolutePath(out) +
                                " comes from " + files.AbsolutePath(taken->second) +
                                " already; nothing written for it."));
      continue;
    }
    worst = WorseExit(worst, one(in, out));
  }
  return worst;
}

}  // namespace kestrum::cli
