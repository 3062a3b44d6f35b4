// File-error texts and the tables that map platform error codes onto causes.
#include "io/file_errors.h"

#include <cerrno>

namespace kestrum {

namespace {

// Gives each cause its sentence as a string literal, so the pointer stays valid for the whole run.
// A template carries at most one %1, since FileErrorText fills in only the first.
const char* CauseTemplate(FileErrorCause cause) {
  switch (cause) {
    case FileErrorCause::kNone:
      return "No error occurred.";
    case FileErrorCause::kGeneric:
      return "An unknown error occurred while accessing %1.";
    case FileErrorCause::kFileNotFound:
      return "%1 was not found.";
    case FileErrorCause::kBadPath:
      return "%1 contains an invalid path.";
    case FileErrorCause::kTooManyOpenFiles:
      return "%1 could not be opened because there are too many open files.";
    case FileErrorCause::kAccessDenied:
      return "Access to %1 was denied.";
    case FileErrorCause::kInvalidFile:
      return "An invalid file handle was associated with %1.";
    case FileErrorCause::kRemoveCurrentDir:
      return "%1 could not be removed because it is the current directory.";
    case FileErrorCause::kDirectoryFull:
      return "%1 could not be created because the directory is full.";
    case FileErrorCause::kBadSeek:
      return "Seek failed on %1";
    case FileErrorCause::kHardIO:
      return "A hardware I/O error was reported while accessing %1.";
    case FileErrorCause::kSharingViolation:
      return "A sharing violation occurred while accessing %1.";
    case FileErrorCause::kLockViolation:
      return "A locking violation occurred while accessing %1.";
    case FileErrorCause::kDiskFull:
      return "Disk full while accessing %1.";
    case FileErrorCause::kEndOfFile:
      return "An attempt was made to access %1 past its end.";
    case FileErrorCause::kClosedForReading:
      return "%1 is closed, so nothing could be read from it.";
    case FileErrorCause::kClosedForWriting:
      return "%1 is closed, so nothing could be written to it.";
    case FileErrorCause::kBrokenPipe:
      return "%1 is a pipe whose reader went away before everything was written (broken pipe).";
    // Neither mapping function below yields this cause; the POSIX Prepare sets it itself when the
    // path is a link whose target is missing.
    case FileErrorCause::kDanglingLink:
      return "%1 is a dangling symbolic link (the file it points to does not exist); not writing "
             "through it.";
  }
  // Reached only by a value outside the enumerators, for instance one cast from an integer. The
  // switch has no default, so a compiler can warn when a new cause lacks a text.
  return "An unknown error occurred while accessing %1.";
}

}  // namespace

std::string FileErrorText(FileErrorCause cause, const std::string& path) {
  const std::string name = path.empty() ? "an unnamed file" : path;
  std::string text = CauseTemplate(cause);
  const auto at = text.find("%1");
  // The kNone text has no marker, and replace at npos would throw. The inserted name is not
  // searched again, so a path that itself contains %1 comes out as it is.
  if (at != std::string::npos) text.replace(at, 2, name);
  return text;
}

// With a temporaryFolder set, the cause belongs to the folder, so the folder goes into the inner
// text and path is only named before it. Path /d/t.bin, folder /d and kAccessDenied give "No
// temporary file could be made in /d for /d/t.bin: Access to /d was denied."
std::string FileResult::Text() const {
  if (temporaryFolder.empty()) return FileErrorText(cause, path);
  return "No temporary file could be made in " + temporaryFolder + " for " +
         (path.empty() ? "an unnamed file" : path) + ": " + FileErrorText(cause, temporaryFolder);
}

// Many codes share one cause, so the code cannot be recovered from the result; a caller that needs
// it must keep it.
FileErrorCause CauseFromWin32Error(std::uint32_t code) {
  switch (code) {
    // Zero becomes kNone, which a FileResult counts as success, so pass a code only after a call
    // has really failed.
    case 0:
      return FileErrorCause::kNone;
    case 2:     // ERROR_FILE_NOT_FOUND
    case 6:     // ERROR_INVALID_HANDLE
    case 18:    // ERROR_NO_MORE_FILES
    case 1110:  // ERROR_MEDIA_CHANGED
      return FileErrorCause::kFileNotFound;
    case 3:    // ERROR_PATH_NOT_FOUND
    case 15:   // ERROR_INVALID_DRIVE
    case 17:   // ERROR_NOT_SAME_DEVICE
    case 34:   // ERROR_WRONG_DISK
    case 53:   // ERROR_BAD_NETPATH
    case 67:   // ERROR_BAD_NET_NAME
    case 123:  // ERROR_INVALID_NAME
    case 161:  // ERROR_BAD_PATHNAME
    case 206:  // ERROR_FILENAME_EXCED_RANGE
    case 267:  // ERROR_DIRECTORY
      return FileErrorCause::kBadPath;
    case 4:    // ERROR_TOO_MANY_OPEN_FILES
    case 113:  // ERROR_NO_MORE_SEARCH_HANDLES
      return FileErrorCause::kTooManyOpenFiles;
    case 5:    // ERROR_ACCESS_DENIED
    case 12:   // ERROR_INVALID_ACCESS
    case 19:   // ERROR_WRITE_PROTECT
    case 29:   // ERROR_WRITE_FAULT
    case 54:   // ERROR_NETWORK_BUSY
    case 65:   // ERROR_NETWORK_ACCESS_DENIED
    case 71:   // ERROR_REQ_NOT_ACCEP
    case 80:   // ERROR_FILE_EXISTS
    case 183:  // ERROR_ALREADY_EXISTS
      return FileErrorCause::kAccessDenied;
    case 11:    // ERROR_BAD_FORMAT
    case 66:    // ERROR_BAD_DEV_TYPE
    case 1785:  // ERROR_UNRECOGNIZED_MEDIA
      return FileErrorCause::kInvalidFile;
    case 16:   // ERROR_CURRENT_DIRECTORY
    case 145:  // ERROR_DIR_NOT_EMPTY
      return FileErrorCause::kRemoveCurrentDir;
    case 62:  // ERROR_NO_SPOOL_SPACE
      return FileErrorCause::kDirectoryFull;
    case 24:  // ERROR_BAD_LENGTH
    case 25:  // ERROR_SEEK
    case 27:  // ERROR_SECTOR_NOT_FOUND
    case 30:  // ERROR_READ_FAULT
      return FileErrorCause::kBadSeek;
    case 20:   // ERROR_BAD_UNIT
    case 21:   // ERROR_NOT_READY
    case 22:   // ERROR_BAD_COMMAND
    case 23:   // ERROR_CRC
    case 55:   // ERROR_DEV_NOT_EXIST
    case 57:   // ERROR_ADAP_HDW_ERR
    case 88:   // ERROR_NET_WRITE_FAULT
    case 995:  // ERROR_OPERATION_ABORTED
    case 996:  // ERROR_IO_INCOMPLETE
      return FileErrorCause::kHardIO;
    case 32:  // ERROR_SHARING_VIOLATION
      return FileErrorCause::kSharingViolation;
    case 33:   // ERROR_LOCK_VIOLATION
    case 108:  // ERROR_DRIVE_LOCKED
    case 167:  // ERROR_LOCK_FAILED
      return FileErrorCause::kLockViolation;
    case 39:   // ERROR_HANDLE_DISK_FULL
    case 112:  // ERROR_DISK_FULL
      return FileErrorCause::kDiskFull;
    case 38:  // ERROR_HANDLE_EOF
      return FileErrorCause::kEndOfFile;
    default:
      // Codes not listed end here, such as 87 (ERROR_INVALID_PARAMETER).
      return FileErrorCause::kGeneric;
  }
}

// Uses the macros because errno numbers differ between systems. ENOENT alone cannot tell a missing
// file from a missing folder; the POSIX CauseForOpen checks the folder before it falls back on
// this.
FileErrorCause CauseFromErrno(int err) {
  switch (err) {
    case 0:
      return FileErrorCause::kNone;
    case ENOENT:
    case EBADF:
      return FileErrorCause::kFileNotFound;
    case ENOTDIR:
    case EISDIR:
    case ENAMETOOLONG:
    case EXDEV:
    case EINVAL:
#ifdef ELOOP
    // A loop of symbolic links ends here: FollowLinks gives up after 40 hops, and the stat that
    // follows fails with ELOOP.
    case ELOOP:
#endif
      return FileErrorCause::kBadPath;
    case EMFILE:
    case ENFILE:
      return FileErrorCause::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
      return FileErrorCause::kAccessDenied;
    case ENOEXEC:
    case ENOTTY:
      return FileErrorCause::kInvalidFile;
    case ENOTEMPTY:
      return FileErrorCause::kRemoveCurrentDir;
    case ESPIPE:
      return FileErrorCause::kBadSeek;
    case EIO:
    case ENXIO:
    case ENODEV:
      return FileErrorCause::kHardIO;
    case EBUSY:
#ifdef ETXTBSY
    case ETXTBSY:
#endif
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
    // Where both names have one value, as on Linux, a second label would be a duplicate case and
    // would not compile.
    case EWOULDBLOCK:
#endif
    case EAGAIN:
      return FileErrorCause::kSharingViolation;
    case ENOLCK:
    case EDEADLK:
      return FileErrorCause::kLockViolation;
    case ENOSPC:
    // A file over the size limit counts as a full disk, as does an exhausted quota below.
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
      return FileErrorCause::kDiskFull;
    default:
      return FileErrorCause::kGeneric;
  }
}

// Handles the codes that mean something else on a standard stream first, then leaves the rest to
// CauseFromErrno. The order matters: there EBADF would become kFileNotFound and EPIPE kGeneric.
FileErrorCause CauseFromStandardStreamErrno(int err, bool output) {
  if (err == EBADF)
    return output ? FileErrorCause::kClosedForWriting : FileErrorCause::kClosedForReading;
  // Only a writer can lose its reader, so EPIPE with output false falls through to the general
  // table.
  if (err == EPIPE && output) return FileErrorCause::kBrokenPipe;
  return CauseFromErrno(err);
}

}  // namespace kestrum
