// The temporary-file guard and the list of live temporary files that a
// signal handler reads: slots claimed and released with atomics, their
// states in static storage, their paths in blocks allocated as slots are
// first used.
#include "io/temporary_file.h"

#include <atomic>
#include <cstring>
#include <new>

namespace kestrum {

namespace temporary_files {

namespace {

enum SlotState : int { kFree, kFilling, kListed };

// The paths of this many slots are allocated together, at the first use of
// one of them, and never freed: a handler may read them until the process
// ends. A run with one temporary file touches one page of states and one of
// paths, whatever the number of slots.
constexpr int kBlockSlots = 16;
using PathBlock = char[kBlockSlots][kPathBytes];

// Zero-initialised static storage (kFree is 0, no block yet).
std::atomic<int> states[kSlots]{};
std::atomic<PathBlock*> blocks[kSlots / kBlockSlots]{};

static_assert(kFree == 0, "a slot in zero-initialised storage is free");
static_assert(kSlots % kBlockSlots == 0, "every slot has a block");

// The path buffer of slot, its block allocated if need be; null when there
// is no memory for it.
char* PathOf(int slot) {
  std::atomic<PathBlock*>& block = blocks[slot / kBlockSlots];
  PathBlock* have = block.load();
  if (!have) {
    PathBlock* made = new (std::nothrow) PathBlock[1];
    if (!made) return nullptr;
    if (block.compare_exchange_strong(have, made))
      have = made;
    else
      delete[] made;
  }
  return (*have)[slot % kBlockSlots];
}

}  // namespace

int Enlist(const std::string& path) {
  if (path.size() >= kPathBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int expected = kFree;
    if (!states[i].compare_exchange_strong(expected, kFilling)) continue;
    char* const buffer = PathOf(i);
    if (!buffer) {
      states[i].store(kFree);
      return -1;
    }
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    states[i].store(kListed);
    return i;
  }
  return -1;
}

void Delist(int slot) {
  if (slot >= 0) states[slot].store(kFree);
}

void ForEachListed(void (*remove)(const char* path)) {
  for (int i = 0; i < kSlots; ++i)
    if (states[i].load() == kListed) remove((*blocks[i / kBlockSlots].load())[i % kBlockSlots]);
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
