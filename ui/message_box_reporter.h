// The generation core's reports as message boxes over the main window.
#pragma once

#include <windows.h>

#include "generation/reporter.h"

namespace kestrum {

// The box style for each kind of report.
UINT MessageBoxStyle(MessageKind kind);

class MessageBoxReporter : public Reporter {
 public:
  void Report(MessageKind kind, const std::string& text) override;
};

}  // namespace kestrum
