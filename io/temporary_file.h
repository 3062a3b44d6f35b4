// A temporary file that is removed unless it was moved into place. Its
// removal is the platform's (file_posix.cpp, file_win.cpp).
#pragma once

#include <string>
#include <utility>

namespace kestrum {

// Removes the file at path, saying nothing when that fails.
void RemoveFileQuietly(const std::string& path);

class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
  ~TemporaryFile() { Remove(); }
  TemporaryFile(TemporaryFile&& other) noexcept : path_(std::exchange(other.path_, {})) {}
  TemporaryFile& operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
      Remove();
      path_ = std::exchange(other.path_, {});
    }
    return *this;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  // It has taken its file's place: nothing to remove any more.
  void Keep() { path_.clear(); }

 private:
  void Remove() {
    if (!path_.empty()) RemoveFileQuietly(path_);
    path_.clear();
  }

  std::string path_;
};

}  // namespace kestrum
