// The in-memory FileSystem: plain maps, and faults looked up by path and step.
#include "tests/io/memory_file_system.h"

#include <algorithm>

namespace kestrum::test {

MemoryInput::MemoryInput(Bytes bytes, bool canSeek, std::size_t failAt, FileErrorCause failure)
    : bytes_(std::move(bytes)), canSeek_(canSeek), failAt_(failAt), failure_(failure) {}

FileErrorCause MemoryInput::ReadUpTo(std::uint8_t* data, std::size_t size, std::size_t* got) {
  ++reads;
  const std::size_t end = std::min({bytes_.size(), failAt_, position_ + size});
  *got = end > position_ ? end - position_ : 0;
  std::copy(bytes_.begin() + position_, bytes_.begin() + position_ + *got, data);
  position_ += *got;
  if (*got < size && position_ >= failAt_ && failAt_ < bytes_.size()) return failure_;
  return FileErrorCause::kNone;
}

bool MemoryInput::SkipTo(std::uint64_t offset, FileErrorCause* failure) {
  if (offset <= position_) return true;
  if (canSeek_) {
    ++seeks;
    position_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, SIZE_MAX));
    return true;
  }
  return SkipByReading(offset - position_, failure);
}

std::int64_t MemoryInput::Size() {
  return canSeek_ ? static_cast<std::int64_t>(bytes_.size()) : -1;
}

// Writes land in the map when the file is closed, as a whole.
class MemoryOutput : public OutputFile {
 public:
  MemoryOutput(MemoryFileSystem& files, std::string path) : files_(files), path_(std::move(path)) {}

  FileErrorCause Write(const std::uint8_t* data, std::size_t size) override {
    const FileErrorCause fault = files_.FaultAt(path_, FileStep::kWrite);
    if (fault != FileErrorCause::kNone) return fault;
    files_.files[path_].insert(files_.files[path_].end(), data, data + size);
    return FileErrorCause::kNone;
  }

  FileErrorCause Close() override { return files_.FaultAt(path_, FileStep::kClose); }

 private:
  MemoryFileSystem& files_;
  std::string path_;
};

class MemoryPending : public PendingReplacement {
 public:
  MemoryPending(MemoryFileSystem& files, std::string path, Bytes bytes)
      : files_(files), path_(std::move(path)), bytes_(std::move(bytes)) {
    ++files_.temporaries_;
  }
  ~MemoryPending() override {
    std::lock_guard<std::mutex> lock(files_.mutex_);
    if (!done_) --files_.temporaries_;
  }

  FileResult Flush() override {
    std::lock_guard<std::mutex> lock(files_.mutex_);
    const FileErrorCause fault = files_.FaultAt(path_, FileStep::kFlush);
    if (fault != FileErrorCause::kNone) return {fault, path_};
    files_.flushed.push_back(path_);
    return {};
  }

  FileResult Commit() override {
    std::lock_guard<std::mutex> lock(files_.mutex_);
    const FileErrorCause fault = files_.FaultAt(path_, FileStep::kCommit);
    if (fault != FileErrorCause::kNone) return {fault, path_};
    files_.files[path_] = bytes_;
    --files_.temporaries_;
    done_ = true;
    return {};
  }

 private:
  MemoryFileSystem& files_;
  std::string path_;
  Bytes bytes_;
  bool done_ = false;
};

MemoryFileSystem::MemoryFileSystem(std::string folder) : folder_(std::move(folder)) {
  folders.insert("/");
  folders.insert(folder_);
}

void MemoryFileSystem::Fail(const std::string& path, FileStep step, FileErrorCause cause) {
  faults_[{AbsolutePath(path), step}] = cause;
}

std::size_t MemoryFileSystem::TemporaryFiles() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return temporaries_;
}

FileErrorCause MemoryFileSystem::FaultAt(const std::string& absolute, FileStep step) const {
  const auto fault = faults_.find({absolute, step});
  return fault == faults_.end() ? FileErrorCause::kNone : fault->second;
}

// A folder, or a path whose folder is missing, is a bad path.
FileErrorCause MemoryFileSystem::WhyNotUsable(const std::string& absolute) const {
  if (absolute.empty() || folders.count(absolute)) return FileErrorCause::kBadPath;
  const std::string folder = absolute.substr(0, std::max<std::size_t>(absolute.rfind('/'), 1));
  return folders.count(folder) ? FileErrorCause::kNone : FileErrorCause::kBadPath;
}

