// Lines read "kestrum-cli: error: <text>", "kestrum-cli: warning: <text>", or
// "kestrum-cli: <text>". This is the edge where every message is made
// printable: the file names in it are the user's, byte for byte.
#include "cli/stderr_reporter.h"

#include "cli/printable.h"

namespace kestrum::cli {

void StderrReporter::Say(Severity severity, const std::string& text) {
  const char* const label = severity == Severity::kError     ? "error: "
                            : severity == Severity::kWarning ? "warning: "
                                                             : "";
  err_ << kMessagePrefix << label << PrintableText(text) << '\n' << std::flush;
}

}  // namespace kestrum::cli
