// Win32 output files: CreateFileA with no sharing and CREATE_ALWAYS, one
// WriteFile of the whole buffer, CloseHandle.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/scoped_handle.h"
#include "generation/file_system.h"

namespace kestrum {

namespace {

// CreateFileA answers a folder with ERROR_ACCESS_DENIED, as it answers a
// file it may not touch; only the folder is a bad path.
bool IsExistingFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileErrorCause CauseForOpen(const std::string& path, DWORD error) {
  if (error == ERROR_ACCESS_DENIED && IsExistingFolder(path)) return FileErrorCause::kBadPath;
  return CauseFromWin32Error(error);
}

HANDLE HandleOf(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
}

class Win32OutputFile : public OutputFile {
 public:
  explicit Win32OutputFile(HANDLE h) : handle_(h) {}

  FileErrorCause Write(const std::uint8_t* data, std::size_t size) override {
    DWORD written = 0;
    if (!::WriteFile(handle_.get(), data, static_cast<DWORD>(size), &written, nullptr))
      return CauseFromWin32Error(::GetLastError());
    // A volume that takes fewer bytes than asked is full.
    if (written < size) return FileErrorCause::kDiskFull;
    return FileErrorCause::kNone;
  }

  FileErrorCause Close() override {
    if (!handle_.valid()) return FileErrorCause::kNone;
    return handle_.Close() ? FileErrorCause::kNone : CauseFromWin32Error(::GetLastError());
  }

 private:
  ScopedWin32Handle handle_;
};

class Win32FileSystem : public FileSystem {
 public:
  std::unique_ptr<OutputFile> OpenForWriting(const std::string& path,
                                             FileErrorCause* why) override {
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      *why = CauseForOpen(path, ::GetLastError());
      return nullptr;
    }
    return std::make_unique<Win32OutputFile>(h);
  }

  std::string AbsolutePath(const std::string& path) override {
    if (path.empty()) return path;
    const DWORD needed = ::GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::string full(needed, '\0');
    const DWORD length = ::GetFullPathNameA(path.c_str(), needed, &full[0], nullptr);
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    return full;
  }

  // Asks the system itself: its error code says more than the C library's errno.
  FileErrorCause WhyUnreadable(const std::string& path, int openErrno) override {
    ScopedWin32Handle h(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) return CauseForOpen(path, ::GetLastError());
    if (IsExistingFolder(path)) return FileErrorCause::kBadPath;
    return CauseFromErrno(openErrno);
  }
};

}  // namespace

FileSystem& PlatformFileSystem() {
  static Win32FileSystem files;
  return files;
}

// Pipes, consoles and character devices report other types; a seek on them
// does not fail but means nothing.
bool StreamCanSeek(std::FILE* stream) {
  return ::GetFileType(HandleOf(stream)) == FILE_TYPE_DISK;
}

bool SeekStreamTo(std::FILE* stream, std::uint64_t offset) {
  return ::fseeko64(stream, static_cast<_off64_t>(offset), SEEK_SET) == 0;
}

bool StreamIsFolder(std::FILE*) {
  return false;  // the C library refuses to open a folder here
}

// The C library keeps the system's own error code of a failed read beside
// errno; it tells more.
FileErrorCause CauseOfReadFailure(std::FILE*, int err) {
  if (err != 0 && _doserrno != 0) return CauseFromWin32Error(static_cast<std::uint32_t>(_doserrno));
  return err != 0 ? CauseFromErrno(err) : FileErrorCause::kGeneric;
}

std::FILE* BinaryStandardInput() {
  ::_setmode(::_fileno(stdin), _O_BINARY);
  return stdin;
}

}  // namespace kestrum
