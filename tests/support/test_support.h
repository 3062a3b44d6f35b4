// Helpers shared by the tests: temporary folders, whole-file reads and
// writes, CRC-32 through zlib, and a reporter that records what it was told.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "generation/reporter.h"

namespace kestrum::test {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder below the build's test-tmp folder, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

Bytes ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const Bytes& bytes);
bool FileExists(const std::string& path);

// Bytes in which neighbours differ, so a shifted or cut copy does not pass as the original.
Bytes Pattern(std::size_t size);

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);
inline std::uint32_t Crc32(const Bytes& b) {
  return Crc32(b.data(), b.size());
}

class RecordingReporter : public Reporter {
 public:
  void Report(MessageKind kind, const std::string& text) override {
    messages.emplace_back(kind, text);
  }
  std::vector<std::pair<MessageKind, std::string>> messages;
};

}  // namespace kestrum::test
