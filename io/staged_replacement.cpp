// The staged replacement: Prepare for each output, the flushes spread over a
// few threads, then the commits in order.
#include "io/staged_replacement.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace kestrum {

namespace {

// Enough flushes in flight to keep a disk's queue full; more only adds threads.
constexpr std::size_t kFlushThreads = 16;

}  // namespace

StagedReplacement::StagedReplacement(FileSystem& files, std::size_t count)
    : files_(files), pending_(count), results_(count) {}

StagedReplacement::~StagedReplacement() = default;

FileResult StagedReplacement::Stage(std::size_t slot, const std::string& path,
                                    const std::uint8_t* data, std::size_t size) {
  FileResult result;
  if (path == kStdoutArg) {
    result = files_.WriteStandardOutput(data, size);
  } else {
    pending_[slot] = files_.Prepare(path, data, size, &result);
    if (!pending_[slot] && result) result = files_.WriteInPlace(path, data, size);
  }
  results_[slot] = result;
  return result;
}

std::vector<FileResult> StagedReplacement::Commit() {
  std::atomic<std::size_t> next{0};
  auto flushSome = [this, &next] {
    for (std::size_t i = next++; i < pending_.size(); i = next++)
      if (pending_[i]) results_[i] = pending_[i]->Flush();
  };
  const std::size_t staged = static_cast<std::size_t>(
      std::count_if(pending_.begin(), pending_.end(), [](const auto& p) { return p != nullptr; }));
  std::vector<std::thread> helpers;
  try {
    for (std::size_t t = 1; t < std::min(staged, kFlushThreads); ++t)
      helpers.emplace_back(flushSome);
  } catch (const std::system_error&) {
    // Fewer threads only means fewer flushes at once.
  }
  flushSome();
  for (std::thread& helper : helpers) helper.join();
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    if (pending_[i] && results_[i]) results_[i] = pending_[i]->Commit();
    pending_[i].reset();  // a failed one removes its temporary file here
  }
  return results_;
}

}  // namespace kestrum
