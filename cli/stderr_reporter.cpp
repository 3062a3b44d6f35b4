// Lines read "kestrum-cli: <text>"; the commands put "error:" or "warning:"
// into their own texts, while the core's notices ("End of file") pass as they
// are. This is the edge where every message is made printable: the file names
// in it are the user's, byte for byte.
#include "cli/stderr_reporter.h"

#include "cli/printable.h"

namespace kestrum::cli {

void StderrReporter::Report(MessageKind, const std::string& text) {
  err_ << kMessagePrefix << PrintableText(text) << '\n' << std::flush;
}

}  // namespace kestrum::cli
