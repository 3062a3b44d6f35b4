// The outputs are named from the inputs alone, so a run can be repeated and
// a script can tell which file came from which.
#include "cli/batch.h"

#include <filesystem>
#include <map>

#include "cli/commands.h"

namespace kestrum::cli {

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

int RunEachInto(const std::string& dir, const std::vector<std::string>& inputs, FileSystem& files,
                Reporter& reporter,
                const std::function<int(const std::string& in, const std::string& out)>& one) {
  if (!files.IsFolder(dir)) {
    reporter.Report(MessageKind::kFileError,
                    "error: --out-dir " + files.AbsolutePath(dir) + " is not a folder.");
    return kExitError;
  }
  int worst = kExitSuccess;
  std::map<std::string, std::string> writtenFrom;  // output -> the input it came from
  for (const std::string& in : inputs) {
    const std::string out = OutputInDir(dir, in);
    const auto [taken, fresh] = writtenFrom.emplace(out, in);
    if (!fresh) {
      reporter.Report(MessageKind::kNotice, "error: " + files.AbsolutePath(in) + ": its output " +
                                                files.AbsolutePath(out) + " comes from " +
                                                files.AbsolutePath(taken->second) +
                                                " already; nothing written for it.");
      worst = WorseExit(worst, kExitError);
      continue;
    }
    worst = WorseExit(worst, one(in, out));
  }
  return worst;
}

}  // namespace kestrum::cli
