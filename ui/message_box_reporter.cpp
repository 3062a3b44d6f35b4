// Stop icon for file errors, exclamation for notices, and a topmost
// exclamation box for lack of memory.
#include "ui/message_box_reporter.h"

#include "ui/win_app.h"

namespace kestrum {

UINT MessageBoxStyle(MessageKind kind) {
  switch (kind) {
    case MessageKind::kFileError:
      return MB_OK | MB_ICONSTOP;
    case MessageKind::kNotice:
      return MB_OK | MB_ICONEXCLAMATION;
    case MessageKind::kOutOfMemory:
      return MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
  }
  return MB_OK | MB_ICONEXCLAMATION;
}

void MessageBoxReporter::Report(MessageKind kind, const std::string& text) {
  AfxMessageBox(text, MessageBoxStyle(kind));
}

}  // namespace kestrum
