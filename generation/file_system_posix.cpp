// POSIX output files: O_WRONLY|O_CREAT, an exclusive advisory lock, and only
// then the truncation, so a file held by another writer keeps its content.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include "base/scoped_handle.h"
#include "generation/file_system.h"

namespace kestrum {

namespace {

// Creates, locks, empties and writes output files through POSIX calls, and turns their errno
// values into causes. PlatformFileSystem hands out one shared PosixFileSystem, whose
// OpenForWriting passes a locked descriptor on to a PosixOutputFile. The functions at the end
// serve the reading side: they inspect or move a C stream, mostly through the descriptor beneath
// it.
class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}

  FileErrorCause Write(const std::uint8_t* data, std::size_t size) override {
    ssize_t written;
    // A signal that arrives before any byte is written makes write fail with EINTR, so the same
    // whole call can be repeated.
    do {
      written = ::write(fd_.get(), data, size);
    } while (written < 0 && errno == EINTR);
    if (written < 0) return CauseFromErrno(errno);
    if (static_cast<std::size_t>(written) < size) return FileErrorCause::kDiskFull;
    return FileErrorCause::kNone;
  }

  FileErrorCause Close() override {
    if (!fd_.valid()) return FileErrorCause::kNone;
    return fd_.Close() ? FileErrorCause::kNone : CauseFromErrno(errno);
  }

 private:
  ScopedFd fd_;
};

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "out.bin" gives ".", "/out.bin" gives "/" and "a/out.bin" gives "a".
std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// ENOENT means a missing file when its folder exists, a bad path otherwise.
FileErrorCause CauseForOpen(const std::string& path, int err) {
  // An empty path needs its own test: ParentOf would answer "." for it, which is a folder.
  if (err == ENOENT && (path.empty() || !IsDirectory(ParentOf(path))))
    return FileErrorCause::kBadPath;
  return CauseFromErrno(err);
}

class PosixFileSystem : public FileSystem {
 public:
  std::unique_ptr<OutputFile> OpenForWriting(const std::string& path,
                                             FileErrorCause* why) override {
    ScopedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (!fd.valid()) {
      *why = CauseForOpen(path, errno);
      return nullptr;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
    // writer.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      *why = errno == EWOULDBLOCK ? FileErrorCause::kSharingViolation : CauseFromErrno(errno);
      return nullptr;
    }
    struct stat st;
    // Only a regular file is emptied; ftruncate fails on devices and pipes such as /dev/null,
    // which can still be written.
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd.get(), 0) != 0) {
      *why = CauseFromErrno(errno);
      return nullptr;
    }
    return std::make_unique<PosixOutputFile>(fd.release());
  }

  std::string AbsolutePath(const std::string& path) override {
    if (path.empty() || path.front() == '/') return path;
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    std::string dir = cwd;
    // In the root folder cwd is "/" already, so a second slash would give "//out.bin".
    if (dir.back() != '/') dir += '/';
    return dir + path;
  }

  FileErrorCause WhyUnreadable(const std::string& path, int openErrno) override {
    return CauseForOpen(path, openErrno);
  }
};

}  // namespace

FileSystem& PlatformFileSystem() {
  static PosixFileSystem files;
  return files;
}

bool StreamCanSeek(std::FILE* stream) {
  struct stat st;
  return ::fstat(::fileno(stream), &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
}

bool SeekStreamTo(std::FILE* stream, std::uint64_t offset) {
  // With a narrower off_t the cast below would cut large offsets.
  static_assert(sizeof(off_t) >= 8, "64-bit file offsets");
  return ::fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

bool StreamIsFolder(std::FILE* stream) {
  struct stat st;
  return ::fstat(::fileno(stream), &st) == 0 && S_ISDIR(st.st_mode);
}

FileErrorCause CauseOfReadFailure(std::FILE*, int err) {
  // An err of 0 names no cause, so it is not sent through the errno mapping.
  return err != 0 ? CauseFromErrno(err) : FileErrorCause::kGeneric;
}

std::FILE* BinaryStandardInput() {
  return stdin;  // no text mode to leave
}

}  // namespace kestrum
