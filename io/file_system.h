// The one way Kestrum reaches files and standard streams: FileSystem, which
// file_posix.cpp and file_win.cpp implement for the platform and tests/io's
// MemoryFileSystem fakes.
//   OpenForWriting  exclusive, in-place writing (devices, FIFOs)
//   WriteInPlace    open, one write, close
//   Replace         a whole new file in place of the old, atomically (the CLI)
//   ReplaceOrWrite  Replace, with failures named as the dialog names them
//   Prepare         the first half of Replace, for staged batches
//   OpenForReading  bounded reads with seek-or-skip, also of standard input
//   StandardInput, WriteStandardOutput, WriteStandardError
//                   the standard streams, and the terminal standard output may be
//   ReadInput       the start of an input, at most a limit of bytes
//   Identity        which file a path names
//   AbsolutePath    a path as messages show it
//   WhyUnreadable   why a path cannot be used
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/file_errors.h"

namespace kestrum {

using Bytes = std::vector<std::uint8_t>;

// The argument that means a standard stream, and how messages name them.
inline constexpr const char* kStdStreamArg = "-";
inline constexpr const char* kStdoutArg = kStdStreamArg;
inline constexpr const char* kStdinName = "standard input";
inline constexpr const char* kStdoutName = "standard output";
inline constexpr const char* kStderrName = "standard error";

// An output file open for exclusive writing. Destruction closes it.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // One write of the whole buffer; a short write is kDiskFull.
  virtual FileErrorCause Write(const std::uint8_t* data, std::size_t size) = 0;
  virtual FileErrorCause Close() = 0;
};

// An input open for reading: a file or standard input. Destruction closes it.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads until size bytes are in or the input ends; *got says how many.
  // A failed read gives its cause, with *got holding what came before it.
  virtual FileErrorCause ReadUpTo(std::uint8_t* data, std::size_t size, std::size_t* got) = 0;
  // Moves on to offset bytes from the start, which is not behind the current
  // position: a seek where the input can seek (a seek past the end succeeds,
  // and the next read finds nothing), else by reading. False when the data
  // end first, or on a failure, whose cause goes to *failure.
  virtual bool SkipTo(std::uint64_t offset, FileErrorCause* failure) = 0;
  // The size of a regular file; -1 for a pipe, a device or anything else.
  virtual std::int64_t Size() = 0;

 protected:
  // SkipTo for an input that cannot seek: reads count bytes and drops them.
  bool SkipByReading(std::uint64_t count, FileErrorCause* failure);
};

// Which file a path names: equal identities are the same file.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && index == other.index;
  }
};

// A new content written beside its file, waiting to take the file's place.
// Destruction before Commit removes it and leaves the file as it was.
class PendingReplacement {
 public:
  virtual ~PendingReplacement() = default;
  // Brings the new content to the medium (fsync, FlushFileBuffers). Safe to
  // call from another thread than the one that prepared it.
  virtual FileResult Flush() = 0;
  // Moves the flushed content into the file's place.
  virtual FileResult Commit() = 0;
};

// The start of an input and what is known of its length.
struct Input {
  std::string name;          // as messages name it: the absolute path, or "standard input"
  Bytes bytes;               // the input's first bytes, at most the limit asked for
  bool longer = false;       // the input holds more bytes than the limit
  std::int64_t length = -1;  // the input's length; -1 when longer and it has no size
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Creates the file, or truncates it, for exclusive writing. On failure
  // returns null with the cause in *why, and an existing file keeps its content.
  virtual std::unique_ptr<OutputFile> OpenForWriting(const std::string& path,
                                                     FileErrorCause* why) = 0;
  // Opens a file for binary reading; on failure null with the cause in *why
  // (a folder is a bad path).
  virtual std::unique_ptr<InputFile> OpenForReading(const std::string& path,
                                                    FileErrorCause* why) = 0;
  // Standard input, read as bytes (no text mode).
  virtual std::unique_ptr<InputFile> StandardInput() = 0;

