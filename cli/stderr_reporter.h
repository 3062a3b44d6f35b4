// The CLI's Reporter: every message is one line on standard error,
// "kestrum-cli: " and the severity's label before the text.
#pragma once

#include <ostream>
#include <string>

#include "cli/exit_status.h"
#include "generation/reporter.h"

namespace kestrum::cli {

// The start of every line kestrum-cli writes to standard error.
inline constexpr const char* kMessagePrefix = "kestrum-cli: ";

class StderrReporter : public Reporter {
 public:
  explicit StderrReporter(std::ostream& err) : err_(err) {}
  // The core's messages: a notice ("End of file") as it is, the others as errors.
  void Report(MessageKind kind, const std::string& text) override;
  // "error: TEXT"; returns kExitError, the status of a command that ends with it.
  ExitStatus Error(const std::string& text);
  // "warning: TEXT".
  void Warning(const std::string& text);
  // A line that continues the message before it, with no label.
  void Continue(const std::string& text);

 private:
  void Line(const char* label, const std::string& text);
  std::ostream& err_;
};

}  // namespace kestrum::cli
