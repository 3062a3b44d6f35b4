// The in-memory FileSystem: plain maps, and faults looked up by path and step.
#include "tests/io/memory_file_system.h"

#include <algorithm>
#include <sstream>

namespace kestrum::test {

using Lock = std::lock_guard<std::recursive_mutex>;

// Keeps files, folders, devices and the standard streams in plain containers that a test can fill
// and read directly. Key turns a path into the one spelling under which contents, held names,
// faults and identities are stored. OpenForWriting hands out a MemoryOutput that writes straight
// into the map, Prepare a MemoryPending that changes it only in Commit, and readers get their own
// copy of the bytes. Both writers refer back to the MemoryFileSystem, which must outlive them. The
// mutex is recursive because locked methods call one another.
MemoryInput::MemoryInput(Bytes bytes, bool canSeek, std::size_t failAt, FileErrorCause failure)
    : bytes_(std::move(bytes)), canSeek_(canSeek), failAt_(failAt), failure_(failure) {}

// Stops at the nearest of the content's end, the fault's offset and the requested size. With 100
// bytes and a fault at 10, a first read of 16 delivers 10 bytes together with the failure; a read
// of exactly 10 succeeds and the next one fails with none.
FileErrorCause MemoryInput::ReadUpTo(std::uint8_t* data, std::size_t size, std::size_t* got) {
  ++reads;
  const std::size_t end = std::min({bytes_.size(), failAt_, position_ + size});
  *got = end > position_ ? end - position_ : 0;
  std::copy(bytes_.begin() + position_, bytes_.begin() + position_ + *got, data);
  position_ += *got;
  // A short read at the end of the content is no error. A fault at or beyond the end is never
  // reported, which is why SIZE_MAX can stand for no fault.
  if (*got < size && position_ >= failAt_ && failAt_ < bytes_.size()) return failure_;
  return FileErrorCause::kNone;
}

// Moves forward only: an offset already passed counts as reached and leaves the position alone.
bool MemoryInput::SkipTo(std::uint64_t offset, FileErrorCause* failure) {
  if (offset <= position_) return true;
  if (canSeek_) {
    ++seeks;
    // Where size_t has 32 bits, a larger offset is clamped instead of wrapping to a small
    // position.
    position_ = static_cast<std::size_t>(std::min<std::uint64_t>(offset, SIZE_MAX));
    return true;
  }
  return SkipByReading(offset - position_, failure);
}

std::int64_t MemoryInput::Size() {
  return canSeek_ ? static_cast<std::int64_t>(bytes_.size()) : -1;
}

// Writes land in the map as they are made: a failed write leaves what came
// before it, as on a disk. While it is open no other writer may have the file.
class MemoryOutput : public OutputFile {
 public:
  // Takes no lock itself: OpenForWriting holds it during construction.
  MemoryOutput(MemoryFileSystem& files, std::string path) : files_(files), path_(std::move(path)) {
    files_.held_.insert(path_);
  }
  ~MemoryOutput() override {
    Lock lock(files_.mutex_);
    // The name is released here and not in Close, so a closed output still blocks other writers
    // until it is destroyed.
    files_.held_.erase(path_);
  }

  FileErrorCause Write(const std::uint8_t* data, std::size_t size) override {
    Lock lock(files_.mutex_);
    const FileErrorCause fault = files_.FaultAt(path_, FileStep::kWrite);
    if (fault != FileErrorCause::kNone) return fault;
    files_.files[path_].insert(files_.files[path_].end(), data, data + size);
    return FileErrorCause::kNone;
  }

  FileErrorCause Close() override {
    Lock lock(files_.mutex_);
    return files_.FaultAt(path_, FileStep::kClose);
  }

 private:
  MemoryFileSystem& files_;
  std::string path_;
};

// The new content waits beside the file, counted as a temporary file, until
// it is moved into place or dropped.
class MemoryPending : public PendingReplacement {
 public:
  MemoryPending(MemoryFileSystem& files, std::string path, std::string name, Bytes bytes)
      : files_(files), path_(std::move(path)), name_(std::move(name)), bytes_(std::move(bytes)) {
    ++files_.temporaries_;
  }
  ~MemoryPending() override {
    Lock lock(files_.mutex_);
    // Commit has already taken its temporary off the count; without done_ it would be taken off
    // twice.
    if (!done_) --files_.temporaries_;
  }

  FileResult Flush() override {
    Lock lock(files_.mutex_);
    const FileErrorCause fault = files_.FaultAt(path_, FileStep::kFlush);
    // The fault is looked up under the resolved key, but the failure carries the name the caller
    // used, which differs when the path is an alias.
    if (fault != FileErrorCause::kNone) return {fault, name_};
    files_.flushed.push_back(path_);
    return {};
  }

