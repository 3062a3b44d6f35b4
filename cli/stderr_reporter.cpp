// Lines read "kestrum-cli: <text>"; the commands put "error:" or "warning:"
// into their own texts, while the core's notices ("End of file") pass as they are.
#include "cli/stderr_reporter.h"

namespace kestrum::cli {

void StderrReporter::Report(MessageKind, const std::string& text) {
  err_ << "kestrum-cli: " << text << '\n' << std::flush;
}

}  // namespace kestrum::cli
