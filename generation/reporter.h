// How the generation core tells the user something: message boxes in the
// dialog, stderr in the CLI, a recording fake in the tests.
#pragma once

#include <string>

namespace kestrum {

enum class MessageKind {
  kFileError,    // stop icon: a file could not be written
  kNotice,       // exclamation icon: "End of file", an unusable bitmap
  kOutOfMemory,  // exclamation icon, on top of all other windows
};

class Reporter {
 public:
  virtual ~Reporter() = default;
  // Shows the message and returns once the user has dismissed it.
  virtual void Report(MessageKind kind, const std::string& text) = 0;
};

}  // namespace kestrum
