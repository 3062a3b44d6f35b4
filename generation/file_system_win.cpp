// Win32 output files: CreateFileA with no sharing and CREATE_ALWAYS, one
// WriteFile of the whole buffer, CloseHandle.
#include <windows.h>

#include <string>

#include "base/scoped_handle.h"
#include "generation/file_system.h"

namespace kestrum {

namespace {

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
      *why = CauseFromWin32Error(::GetLastError());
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
    if (!h.valid()) return CauseFromWin32Error(::GetLastError());
    return CauseFromErrno(openErrno);
  }
};

}  // namespace

FileSystem& PlatformFileSystem() {
  static Win32FileSystem files;
  return files;
}

}  // namespace kestrum
