// File-error causes, their texts, and the mapping of Win32 error codes and
// errno values onto them. Portable: the Win32 codes are plain numbers here.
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
};

// The user-facing text for a cause, with %1 replaced by the path (or by
// "an unnamed file" when the path is empty). Plain substitution: the path is
// never a format.
std::string FileErrorText(FileErrorCause cause, const std::string& path);

// Win32 error code (GetLastError) to cause; unmapped codes are generic.
FileErrorCause CauseFromWin32Error(std::uint32_t code);

// errno value to cause; unmapped values are generic.
FileErrorCause CauseFromErrno(int err);

}  // namespace kestrum
