// POSIX files. Output files: O_WRONLY|O_CREAT, an exclusive advisory lock,
// and only then the truncation, so a file held by another writer keeps its
// content. Replacements: a temporary file in the target's folder, fsync,
// rename(2); a file that already holds the new content is left untouched.
// Inputs: read(2), with lseek where the file can seek.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/scoped_handle.h"
#include "io/file_system.h"
#include "io/standard_streams.h"
#include "io/temporary_file.h"

namespace kestrum {

namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ENOENT means a missing file when its folder exists, a bad path otherwise.
FileErrorCause CauseForOpen(const std::string& path, int err) {
  if (err == ENOENT && (path.empty() || !IsDirectory(FolderOf(path))))
    return FileErrorCause::kBadPath;
  return CauseFromErrno(err);
}

// A lock that another descriptor holds is a sharing violation, as on Windows.
FileErrorCause LockExclusively(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FileErrorCause::kNone;
  return errno == EWOULDBLOCK ? FileErrorCause::kSharingViolation : CauseFromErrno(errno);
}

// Writes all size bytes; 0, or the errno of the failure. A medium that takes
// nothing more is full.
int WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Whether the open file holds exactly size bytes, equal to data. A file that
// cannot be read says no, and is replaced as any other.
bool HoldsExactly(int fd, const std::uint8_t* data, std::size_t size) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || static_cast<std::uint64_t>(st.st_size) != size) return false;
  std::uint8_t chunk[64 * 1024];
  std::size_t done = 0;
  while (done < size) {
    const std::size_t want = std::min(size - done, sizeof chunk);
    const ssize_t n = ::pread(fd, chunk, want, static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || std::memcmp(chunk, data + done, static_cast<std::size_t>(n)) != 0) return false;
    done += static_cast<std::size_t>(n);
  }
  // One byte more would mean the file grew since fstat.
  std::uint8_t beyond;
  return ::pread(fd, &beyond, 1, static_cast<off_t>(size)) == 0;
}

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}

  FileErrorCause Write(const std::uint8_t* data, std::size_t size) override {
    ssize_t written;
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

class PosixInputFile : public InputFile {
 public:
  // Standard input is read, never closed.
  PosixInputFile(int fd, bool standard) : fd_(standard ? -1 : fd), raw_(fd), standard_(standard) {}

  FileErrorCause ReadUpTo(std::uint8_t* data, std::size_t size, std::size_t* got) override {
    *got = 0;
    while (*got < size) {
      const ssize_t n = ::read(raw_, data + *got, size - *got);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0)
        return standard_ ? CauseFromStandardStreamErrno(errno, false) : CauseFromErrno(errno);
      if (n == 0) break;
      position_ += static_cast<std::uint64_t>(n);
      *got += static_cast<std::size_t>(n);
    }
    return FileErrorCause::kNone;
  }

  bool SkipTo(std::uint64_t offset, FileErrorCause* failure) override {
    if (offset <= position_) return true;
    if (CanSeek()) {
      static_assert(sizeof(off_t) >= 8, "64-bit file offsets");
      if (offset > static_cast<std::uint64_t>(INT64_MAX) ||
          ::lseek(raw_, static_cast<off_t>(offset), SEEK_SET) < 0) {
        *failure = FileErrorCause::kBadSeek;
        return false;
      }
      position_ = offset;
      return true;
    }
    return SkipByReading(offset - position_, failure);
  }

  std::int64_t Size() override {
    struct stat st;
    if (::fstat(raw_, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
  }

 private:
  // A file or a block device; a pipe, a FIFO or a terminal only reads on.
  bool CanSeek() {
    struct stat st;
    return ::fstat(raw_, &st) == 0 && (S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
  }

  ScopedFd fd_;
  int raw_;
  bool standard_;
  std::uint64_t position_ = 0;
};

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

// The process's umask, read without changing it where the kernel shows it
// (Linux 4.7 on); elsewhere by setting it and back, which must happen before
// other threads create files.
mode_t ProcessUmask() {
  ScopedFd status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
  if (status) {
    char text[4096];
    const ssize_t n = ::read(status.get(), text, sizeof text - 1);
    if (n > 0) {
      text[n] = '\0';
      if (const char* line = std::strstr(text, "\nUmask:"))
        return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8) & 0777);
    }
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

class PosixPendingReplacement : public PendingReplacement {
 public:
  PosixPendingReplacement(std::string name, std::string target, ScopedFd current,
                          TemporaryFile temporary, ScopedFd fd)
      : name_(std::move(name)),
        target_(std::move(target)),
        current_(std::move(current)),
        temporary_(std::move(temporary)),
        fd_(std::move(fd)) {}

  FileResult Flush() override {
    if (::fsync(fd_.get()) != 0) return Failed(CauseFromErrno(errno));
    if (!fd_.Close()) return Failed(CauseFromErrno(errno));
    return {};
  }

  // The folder is not synced: after a crash the name holds the old file or
  // the new one, each whole, and a second sync cost a third of the run.
  FileResult Commit() override {
    if (::rename(temporary_.path().c_str(), target_.c_str()) != 0)
      return Failed(CauseFromErrno(errno));
    temporary_.Keep();
    current_.Close();  // the lock is kept until the new file has taken its place
    return {};
  }

 private:
  FileResult Failed(FileErrorCause cause) const { return {cause, name_}; }

  std::string name_;
  std::string target_;
  ScopedFd current_;
  TemporaryFile temporary_;
  ScopedFd fd_;
};

// A file that holds the new content already: it keeps its inode, its times
// and its name, so a build tool sees it unchanged. Its lock is held until the
// replacement is settled, as for a real one.
class PosixUnchangedFile : public PendingReplacement {
 public:
  explicit PosixUnchangedFile(ScopedFd current) : current_(std::move(current)) {}
  FileResult Flush() override { return {}; }
  FileResult Commit() override {
    current_.Close();
    return {};
  }

 private:
  ScopedFd current_;
};

class PosixFileSystem : public FileSystem {
 public:
  // New files get 0666 less the umask the process had when its file system
  // was first asked for, before any of its threads started; the umask is
  // never changed afterwards, as threads share it.
  PosixFileSystem() : creationMode_(0666 & ~ProcessUmask()) {}

  std::unique_ptr<OutputFile> OpenForWriting(const std::string& path,
                                             FileErrorCause* why) override {
    ScopedFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
    if (!fd.valid()) {
      *why = CauseForOpen(path, errno);
      return nullptr;
    }
    *why = LockExclusively(fd.get());
    if (*why != FileErrorCause::kNone) return nullptr;
    struct stat st;
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && ::ftruncate(fd.get(), 0) != 0) {
      *why = CauseFromErrno(errno);
      return nullptr;
    }
    return std::make_unique<PosixOutputFile>(fd.release());
  }

  std::unique_ptr<InputFile> OpenForReading(const std::string& path, FileErrorCause* why) override {
    ScopedFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
      *why = CauseForOpen(path, errno);
      return nullptr;
    }
    // A folder opens for reading here; it is no input, whatever it holds.
    struct stat st;
    if (::fstat(fd.get(), &st) == 0 && S_ISDIR(st.st_mode)) {
      *why = FileErrorCause::kBadPath;
      return nullptr;
    }
    const int raw = fd.release();
    return std::make_unique<PosixInputFile>(raw, false);
  }

  std::unique_ptr<InputFile> StandardInput() override {
    return std::make_unique<PosixInputFile>(STDIN_FILENO, true);
  }

  std::unique_ptr<PendingReplacement> Prepare(const std::string& path, const std::uint8_t* data,
                                              std::size_t size, FileResult* failure) override {
    const std::string name = AbsolutePath(path);
    auto fail = [&](FileErrorCause cause) {
      *failure = {cause, name};
      return nullptr;
    };
    *failure = {};
    const std::string target = FollowLinks(path);
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // A link to nothing would have its target made in another folder; cp
    // refuses it too.
    struct stat link;
    if (!exists && (errno == ENOENT || errno == ENOTDIR) && ::lstat(path.c_str(), &link) == 0 &&
        S_ISLNK(link.st_mode))
      return fail(FileErrorCause::kDanglingLink);
    if (!exists) {
      // An empty path or a missing folder is a bad path, as for the dialog.
      const FileErrorCause why = WhyUnreadable(target, errno);
      if (why != FileErrorCause::kFileNotFound) return fail(why);
    }
    if (exists && !S_ISREG(old.st_mode)) return nullptr;  // written in place

    // The old file must be one we may write, and no other writer may hold it;
    // the lock is kept until the new file has taken its place. It is opened
    // for reading too where it may be read, to see whether it already holds
    // the new content.
    ScopedFd current;
    if (exists) {
      current = ScopedFd(::open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY));
      const bool readable = current.valid();
      if (!readable && errno == EACCES)
        current = ScopedFd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
      if (!current) return fail(CauseFromErrno(errno));
      const FileErrorCause locked = LockExclusively(current.get());
      if (locked != FileErrorCause::kNone) return fail(locked);
      if (readable && HoldsExactly(current.get(), data, size))
        return std::make_unique<PosixUnchangedFile>(std::move(current));
    }

    std::string pattern = FolderOf(target) + "/.kestrum-cli-XXXXXX";
    ScopedFd fd(::mkostemp(&pattern[0], O_CLOEXEC));
    if (!fd) {
      // The folder exists (see above): ENOENT there means a file system that
      // makes no new files, as /proc.
      const int err = errno;
      fail(err == ENOENT ? FileErrorCause::kAccessDenied : CauseFromErrno(err));
      failure->temporaryFolder = FolderOf(AbsolutePath(target));
      return nullptr;
    }
    TemporaryFile temporary(pattern);
    // The new file keeps the old one's permissions and, where allowed, its owner.
    if (exists) {
      ::fchmod(fd.get(), old.st_mode & 07777);
      if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
        (void)!::fchown(fd.get(), old.st_uid, old.st_gid);
    } else {
      ::fchmod(fd.get(), creationMode_);
    }
    if (const int err = WriteAll(fd.get(), data, size)) return fail(CauseFromErrno(err));
    return std::make_unique<PosixPendingReplacement>(name, target, std::move(current),
                                                     std::move(temporary), std::move(fd));
  }

  // EPIPE arrives only when SIGPIPE is ignored; otherwise the signal ends the process.
  FileResult WriteStandardOutput(const std::uint8_t* data, std::size_t size) override {
    const int err = WriteAll(STDOUT_FILENO, data, size);
    if (err == 0) return {};
    return {CauseFromStandardStreamErrno(err, true), kStdoutName};
  }

  FileResult WriteStandardError(const std::uint8_t* data, std::size_t size) override {
    const int err = WriteAll(STDERR_FILENO, data, size);
    if (err == 0) return {};
    return {CauseFromStandardStreamErrno(err, true), kStderrName};
  }

  bool StandardOutputIsTerminal() override { return StdoutIsTerminal(); }
  std::size_t TerminalColumns() override { return kestrum::TerminalColumns(); }

  std::optional<FileIdentity> Identity(const std::string& path, bool standardOutput) override {
    struct stat st;
    const int result =
        path == kStdStreamArg ? ::fstat(standardOutput ? 1 : 0, &st) : ::stat(path.c_str(), &st);
    if (result != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev),
                        static_cast<std::uint64_t>(st.st_ino)};
  }

  std::string AbsolutePath(const std::string& path) override {
    if (path.empty() || path.front() == '/') return path;
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return path;
    std::string dir = cwd;
    if (dir.back() != '/') dir += '/';
    return dir + path;
  }

  bool IsFolder(const std::string& path) override { return IsDirectory(path); }

  FileErrorCause WhyUnreadable(const std::string& path, int openErrno) override {
    return CauseForOpen(path, openErrno);
  }

 private:
  const mode_t creationMode_;
};

}  // namespace

void RemoveFileQuietly(const std::string& path) {
  ::unlink(path.c_str());
}

FileSystem& PlatformFileSystem(PathNames) {
  static PosixFileSystem files;
  return files;
}

}  // namespace kestrum