  // Writes the new content of a regular file (a symbolic link: the file it
  // points to), or of a new one, beside it, for Replace or a staged batch:
  // the old file must be one we may write and that nobody else holds. Null
  // with the failure when that cannot be; nothing is left behind then. A
  // path that names no regular file (a device, a FIFO) cannot be prepared:
  // the result is null with kNone, and the caller writes it in place. A file
  // that already holds exactly these bytes is left untouched (its identity,
  // times and permissions stay): the result then flushes and moves nothing,
  // so a build tool that compares times sees no change.
  virtual std::unique_ptr<PendingReplacement> Prepare(const std::string& path,
                                                      const std::uint8_t* data, std::size_t size,
                                                      FileResult* failure) = 0;

  // Writes size bytes to standard output, unbuffered.
  virtual FileResult WriteStandardOutput(const std::uint8_t* data, std::size_t size) = 0;
  // Writes size bytes to standard error, unbuffered.
  virtual FileResult WriteStandardError(const std::uint8_t* data, std::size_t size) = 0;
  // Whether standard output is a terminal (on Windows: a console, the only
  // character device that shows what it is given).
  virtual bool StandardOutputIsTerminal() = 0;
  // The width of the terminal that standard output is; 0 when it is none.
  virtual std::size_t TerminalColumns() = 0;

  // The identity of the regular file that path names (links followed); "-" is
  // standard input, or standard output when standardOutput is set. Nothing
  // for a missing file, a folder, a device or a pipe.
  virtual std::optional<FileIdentity> Identity(const std::string& path, bool standardOutput) = 0;

  // The absolute form of a path, as shown in messages; empty stays empty.
  virtual std::string AbsolutePath(const std::string& path) = 0;
  // Whether path names an existing folder.
  virtual bool IsFolder(const std::string& path) = 0;
  // Why a file could not be opened for reading; openErrno is the errno that
  // the failed open left.
  virtual FileErrorCause WhyUnreadable(const std::string& path, int openErrno) = 0;

  // Writes size bytes into the file at path as the dialog writes any file:
  // opened for exclusive writing, one write, closed.
  FileResult WriteInPlace(const std::string& path, const std::uint8_t* data, std::size_t size);

  // Makes size bytes the whole content of path: a regular file (or a missing
  // one) is replaced whole through Prepare, Flush and Commit, so on failure it
  // is exactly as it was, and after a crash it holds the old content or the
  // new, each whole; a device or a FIFO is written in place.
  FileResult Replace(const std::string& path, const std::uint8_t* data, std::size_t size);

  // Replace for a writer whose messages name only the file itself (the
  // dialog): a failure names path, or no file when the new content could not
  // be brought to the medium after it was all written (as a failed close).
  // Where the folder takes no new file (access denied) but path itself may
  // be written, no replacement can be made there, and path is written in
  // place; every other failure leaves the old file exactly as it was.
  FileResult ReplaceOrWrite(const std::string& path, const std::uint8_t* data, std::size_t size);

  // Replace, where "-" writes to standard output.
  FileResult WriteWholeFile(const std::string& path, const std::uint8_t* data, std::size_t size);

  // Reads at most limit bytes from the start of the file at path ("-":
  // standard input), and learns whether there are more: from the file's size
  // where it has one, else by reading one byte beyond the limit. Memory stays
  // within limit + 1 bytes whatever the input (a pipe, a device, a sparse
  // file of any size).
  FileResult ReadInput(const std::string& path, std::size_t limit, Input* input);
  // ReadInput where an input that has a size (a regular file, also as
  // standard input) is read whole when it is at most sizedLimit bytes long;
  // one without a size (a pipe, a device) is held to limit, as its length
  // shows only as it is read.
  FileResult ReadInput(const std::string& path, std::size_t limit, std::size_t sizedLimit,
                       Input* input);
};

// How path names are spelt where the system's calls take UTF-16 (Windows):
// in the system's ANSI code page, as the dialog's ...A calls spell them, or
// in UTF-8, as the command line takes its arguments. POSIX takes bytes.
enum class PathNames { kSystem, kUtf8 };

// The platform's own file system (POSIX natively, Win32 on Windows).
FileSystem& PlatformFileSystem(PathNames names = PathNames::kSystem);

}  // namespace kestrum
