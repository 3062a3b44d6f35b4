// POSIX side of the CLI's files: fstat for sizes and identities, write(2) on
// standard output, and OUT replaced by rename(2) of a temporary file.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/scoped_handle.h"
#include "cli/file_io.h"
#include "cli/platform_io.h"
#include "cli/temporary_file.h"

namespace kestrum::cli {

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The file a chain of symbolic links ends at, as cp writes through a link; a
// path that is no link is itself. A loop is left to the open to report.
std::string FollowLinks(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    char target[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), target, sizeof target);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof target)) break;
    const std::string link(target, static_cast<std::size_t>(n));
    at = link.front() == '/' ? link : FolderOf(at) + "/" + link;
  }
  return at;
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size, int* err) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *err = errno;
      return false;
    }
    if (n == 0) {
      *err = ENOSPC;  // a medium that takes nothing more is full
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

mode_t CreationMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

void RemoveFileQuietly(const std::string& path) {
  ::unlink(path.c_str());
}

std::int64_t RegularFileSize(std::FILE* file) {
  struct stat st;
  if (::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

std::optional<FileIdentity> RegularFileIdentity(const std::string& path, bool standardOutput) {
  struct stat st;
  const int result =
      path == kStdStreamArg ? ::fstat(standardOutput ? 1 : 0, &st) : ::stat(path.c_str(), &st);
  if (result != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

bool WriteStandardOutput(const std::uint8_t* data, std::size_t size, std::string* error) {
  int err = 0;
  if (WriteAll(STDOUT_FILENO, data, size, &err)) return true;
  // EPIPE arrives only when SIGPIPE is ignored; otherwise the signal ends the process.
  const StreamFault fault = err == EBADF   ? StreamFault::kClosed
                            : err == EPIPE ? StreamFault::kBrokenPipe
                                           : StreamFault::kCause;
  *error = StreamErrorText(fault, CauseFromErrno(err), kStdoutName, true);
  return false;
}

bool ReplaceOutputFile(FileSystem& files, const std::string& path, const std::uint8_t* data,
                       std::size_t size, std::string* error) {
  const std::string name = files.AbsolutePath(path);
  auto fail = [&](FileErrorCause cause) {
    *error = FileErrorText(cause, name);
    return false;
  };
  const std::string target = FollowLinks(path);
  struct stat old;
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (!exists) {
    // An empty path or a missing folder is a bad path, as for the dialog.
    const FileErrorCause why = files.WhyUnreadable(target, errno);
    if (why != FileErrorCause::kFileNotFound) return fail(why);
  }
  if (exists && !S_ISREG(old.st_mode)) return WriteInPlace(files, path, data, size, error);

  // The old file must be one we may write, and no other writer may hold it;
  // the lock is kept until the new file has taken its place.
  ScopedFd current;
  if (exists) {
    current = ScopedFd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
    if (!current) return fail(CauseFromErrno(errno));
    if (::flock(current.get(), LOCK_EX | LOCK_NB) != 0)
      return fail(errno == EWOULDBLOCK ? FileErrorCause::kSharingViolation : CauseFromErrno(errno));
  }

  std::string pattern = FolderOf(target) + "/.kestrum-cli-XXXXXX";
  ScopedFd fd(::mkostemp(&pattern[0], O_CLOEXEC));
  if (!fd) return fail(files.WhyUnreadable(target, errno));
  TemporaryFile temporary(pattern);
  // The new file keeps the old one's permissions and, where allowed, its owner.
  if (exists) {
    ::fchmod(fd.get(), old.st_mode & 07777);
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
      (void)!::fchown(fd.get(), old.st_uid, old.st_gid);
  } else {
    ::fchmod(fd.get(), CreationMode());
  }
  int err = 0;
  if (!WriteAll(fd.get(), data, size, &err)) return fail(CauseFromErrno(err));
  if (::fsync(fd.get()) != 0) return fail(CauseFromErrno(errno));
  if (!fd.Close()) return fail(CauseFromErrno(errno));
  if (::rename(temporary.path().c_str(), target.c_str()) != 0) return fail(CauseFromErrno(errno));
  // The folder is not synced: after a crash the name holds the old file or
  // the new one, each whole, and a second sync cost a third of the run.
  temporary.Keep();
  return true;
}

std::string WithNativeLineEnds(const std::string& text) {
  return text;
}

void ReserveStandardStreams() {
  // Opened the wrong way round, so that a write to a closed standard output
  // (or a read from a closed standard input) still fails with EBADF.
  const int modes[] = {O_WRONLY, O_RDONLY, O_RDONLY};
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      ScopedFd reserved(::open("/dev/null", modes[fd]));
      if (reserved.get() == fd)
        reserved.release();  // it took the stream's place
      else if (reserved)
        ::dup2(reserved.get(), fd);
    }
}

void UseBinaryStdout() {}
void UseBinaryStdin() {}

}  // namespace kestrum::cli