  FileResult Commit() override {
    Lock lock(files_.mutex_);
    const FileErrorCause fault = files_.FaultAt(path_, FileStep::kCommit);
    // done_ stays false here, so the destructor still drops the temporary, and the old file is
    // untouched.
    if (fault != FileErrorCause::kNone) return {fault, name_};
    files_.files[path_] = bytes_;
    files_.identities_.erase(path_);  // a new file has taken the name
    --files_.temporaries_;
    done_ = true;
    return {};
  }

 private:
  MemoryFileSystem& files_;
  std::string path_;
  std::string name_;
  Bytes bytes_;
  bool done_ = false;
};

MemoryFileSystem::MemoryFileSystem(std::string folder) : folder_(std::move(folder)) {
  folders.insert("/");
  folders.insert(folder_);
}

void MemoryFileSystem::Fail(const std::string& path, FileStep step, FileErrorCause cause) {
  Lock lock(mutex_);
  // The key is resolved now, so an alias has to be linked before a fault is set through it. A
  // second fault for the same path and step replaces the first.
  faults_[{Key(path), step}] = cause;
}

void MemoryFileSystem::ClearFaults() {
  Lock lock(mutex_);
  faults_.clear();
  // An offset left behind would apply to the next read fault set with plain Fail.
  readFaultOffsets_.clear();
}

void MemoryFileSystem::FailReadAt(const std::string& path, std::size_t offset,
                                  FileErrorCause cause) {
  Lock lock(mutex_);
  Fail(path, FileStep::kRead, cause);
  readFaultOffsets_[Key(path)] = offset;
}

void MemoryFileSystem::Link(const std::string& target, const std::string& alias) {
  Lock lock(mutex_);
  // Resolving the target first flattens chains: with b linked to a, linking c to b stores c as a.
  // Key can then do with a single lookup.
  const std::string to = Key(target);
  aliases_[Key(alias)] = to;
}

std::size_t MemoryFileSystem::TemporaryFiles() const {
  Lock lock(mutex_);
  return temporaries_;
}

// Makes the path absolute, drops empty and "." parts, lets ".." remove the part before it (at the
// root it does nothing), then looks the whole result up as an alias. In the folder /memory,
// "sub/../out.bin" becomes "/memory/out.bin". An empty path stays empty so that WhyNotUsable can
// refuse it.
std::string MemoryFileSystem::Key(const std::string& path) const {
  if (path.empty()) return path;
  std::string spelt = path;
#ifdef _WIN32
  std::replace(spelt.begin(), spelt.end(), '\\', '/');
#endif
  if (spelt.front() != '/') spelt = folder_ + "/" + spelt;
  std::vector<std::string> parts;
  std::istringstream in(spelt);
  for (std::string part; std::getline(in, part, '/');) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string key;
  for (const std::string& part : parts) key += "/" + part;
  if (key.empty()) key = "/";
  const auto alias = aliases_.find(key);
  return alias == aliases_.end() ? key : alias->second;
}

// Expects a path already resolved by Key, and the lock held by the caller.
FileErrorCause MemoryFileSystem::FaultAt(const std::string& key, FileStep step) const {
  const auto fault = faults_.find({key, step});
  return fault == faults_.end() ? FileErrorCause::kNone : fault->second;
}

// A folder, or a path whose folder is missing, is a bad path.
FileErrorCause MemoryFileSystem::WhyNotUsable(const std::string& key) const {
  if (key.empty() || folders.count(key)) return FileErrorCause::kBadPath;
  // The minimum of 1 keeps the slash for files in the root: "/out.bin" gives "/", while
  // "/memory/out.bin" gives "/memory".
  const std::string folder = key.substr(0, std::max<std::size_t>(key.rfind('/'), 1));
  return folders.count(folder) ? FileErrorCause::kNone : FileErrorCause::kBadPath;
}

std::unique_ptr<OutputFile> MemoryFileSystem::OpenForWriting(const std::string& path,
                                                             FileErrorCause* why) {
  Lock lock(mutex_);
  const std::string key = Key(path);
  *why = WhyNotUsable(key);
  if (*why == FileErrorCause::kNone) *why = FaultAt(key, FileStep::kOpen);
  if (*why == FileErrorCause::kNone && held_.count(key)) *why = FileErrorCause::kSharingViolation;
  if (*why != FileErrorCause::kNone) return nullptr;
  // Creates or empties the file only after the checks have passed, so a refused open keeps the old
  // content.
  files[key].clear();
  return std::make_unique<MemoryOutput>(*this, key);
}

std::unique_ptr<InputFile> MemoryFileSystem::OpenForReading(const std::string& path,
                                                            FileErrorCause* why) {
  Lock lock(mutex_);
  const std::string key = Key(path);
  *why = WhyUnreadable(key, 0);
  if (*why != FileErrorCause::kNone) return nullptr;
  const FileErrorCause readFault = FaultAt(key, FileStep::kRead);
  const auto offset = readFaultOffsets_.find(key);
  // No fault gives SIZE_MAX, a fault without an offset strikes at once, and one from FailReadAt
  // strikes at its offset.
  const std::size_t failAt = readFault == FileErrorCause::kNone  ? SIZE_MAX
                             : offset == readFaultOffsets_.end() ? 0
                                                                 : offset->second;
  return std::make_unique<MemoryInput>(files[key], devices.count(key) == 0, failAt, readFault);
}

std::unique_ptr<InputFile> MemoryFileSystem::StandardInput() {
  Lock lock(mutex_);
  return std::make_unique<MemoryInput>(standardInput, standardInputIsFile);
}

// Null has two meanings, told apart by the failure: with a cause the step failed, with kNone the
// path is a device and has to be written in place. The checks run in order and the first cause
// found is kept.
std::unique_ptr<PendingReplacement> MemoryFileSystem::Prepare(const std::string& path,
                                                              const std::uint8_t* data,
                                                              std::size_t size,
                                                              FileResult* failure) {
  Lock lock(mutex_);
  const std::string key = Key(path);
  const std::string name = AbsolutePath(path);
  *failure = {WhyNotUsable(key), name};
  if (failure->cause == FileErrorCause::kNone) failure->cause = FaultAt(key, FileStep::kOpen);
  if (failure->cause == FileErrorCause::kNone && held_.count(key))
    failure->cause = FileErrorCause::kSharingViolation;
  if (failure->cause == FileErrorCause::kNone && !devices.count(key)) {
    failure->cause = FaultAt(key, FileStep::kTemporary);
    if (failure->cause != FileErrorCause::kNone)
      failure->temporaryFolder = name.substr(0, std::max<std::size_t>(name.rfind('/'), 1));
  }
  if (failure->cause == FileErrorCause::kNone) failure->cause = FaultAt(key, FileStep::kWrite);
  if (failure->cause != FileErrorCause::kNone || devices.count(key)) {
    // The name was filled in at the start, so a device's result is reset to an empty success.
    if (failure->cause == FileErrorCause::kNone) *failure = {};
    return nullptr;
  }
  *failure = {};
  return std::make_unique<MemoryPending>(*this, key, name, Bytes(data, data + size));
}

FileResult MemoryFileSystem::WriteStandardOutput(const std::uint8_t* data, std::size_t size) {
  Lock lock(mutex_);
  if (standardOutputFault) return {*standardOutputFault, kStdoutName};
  standardOutput.insert(standardOutput.end(), data, data + size);
  return {};
}

FileResult MemoryFileSystem::WriteStandardError(const std::uint8_t* data, std::size_t size) {
  Lock lock(mutex_);
  standardError.insert(standardError.end(), data, data + size);
  return {};
}

bool MemoryFileSystem::StandardOutputIsTerminal() {
  return outputIsTerminal;
}

std::size_t MemoryFileSystem::TerminalColumns() {
  return outputIsTerminal ? terminalColumns : 0;
}

// A file keeps its number until it is removed or replaced; its other names
// share it. The standard streams are no files here.
std::optional<FileIdentity> MemoryFileSystem::Identity(const std::string& path, bool) {
  Lock lock(mutex_);
  const std::string key = Key(path);
  // Compares the path as given, because Key would turn the stream argument into a file name in the
  // folder.
  if (path == kStdStreamArg || !files.count(key) || devices.count(key)) return std::nullopt;
  // emplace leaves an existing number alone, so the counter moves on only when a file is first
  // asked about or has been replaced since.
  auto [identity, fresh] = identities_.emplace(key, nextIdentity_);
  if (fresh) ++nextIdentity_;
  return FileIdentity{1, identity->second};
}

// Unlike Key, keeps "..", "." and aliases as written, so results name the file as the caller spelt
// it.
std::string MemoryFileSystem::AbsolutePath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  return folder_ + "/" + path;
}

bool MemoryFileSystem::IsFolder(const std::string& path) {
  Lock lock(mutex_);
  return folders.count(Key(path)) != 0;
}

// A bad path comes before an open fault, and an open fault before a missing file, so a fault can
// also be set on a file that does not exist.
FileErrorCause MemoryFileSystem::WhyUnreadable(const std::string& path, int) {
  Lock lock(mutex_);
  const std::string key = Key(path);
  const FileErrorCause unusable = WhyNotUsable(key);
  if (unusable != FileErrorCause::kNone) return unusable;
  const FileErrorCause fault = FaultAt(key, FileStep::kOpen);
  if (fault != FileErrorCause::kNone) return fault;
  return files.count(key) ? FileErrorCause::kNone : FileErrorCause::kFileNotFound;
}

}  // namespace kestrum::test