std::unique_ptr<OutputFile> MemoryFileSystem::OpenForWriting(const std::string& path,
                                                             FileErrorCause* why) {
  const std::string absolute = AbsolutePath(path);
  *why = WhyNotUsable(absolute);
  if (*why == FileErrorCause::kNone) *why = FaultAt(absolute, FileStep::kOpen);
  if (*why != FileErrorCause::kNone) return nullptr;
  files[absolute].clear();
  return std::make_unique<MemoryOutput>(*this, absolute);
}

std::unique_ptr<InputFile> MemoryFileSystem::OpenForReading(const std::string& path,
                                                            FileErrorCause* why) {
  const std::string absolute = AbsolutePath(path);
  *why = WhyUnreadable(absolute, 0);
  if (*why != FileErrorCause::kNone) return nullptr;
  const FileErrorCause readFault = FaultAt(absolute, FileStep::kRead);
  const Bytes& bytes = files[absolute];
  return std::make_unique<MemoryInput>(
      bytes, true, readFault == FileErrorCause::kNone ? SIZE_MAX : 0, readFault);
}

std::unique_ptr<InputFile> MemoryFileSystem::StandardInput() {
  return std::make_unique<MemoryInput>(standardInput, false);
}

std::unique_ptr<PendingReplacement> MemoryFileSystem::Prepare(const std::string& path,
                                                              const std::uint8_t* data,
                                                              std::size_t size,
                                                              FileResult* failure) {
  std::lock_guard<std::mutex> lock(mutex_);
  const std::string absolute = AbsolutePath(path);
  *failure = {WhyNotUsable(absolute), absolute};
  if (failure->cause == FileErrorCause::kNone) failure->cause = FaultAt(absolute, FileStep::kOpen);
  if (failure->cause == FileErrorCause::kNone) failure->cause = FaultAt(absolute, FileStep::kWrite);
  if (failure->cause != FileErrorCause::kNone || devices.count(absolute)) {
    if (failure->cause == FileErrorCause::kNone) *failure = {};
    return nullptr;
  }
  *failure = {};
  return std::make_unique<MemoryPending>(*this, absolute, Bytes(data, data + size));
}

FileResult MemoryFileSystem::WriteStandardOutput(const std::uint8_t* data, std::size_t size) {
  if (standardOutputFault) return {*standardOutputFault, kStdoutName};
  standardOutput.insert(standardOutput.end(), data, data + size);
  return {};
}

FileResult MemoryFileSystem::WriteStandardError(const std::uint8_t* data, std::size_t size) {
  std::lock_guard<std::mutex> lock(mutex_);
  standardError.insert(standardError.end(), data, data + size);
  return {};
}

bool MemoryFileSystem::StandardOutputIsTerminal() {
  return outputIsTerminal;
}

std::size_t MemoryFileSystem::TerminalColumns() {
  return outputIsTerminal ? terminalColumns : 0;
}

// A file's identity is its name: the fake has no links.
std::optional<FileIdentity> MemoryFileSystem::Identity(const std::string& path, bool) {
  const auto file = files.find(AbsolutePath(path));
  if (path == kStdStreamArg || file == files.end()) return std::nullopt;
  return FileIdentity{1, static_cast<std::uint64_t>(std::distance(files.begin(), file)) + 1};
}

std::string MemoryFileSystem::AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return folder_ + "/" + path;
}

bool MemoryFileSystem::IsFolder(const std::string& path) {
  return folders.count(AbsolutePath(path)) != 0;
}

FileErrorCause MemoryFileSystem::WhyUnreadable(const std::string& path, int) {
  const std::string absolute = AbsolutePath(path);
  const FileErrorCause unusable = WhyNotUsable(absolute);
  if (unusable != FileErrorCause::kNone) return unusable;
  const FileErrorCause fault = FaultAt(absolute, FileStep::kOpen);
  if (fault != FileErrorCause::kNone) return fault;
  return files.count(absolute) ? FileErrorCause::kNone : FileErrorCause::kFileNotFound;
}

}  // namespace kestrum::test
