// How kestrum-cli's commands tell the user something: each message has a
// severity, and the reporter writes its label. StderrReporter writes one line
// on standard error a message; a batch holds an input's messages in its own
// reporter until their turn (batch.cpp).
#pragma once

#include <string>

#include "cli/exit_status.h"
#include "generation/reporter.h"
#include "io/file_system.h"

namespace kestrum::cli {

// The start of every line kestrum-cli writes to standard error.
inline constexpr const char* kMessagePrefix = "kestrum-cli: ";

enum class Severity {
  kError,    // "error: "
  kWarning,  // "warning: "
  kPlain,    // no label: the core's notices ("End of file"), a message's further lines
  kLocated,  // about a place in an input file, "FILE:LINE: error: TEXT" as compilers write it
};

class CliReporter : public Reporter {
 public:
  // The core's messages: a notice as it is, the others as errors.
  void Report(MessageKind kind, const std::string& text) override {
    Say(kind == MessageKind::kNotice ? Severity::kPlain : Severity::kError, text);
  }
  // Returns kExitError, the status of a command that ends with the error.
  ExitStatus Error(const std::string& text) {
    Say(Severity::kError, text);
    return kExitError;
  }
  void Warning(const std::string& text) { Say(Severity::kWarning, text); }
  void Plain(const std::string& text) { Say(Severity::kPlain, text); }
  // text is "FILE:LINE: error: ..." whole; written without kestrum-cli's
  // prefix, so that IDEs and build logs place it. Returns kExitError.
  ExitStatus Located(const std::string& text) {
    Say(Severity::kLocated, text);
    return kExitError;
  }

  virtual void Say(Severity severity, const std::string& text) = 0;
};

class StderrReporter final : public CliReporter {
 public:
  explicit StderrReporter(FileSystem& files) : files_(files) {}
  void Say(Severity severity, const std::string& text) override;

 private:
  FileSystem& files_;
};

}  // namespace kestrum::cli
