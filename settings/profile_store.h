// The two store operations the settings need: read a text with a default,
// write a text with a success result. The registry implements them on
// Windows; an in-memory store serves the tests.
#pragma once

#include <string>

namespace kestrum {

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;
  // The stored text, or defaultText when the value is absent, cannot be read,
  // or its section cannot be reached.
  virtual std::string GetProfileString(const std::string& section, const std::string& entry,
                                       const std::string& defaultText) = 0;
  // Stores the text, creating missing keys; false when the section cannot be
  // reached or the value is refused.
  virtual bool WriteProfileString(const std::string& section, const std::string& entry,
                                  const std::string& text) = 0;
};

}  // namespace kestrum
