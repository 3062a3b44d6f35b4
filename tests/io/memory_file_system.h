// A FileSystem held in memory, for tests of what the dialog, the CLI and the
// batches do with files: files and folders by name, other names of a file,
// standard input, output and error, a terminal, and a failure of any kind at
// any step, with no disk touched. Paths are spelt as on POSIX ('/'; on
// Windows '\\' separates them too).
//   MemoryInput       an InputFile over bytes, seekable or not, failing at an offset
//   MemoryFileSystem  files, folders, the streams, and faults by path and step
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "io/file_system.h"

namespace kestrum::test {

class MemoryInput : public InputFile {
 public:
  // Reads fail with failure from byte failAt on; a stream that cannot seek
  // skips by reading.
  explicit MemoryInput(Bytes bytes, bool canSeek = true, std::size_t failAt = SIZE_MAX,
                       FileErrorCause failure = FileErrorCause::kHardIO);

  FileErrorCause ReadUpTo(std::uint8_t* data, std::size_t size, std::size_t* got) override;
  bool SkipTo(std::uint64_t offset, FileErrorCause* failure) override;
  std::int64_t Size() override;

  std::size_t reads = 0;  // calls of ReadUpTo
  std::size_t seeks = 0;  // skips done by seeking

 private:
  Bytes bytes_;
  bool canSeek_;
  std::size_t failAt_;
  FileErrorCause failure_;
  std::size_t position_ = 0;
};

// The steps of a write or a read where a fault may be put. kCommit is the
// rename that moves a replacement into place; kTemporary: the folder refuses
// the temporary file of a replacement, with the cause given.
enum class FileStep { kOpen, kWrite, kClose, kFlush, kCommit, kRead, kTemporary };

class MemoryFileSystem : public FileSystem {
 public:
  // Relative paths are taken as below this folder.
  explicit MemoryFileSystem(std::string folder = "/memory");

  std::map<std::string, Bytes> files;  // by absolute path (an alias's target)
  std::set<std::string> folders;       // by absolute path; the root folder is there
  std::set<std::string> devices;       // written in place, never replaced
  Bytes standardInput;
  bool standardInputIsFile = false;  // redirected from a file: it has a size and seeks
  Bytes standardOutput;
  std::optional<FileErrorCause> standardOutputFault;
  Bytes standardError;
  bool outputIsTerminal = false;  // standard output is a terminal this wide
  std::size_t terminalColumns = 80;

  // The cause that path meets at step from now on.
  void Fail(const std::string& path, FileStep step, FileErrorCause cause);
  // Takes every fault away.
  void ClearFaults();
  // Reads of path fail with cause from byte offset on.
  void FailReadAt(const std::string& path, std::size_t offset, FileErrorCause cause);
  // Makes alias another name of the file target (a hard link): it reads and
  // is replaced as target, and has its identity.
  void Link(const std::string& target, const std::string& alias);
  // The absolute path that a path is kept by: the spelling of folders
  // ("a//b/", "./b") made plain, and an alias taken to its target.
  std::string Key(const std::string& path) const;
  // Temporary files that a replacement wrote and that are not yet moved or removed.
  std::size_t TemporaryFiles() const;
  // Paths whose contents were flushed, in the order of the flushes.
  std::vector<std::string> flushed;

  std::unique_ptr<OutputFile> OpenForWriting(const std::string& path, FileErrorCause* why) override;
  std::unique_ptr<InputFile> OpenForReading(const std::string& path, FileErrorCause* why) override;
  std::unique_ptr<InputFile> StandardInput() override;
  std::unique_ptr<PendingReplacement> Prepare(const std::string& path, const std::uint8_t* data,
                                              std::size_t size, FileResult* failure) override;
  FileResult WriteStandardOutput(const std::uint8_t* data, std::size_t size) override;
  FileResult WriteStandardError(const std::uint8_t* data, std::size_t size) override;
  bool StandardOutputIsTerminal() override;
  std::size_t TerminalColumns() override;
  std::optional<FileIdentity> Identity(const std::string& path, bool standardOutput) override;
  std::string AbsolutePath(const std::string& path) override;
  bool IsFolder(const std::string& path) override;
  FileErrorCause WhyUnreadable(const std::string& path, int openErrno) override;

 private:
  friend class MemoryOutput;
  friend class MemoryPending;
  FileErrorCause FaultAt(const std::string& absolute, FileStep step) const;
  FileErrorCause WhyNotUsable(const std::string& absolute) const;

  std::string folder_;
  std::map<std::pair<std::string, FileStep>, FileErrorCause> faults_;
  std::map<std::string, std::size_t> readFaultOffsets_;  // FileStep::kRead from this byte on
  std::map<std::string, std::string> aliases_;           // alias -> target, by key
  std::map<std::string, std::uint64_t> identities_;      // a file's number, kept while it lives
  std::set<std::string> held_;                           // open for writing, kept from others
  std::uint64_t nextIdentity_ = 1;
  std::size_t temporaries_ = 0;
  mutable std::recursive_mutex mutex_;  // a batch reads and stages from several threads
};

}  // namespace kestrum::test
