// File-error causes, their texts, the one result every file operation gives
// (a cause and the path its message names), and the mapping of Win32 error
// codes and errno values onto causes. Portable: the Win32 codes are plain
// numbers here.
#pragma once

#include <cstdint>
#include <string>

namespace kestrum {

enum class FileErrorCause {
  kNone,
  kGeneric,
  kFileNotFound,
  kBadPath,
  kTooManyOpenFiles,
  kAccessDenied,
  kInvalidFile,
  kRemoveCurrentDir,
  kDirectoryFull,
  kBadSeek,
  kHardIO,
  kSharingViolation,
  kLockViolation,
  kDiskFull,
  kEndOfFile,
  // Only standard streams meet these; their texts name the stream.
  kClosedForReading,  // standard input does not exist
  kClosedForWriting,  // standard output does not exist
  kBrokenPipe,        // the reader of the output pipe went away
  // Only replacing writes meet this one.
  kDanglingLink,  // a symbolic link to a file that does not exist
};

// The user-facing text for a cause, with %1 replaced by the path (or by
// "an unnamed file" when the path is empty). Plain substitution: the path is
// never a format.
std::string FileErrorText(FileErrorCause cause, const std::string& path);

// What a file operation came to: kNone, or the cause of its failure and the
// name its message gives (an absolute path, "standard output", or empty for
// "an unnamed file").
struct FileResult {
  FileErrorCause cause = FileErrorCause::kNone;
  std::string path;
  // The failure came when the file was closed, after every byte was written.
  bool atClose = false;
  // Set when no temporary file for path could be made in this folder; the
  // cause is then the folder's.
  std::string temporaryFolder = {};

  explicit operator bool() const { return cause == FileErrorCause::kNone; }
  std::string Text() const;
};

// Win32 error code (GetLastError) to cause; unmapped codes are generic.
FileErrorCause CauseFromWin32Error(std::uint32_t code);

// errno value to cause; unmapped values are generic.
FileErrorCause CauseFromErrno(int err);

// errno value of a failed read or write on a standard stream to cause: a
// closed stream and a broken pipe have their own.
FileErrorCause CauseFromStandardStreamErrno(int err, bool output);

}  // namespace kestrum
