// A temporary file that is removed unless it was moved into place, also when
// a signal ends the process (see io/signals.h): every live one is listed
// where a signal handler can find it. Its removal is the platform's
// (file_posix.cpp, file_win.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace kestrum {

// Removes the file at path, saying nothing when that fails.
void RemoveFileQuietly(const std::string& path);

class TemporaryFile {
 public:
  explicit TemporaryFile(std::string path);
  ~TemporaryFile() { Remove(); }
  TemporaryFile(TemporaryFile&& other) noexcept
      : path_(std::exchange(other.path_, {})), slot_(std::exchange(other.slot_, -1)) {}
  TemporaryFile& operator=(TemporaryFile&& other) noexcept {
    if (this != &other) {
      Remove();
      path_ = std::exchange(other.path_, {});
      slot_ = std::exchange(other.slot_, -1);
    }
    return *this;
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  const std::string& path() const { return path_; }
  // It has taken its file's place: nothing to remove any more.
  void Keep();

 private:
  void Remove();

  std::string path_;
  int slot_ = -1;  // its place in the list of live temporary files, or -1
};

// The list of live temporary files, for RemoveLiveTemporaryFiles: a fixed
// number of slots of fixed size, so that a signal handler can read it
// without locks or allocation. A path that finds no slot is still removed by
// its guard, only not by a signal.
namespace temporary_files {

inline constexpr int kSlots = 1024;
inline constexpr std::size_t kPathBytes = 1024;

// The slot now holding path, or -1.
int Enlist(const std::string& path);
void Delist(int slot);
// Calls remove(path) for every listed path; remove must be signal-safe.
void ForEachListed(void (*remove)(const char* path));

}  // namespace temporary_files

}  // namespace kestrum
