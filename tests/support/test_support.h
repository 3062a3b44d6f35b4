// Helpers shared by the tests: temporary folders, whole-file reads and
// writes, folder listings, the mount fixture's file systems, CRC-32 through
// zlib, and a reporter that records what it was told.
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
// The names of the entries in folder, in the order the system lists them.
std::vector<std::string> FolderNames(const std::string& folder);

// The file systems the mount fixture makes as root below KESTRUM_TEST_MOUNTS:
// where name is, as a Unix path.
std::string MountFixturePath(const std::string& name);
// Empty when the fixture mounted what stateFile (its NAME.state, as this
// platform opens it) speaks of; else why not.
std::string WhyNotMounted(const std::string& stateFile);

// Windows' C runtime writes text lines ending in CR LF; this makes them LF,
// so that one expectation serves both platforms. Elsewhere text is unchanged.
std::string LfText(const std::string& written);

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
