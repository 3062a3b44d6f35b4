// File-error texts and the mapping of platform error codes onto causes.
#include "io/file_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kestrum {
namespace {

using C = FileErrorCause;

// The texts are compared to the last character, because the user sees them as they are. The text
// for no error names no path, and the seek text has no full stop.
TEST(FileErrorText, EveryCauseWithAPath) {
  const struct {
    C cause;
    const char* text;
  } cases[] = {
      {C::kNone, "No error occurred."},
      {C::kGeneric, "An unknown error occurred while accessing C:\\out\\t.bin."},
      {C::kFileNotFound, "C:\\out\\t.bin was not found."},
      {C::kBadPath, "C:\\out\\t.bin contains an invalid path."},
      {C::kTooManyOpenFiles,
       "C:\\out\\t.bin could not be opened because there are too many open files."},
      {C::kAccessDenied, "Access to C:\\out\\t.bin was denied."},
      {C::kInvalidFile, "An invalid file handle was associated with C:\\out\\t.bin."},
      {C::kRemoveCurrentDir,
       "C:\\out\\t.bin could not be removed because it is the current directory."},
      {C::kDirectoryFull, "C:\\out\\t.bin could not be created because the directory is full."},
      {C::kBadSeek, "Seek failed on C:\\out\\t.bin"},
      {C::kHardIO, "A hardware I/O error was reported while accessing C:\\out\\t.bin."},
      {C::kSharingViolation, "A sharing violation occurred while accessing C:\\out\\t.bin."},
      {C::kLockViolation, "A locking violation occurred while accessing C:\\out\\t.bin."},
      {C::kDiskFull, "Disk full while accessing C:\\out\\t.bin."},
      {C::kEndOfFile, "An attempt was made to access C:\\out\\t.bin past its end."},
      {C::kClosedForReading, "C:\\out\\t.bin is closed, so nothing could be read from it."},
      {C::kClosedForWriting, "C:\\out\\t.bin is closed, so nothing could be written to it."},
      {C::kBrokenPipe,
       "C:\\out\\t.bin is a pipe whose reader went away before everything was written (broken "
       "pipe)."},
  };
  // One path serves for all causes. Its backslashes show that the path goes into the text as it
  // is, with no escaping.
  for (const auto& c : cases) EXPECT_EQ(FileErrorText(c.cause, "C:\\out\\t.bin"), c.text);
}

TEST(FileErrorText, PathIsSubstitutedPlainly) {
  // An empty path is replaced by words, so the sentence stays readable when no file name is known.
  EXPECT_EQ(FileErrorText(C::kAccessDenied, ""), "Access to an unnamed file was denied.");
  // Format-like characters in a path stay as they are, and %1 in the path is not expanded again.
  EXPECT_EQ(FileErrorText(C::kDiskFull, "C:\\%s%n%1%d.bin"),
            "Disk full while accessing C:\\%s%n%1%d.bin.");
}

// The codes are written as numbers, so the mapping can be tested on a platform without the Windows
// headers. Several codes share a cause: 32 is a sharing violation, while 33 and 167 both count as
// a locking violation.
TEST(CauseFromWin32Error, ConditionsOfEachCause) {
  const struct {
    // The code is unsigned and 32 bits wide like a Win32 DWORD, so 0xFFFFFFFF is an ordinary
    // unknown code that must fall back to the generic cause.
    std::uint32_t code;
    C cause;
  } cases[] = {
      {0, C::kNone},
      {2, C::kFileNotFound},
      {6, C::kFileNotFound},
      {18, C::kFileNotFound},
      {3, C::kBadPath},
      {15, C::kBadPath},
      {123, C::kBadPath},
      {161, C::kBadPath},
      {206, C::kBadPath},
      {53, C::kBadPath},
      {4, C::kTooManyOpenFiles},
      {5, C::kAccessDenied},
      {19, C::kAccessDenied},
      {80, C::kAccessDenied},
      {183, C::kAccessDenied},
      {11, C::kInvalidFile},
      {16, C::kRemoveCurrentDir},
      {145, C::kRemoveCurrentDir},
      {62, C::kDirectoryFull},
      {25, C::kBadSeek},
      {30, C::kBadSeek},
      {21, C::kHardIO},
      {23, C::kHardIO},
      {995, C::kHardIO},
      {32, C::kSharingViolation},
      {33, C::kLockViolation},
      {167, C::kLockViolation},
      {112, C::kDiskFull},
      {39, C::kDiskFull},
      {38, C::kEndOfFile},
      {1, C::kGeneric},
      {87, C::kGeneric},
      {0xFFFFFFFFu, C::kGeneric},
  };
  // The code is printed with a failure, because the loop gives every row the same line.
  for (const auto& c : cases) EXPECT_EQ(CauseFromWin32Error(c.code), c.cause) << c.code;
}

// The names are used here because errno numbers differ between systems. A folder used as a file
// and a file used as a folder both count as a bad path. EAGAIN stands with the sharing violations,
// since on Linux it equals the EWOULDBLOCK of a refused lock.
TEST(CauseFromErrno, ConditionsOfEachCause) {
  const struct {
    int err;
    // Errors without a cause of their own, such as EINTR and ENOMEM, are expected to come out as
    // generic and not as no error.
    C cause;
  } cases[] = {
      {0, C::kNone},
      {ENOENT, C::kFileNotFound},
      {ENOTDIR, C::kBadPath},
      {EISDIR, C::kBadPath},
      {ENAMETOOLONG, C::kBadPath},
      {EMFILE, C::kTooManyOpenFiles},
      {EACCES, C::kAccessDenied},
      {EROFS, C::kAccessDenied},
      {EEXIST, C::kAccessDenied},
      {ENOTEMPTY, C::kRemoveCurrentDir},
      {ESPIPE, C::kBadSeek},
      {EIO, C::kHardIO},
      {EBUSY, C::kSharingViolation},
      {EAGAIN, C::kSharingViolation},
      {ENOLCK, C::kLockViolation},
      {ENOSPC, C::kDiskFull},
      {EINTR, C::kGeneric},
      {ENOMEM, C::kGeneric},
  };
  for (const auto& c : cases) EXPECT_EQ(CauseFromErrno(c.err), c.cause) << c.err;
}

}  // namespace
}  // namespace kestrum
