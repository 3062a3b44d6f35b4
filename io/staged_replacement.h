// Many outputs replaced as one stage, for batches: every new content is
// written beside its file first, all of them are flushed together, and only
// then does each take its file's place. The promise of one replacement holds
// for each file: after a crash it holds its old content or its new, each
// whole; on a failure it is as it was, and no temporary file stays behind.
//
//   StagedReplacement stage(files, inputs.size());
//   for each i (from any thread, each i once):  stage.Stage(i, out[i], data, size)
//   std::vector<FileResult> results = stage.Commit();  // results[i] for out[i]
//
// Until Commit each staged file holds two open files (the new content, and
// the old file held against other writers), so a stage of more outputs than
// the process may open at once fails the rest with "too many open files":
// stage such batches in parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "io/file_system.h"

namespace kestrum {

class StagedReplacement {
 public:
  // Room for count outputs, numbered 0 to count - 1.
  StagedReplacement(FileSystem& files, std::size_t count);
  // Destruction without Commit removes every staged temporary file.
  ~StagedReplacement();
  StagedReplacement(const StagedReplacement&) = delete;
  StagedReplacement& operator=(const StagedReplacement&) = delete;

  // Writes the new content of output slot beside path. A path that names no
  // regular file (a device, a FIFO, standard output as "-") is written at
  // once, in place. On failure nothing of it stays, path is as it was, and
  // the failure comes back here and again from Commit. Distinct slots may be
  // staged from several threads at once.
  FileResult Stage(std::size_t slot, const std::string& path, const std::uint8_t* data,
                   std::size_t size);

  // Flushes every staged file together (concurrently, so the waits for the
  // medium overlap), then moves each into its file's place in slot order.
  // One result per slot: kNone for a slot written (or never staged), else
  // the failure of its Stage, its flush or its move. Call once.
  std::vector<FileResult> Commit();

 private:
  FileSystem& files_;
  std::vector<std::unique_ptr<PendingReplacement>> pending_;
  std::vector<FileResult> results_;
};

}  // namespace kestrum
