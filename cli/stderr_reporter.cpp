// Lines read "kestrum-cli: error: <text>", "kestrum-cli: warning: <text>", or
// for the core's notices "kestrum-cli: <text>". This is the edge where every
// message is made printable: the file names in it are the user's, byte for
// byte.
#include "cli/stderr_reporter.h"

#include "cli/printable.h"

namespace kestrum::cli {

void StderrReporter::Report(MessageKind kind, const std::string& text) {
  Line(kind == MessageKind::kNotice ? "" : "error: ", text);
}

ExitStatus StderrReporter::Error(const std::string& text) {
  Line("error: ", text);
  return kExitError;
}

void StderrReporter::Warning(const std::string& text) {
  Line("warning: ", text);
}

void StderrReporter::Continue(const std::string& text) {
  Line("", text);
}

void StderrReporter::Line(const char* label, const std::string& text) {
  err_ << kMessagePrefix << label << PrintableText(text) << '\n' << std::flush;
}

}  // namespace kestrum::cli
