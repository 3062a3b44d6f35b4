// A temporary file that is removed unless it was moved into place. Its
// removal is the platform's (platform_io_posix.cpp, platform_io_win.cpp).
#pragma once

#include <string>
#include <utility>

namespace kestrum::cli {

// Removes the file at path, saying nothing when that fails.
void RemoveFileQuietly(const std::string& path);

class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() {
    if (!path_.empty()) RemoveFileQuietly(path_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  const std::string& path() const { return path_; }
  // It has taken OUT's place: nothing to remove any more.
  void Keep() { path_.clear(); }

 private:
  std::string path_;
};

}  // namespace kestrum::cli
