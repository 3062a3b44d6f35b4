// Lines read "kestrum-cli: error: <text>", "kestrum-cli: warning: <text>",
// "kestrum-cli: <text>", or "FILE:LINE: error: <text>" about a place in a file. This is the edge
// where every message is made printable: the file names in it are the user's, byte for byte.
#include "cli/stderr_reporter.h"

#include "cli/printable.h"
#include "io/standard_streams.h"

namespace kestrum::cli {

void StderrReporter::Say(Severity severity, const std::string& text) {
  const char* const label = severity == Severity::kError     ? "error: "
                            : severity == Severity::kWarning ? "warning: "
                                                             : "";
  // One write a line, with the platform's line end. A line that standard
  // error does not take has nowhere else to go.
  const std::string prefix = severity == Severity::kLocated ? "" : kMessagePrefix;
  const std::string line =
      WithNativeLineEnds(prefix + std::string(label) + PrintableText(text) + '\n');
  (void)files_.WriteStandardError(reinterpret_cast<const std::uint8_t*>(line.data()), line.size());
}

}  // namespace kestrum::cli
