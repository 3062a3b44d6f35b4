// The CLI's Reporter: every message is one line on standard error.
#pragma once

#include <ostream>
#include <string>

#include "generation/reporter.h"

namespace kestrum::cli {

// The start of every line kestrum-cli writes to standard error.
inline constexpr const char* kMessagePrefix = "kestrum-cli: ";

class StderrReporter : public Reporter {
 public:
  explicit StderrReporter(std::ostream& err) : err_(err) {}
  void Report(MessageKind kind, const std::string& text) override;

 private:
  std::ostream& err_;
};

}  // namespace kestrum::cli
