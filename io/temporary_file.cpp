// The temporary-file guard and the list of live temporary files that a
// signal handler reads: slots claimed and released with atomics, paths in
// one block of fixed-size buffers allocated once.
#include "io/temporary_file.h"

#include <atomic>
#include <cstring>
#include <memory>

namespace kestrum {

namespace temporary_files {

namespace {

enum SlotState : int { kFree, kFilling, kListed };

struct Slot {
  std::atomic<int> state{kFree};
  char path[kPathBytes];
};

// Allocated at the first temporary file and never freed: a handler may read
// it at any moment until the process ends.
std::atomic<Slot*> slots{nullptr};

Slot* Slots() {
  Slot* have = slots.load();
  if (have) return have;
  Slot* made = new Slot[kSlots];
  if (slots.compare_exchange_strong(have, made)) return made;
  delete[] made;
  return have;
}

}  // namespace

int Enlist(const std::string& path) {
  if (path.size() >= kPathBytes) return -1;
  Slot* all = Slots();
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!all[i].state.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(all[i].path, path.c_str(), path.size() + 1);
    all[i].state.store(kListed);
    return i;
  }
  return -1;
}

void Delist(int slot) {
  if (slot >= 0) Slots()[slot].state.store(kFree);
}

void ForEachListed(void (*remove)(const char* path)) {
  Slot* all = slots.load();
  if (!all) return;
  for (int i = 0; i < kSlots; ++i)
    if (all[i].state.load() == kListed) remove(all[i].path);
}

}  // namespace temporary_files

TemporaryFile::TemporaryFile(std::string path)
    : path_(std::move(path)), slot_(temporary_files::Enlist(path_)) {}

void TemporaryFile::Keep() {
  temporary_files::Delist(std::exchange(slot_, -1));
  path_.clear();
}

void TemporaryFile::Remove() {
  if (!path_.empty()) RemoveFileQuietly(path_);
  temporary_files::Delist(std::exchange(slot_, -1));
  path_.clear();
}

}  // namespace kestrum
