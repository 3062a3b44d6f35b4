// Win32 files through the wide (...W) calls, with the path names turned into
// UTF-16 from the code page chosen for the file system: the system's ANSI
// code page for the dialog (exactly what the ...A calls would do), UTF-8 for
// the command line. Output files: CreateFileW with no sharing and
// CREATE_ALWAYS, one WriteFile. Replacements: a temporary file in the
// target's folder, FlushFileBuffers, MoveFileExW; a file that already holds
// the new content is left untouched. Inputs: ReadFile, with SetFilePointerEx
// on disk files.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/scoped_handle.h"
#include "io/file_system.h"
#include "io/standard_streams.h"
#include "io/temporary_file.h"
#include "io/wide_names_win.h"

namespace kestrum {

namespace {

// CreateFileW answers a folder with ERROR_ACCESS_DENIED, as it answers a
// file it may not touch; only the folder is a bad path.
bool IsExistingFolder(const std::wstring& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileErrorCause CauseForOpen(const std::wstring& path, DWORD error) {
  if (error == ERROR_ACCESS_DENIED && IsExistingFolder(path)) return FileErrorCause::kBadPath;
  return CauseFromWin32Error(error);
}

// Writes all size bytes; 0, or the system's error code. A volume that takes
// nothing more is full.
DWORD WriteAll(HANDLE h, const std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!::WriteFile(h, data + done, chunk, &written, nullptr)) return ::GetLastError();
    if (written == 0) return ERROR_DISK_FULL;
    done += written;
  }
  return 0;
}

// Whether the open file holds exactly size bytes, equal to data. A failed
// read says no, and the file is replaced as any other.
bool HoldsExactly(HANDLE h, const std::uint8_t* data, std::size_t size) {
  LARGE_INTEGER length;
  if (!::GetFileSizeEx(h, &length) || static_cast<std::uint64_t>(length.QuadPart) != size)
    return false;
  std::uint8_t chunk[64 * 1024];
  std::size_t done = 0;
  while (done < size) {
    DWORD n = 0;
    const DWORD want = static_cast<DWORD>(std::min(size - done, sizeof chunk));
    if (!::ReadFile(h, chunk, want, &n, nullptr) || n == 0) return false;
    if (std::memcmp(chunk, data + done, n) != 0) return false;
    done += n;
  }
  // One byte more would mean the file grew since its size was read.
  DWORD n = 0;
  std::uint8_t beyond;
  return ::ReadFile(h, &beyond, 1, &n, nullptr) && n == 0;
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

class Win32InputFile : public InputFile {
 public:
  // Standard input is read, never closed.
  Win32InputFile(HANDLE h, bool standard) : owned_(standard ? nullptr : h), handle_(h) {}

  FileErrorCause ReadUpTo(std::uint8_t* data, std::size_t size, std::size_t* got) override {
    *got = 0;
    while (*got < size) {
      DWORD n = 0;
      const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - *got, 1u << 30));
      if (!::ReadFile(handle_, data + *got, chunk, &n, nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) break;  // the writer is done
        if (error == ERROR_INVALID_HANDLE && !owned_) return FileErrorCause::kClosedForReading;
        return CauseFromWin32Error(error);
      }
      if (n == 0) break;
      position_ += n;
      *got += n;
    }
    return FileErrorCause::kNone;
  }

  // Pipes, consoles and character devices report other types than disk; a
  // seek on them does not fail but means nothing.
  bool SkipTo(std::uint64_t offset, FileErrorCause* failure) override {
    if (offset <= position_) return true;
    if (::GetFileType(handle_) == FILE_TYPE_DISK) {
      LARGE_INTEGER to;
      to.QuadPart = static_cast<LONGLONG>(offset);
      if (offset > static_cast<std::uint64_t>(INT64_MAX) ||
          !::SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN)) {
        *failure = FileErrorCause::kBadSeek;
        return false;
      }
      position_ = offset;
      return true;
    }
    return SkipByReading(offset - position_, failure);
  }

  std::int64_t Size() override {
    LARGE_INTEGER size;
    if (::GetFileType(handle_) != FILE_TYPE_DISK || !::GetFileSizeEx(handle_, &size)) return -1;
    return size.QuadPart;
  }

 private:
  ScopedWin32Handle owned_;
  HANDLE handle_;
  std::uint64_t position_ = 0;
};

std::optional<FileIdentity> IdentityOfHandle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Opened without access, so whoever holds the file does not matter.
HANDLE OpenForInformation(const std::wstring& path) {
  return ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path of the open file with every link resolved, or fallback.
std::wstring FinalPath(HANDLE h, const std::wstring& fallback) {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD n = ::GetFinalPathNameByHandleW(h, buffer, MAX_PATH * 4, FILE_NAME_NORMALIZED);
  if (n == 0 || n >= MAX_PATH * 4) return fallback;
  std::wstring path(buffer, n);
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + path.substr(7);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

std::wstring FullPath(const std::wstring& path) {
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::wstring full(needed, L'\0');
  const DWORD length = ::GetFullPathNameW(path.c_str(), needed, &full[0], nullptr);
  if (length == 0 || length >= needed) return path;
  full.resize(length);
  return full;
}

std::wstring FolderOf(const std::wstring& absolute) {
  const auto slash = absolute.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return L".";
  return absolute.substr(0, slash + 1);
}

enum class Existing { kNothing, kDiskFile, kOther };

// What path names now. Asked of a handle: GetFileAttributesW fails on some
// devices (Z:\dev\full under Wine), which must never be taken for a free name.
Existing WhatIsAt(const std::wstring& path, DWORD* why) {
  ScopedWin32Handle h(OpenForInformation(path));
  if (!h) {
    *why = ::GetLastError();
    return Existing::kNothing;
  }
  return IdentityOfHandle(h.get()) ? Existing::kDiskFile : Existing::kOther;
}

class Win32PendingReplacement : public PendingReplacement {
 public:
  Win32PendingReplacement(std::string name, std::wstring target, ScopedWin32Handle current,
                          TemporaryFile temporary, std::wstring temporaryName,
                          ScopedWin32Handle file)
      : name_(std::move(name)),
        target_(std::move(target)),
        current_(std::move(current)),
        temporary_(std::move(temporary)),
        temporaryName_(std::move(temporaryName)),
        file_(std::move(file)) {}

  FileResult Flush() override {
    if (!::FlushFileBuffers(file_.get())) return Failed(::GetLastError());
    if (!file_.Close()) return Failed(::GetLastError());
    return {};
  }

  FileResult Commit() override {
    // The old file's handle must be gone before another file can take its name.
    current_.Close();
    if (!::MoveFileExW(temporaryName_.c_str(), target_.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return Failed(::GetLastError());
    temporary_.Keep();
    return {};
  }

 private:
  FileResult Failed(DWORD code) const { return {CauseFromWin32Error(code), name_}; }

  std::string name_;
  std::wstring target_;
  ScopedWin32Handle current_;
  TemporaryFile temporary_;
  std::wstring temporaryName_;
  ScopedWin32Handle file_;
};

// A file that holds the new content already: it keeps its file index, its
// times and its name, so a build tool sees it unchanged. It stays held,
// unshared, until the replacement is settled, as for a real one.
class Win32UnchangedFile : public PendingReplacement {
 public:
  explicit Win32UnchangedFile(ScopedWin32Handle current) : current_(std::move(current)) {}
  FileResult Flush() override { return {}; }
  FileResult Commit() override {
    current_.Close();
    return {};
  }

 private:
  ScopedWin32Handle current_;
};

// A write to a standard stream; a stream the process was started without
// is closed for writing.
FileResult WriteStandardHandle(DWORD which, const std::uint8_t* data, std::size_t size,
                               const char* name) {
  const HANDLE stream = ::GetStdHandle(which);
  DWORD err = ERROR_INVALID_HANDLE;
  if (stream != nullptr && stream != INVALID_HANDLE_VALUE) err = WriteAll(stream, data, size);
  if (err == 0) return {};
  FileErrorCause cause = CauseFromWin32Error(err);
  if (err == ERROR_INVALID_HANDLE) cause = FileErrorCause::kClosedForWriting;
  if (err == ERROR_BROKEN_PIPE || err == ERROR_NO_DATA) cause = FileErrorCause::kBrokenPipe;
  return {cause, name};
}

class Win32FileSystem : public FileSystem {
 public:
  explicit Win32FileSystem(PathNames names) : names_(names) {}

  std::unique_ptr<OutputFile> OpenForWriting(const std::string& path,
                                             FileErrorCause* why) override {
    const std::wstring wide = Wide(path);
    HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      *why = CauseForOpen(wide, ::GetLastError());
      return nullptr;
    }
    return std::make_unique<Win32OutputFile>(h);
  }

  // Shared for reading and writing, as the C library's fopen opens.
  std::unique_ptr<InputFile> OpenForReading(const std::string& path, FileErrorCause* why) override {
    const std::wstring wide = Wide(path);
    HANDLE h = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      *why = CauseForOpen(wide, ::GetLastError());
      return nullptr;
    }
    return std::make_unique<Win32InputFile>(h, false);
  }

  std::unique_ptr<InputFile> StandardInput() override {
    return std::make_unique<Win32InputFile>(::GetStdHandle(STD_INPUT_HANDLE), true);
  }

  std::unique_ptr<PendingReplacement> Prepare(const std::string& path, const std::uint8_t* data,
                                              std::size_t size, FileResult* failure) override {
    const std::string name = AbsolutePath(path);
    auto fail = [&](DWORD code) {
      *failure = {CauseFromWin32Error(code), name};
      return nullptr;
    };
    *failure = {};
    const std::wstring wide = Wide(path);
    // Only a file on a disk is replaced, and only a name that is free is
    // created; a folder, a device or a pipe is written in place.
    DWORD why = 0;
    const Existing existing = WhatIsAt(wide, &why);
    if (existing == Existing::kOther) return nullptr;
    if (existing == Existing::kNothing && why != ERROR_FILE_NOT_FOUND) return fail(why);
    // The old file must be one we may write, and no other program may hold it
    // (no sharing, as the dialog's own open); it is held until it is replaced.
    // It is opened for reading too where it may be read, to see whether it
    // already holds the new content.
    ScopedWin32Handle current;
    if (existing == Existing::kDiskFile) {
      auto open = [&](DWORD access) {
        return ScopedWin32Handle(::CreateFileW(wide.c_str(), access, FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
      };
      current = open(GENERIC_READ | GENERIC_WRITE);
      const bool readable = current.valid();
      if (!readable && ::GetLastError() == ERROR_ACCESS_DENIED) current = open(GENERIC_WRITE);
      if (!current) return fail(::GetLastError());
      if (readable && HoldsExactly(current.get(), data, size))
        return std::make_unique<Win32UnchangedFile>(std::move(current));
    }

    // A symbolic link is written through, as cp does: its final target is replaced.
    const std::wstring target = current.valid() ? FinalPath(current.get(), wide) : wide;
    wchar_t temporaryName[MAX_PATH];
    const std::wstring folder = FolderOf(FullPath(target));
    if (!::GetTempFileNameW(folder.c_str(), L"kst", 0, temporaryName)) {
      const DWORD code = ::GetLastError();
      if (code == ERROR_DIRECTORY) return fail(ERROR_PATH_NOT_FOUND);
      fail(code);
      failure->temporaryFolder = Narrow(folder);
      return nullptr;
    }
    TemporaryFile temporary(NarrowName(temporaryName, PathNames::kUtf8));
    ScopedWin32Handle file(::CreateFileW(temporaryName, GENERIC_WRITE, 0, nullptr,
                                         TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return fail(::GetLastError());
    if (const DWORD err = WriteAll(file.get(), data, size)) return fail(err);
    return std::make_unique<Win32PendingReplacement>(
        name, target, std::move(current), std::move(temporary), temporaryName, std::move(file));
  }

  FileResult WriteStandardOutput(const std::uint8_t* data, std::size_t size) override {
    return WriteStandardHandle(STD_OUTPUT_HANDLE, data, size, kStdoutName);
  }

  FileResult WriteStandardError(const std::uint8_t* data, std::size_t size) override {
    return WriteStandardHandle(STD_ERROR_HANDLE, data, size, kStderrName);
  }

  bool StandardOutputIsTerminal() override { return StdoutIsTerminal(); }
  std::size_t TerminalColumns() override { return kestrum::TerminalColumns(); }

  std::optional<FileIdentity> Identity(const std::string& path, bool standardOutput) override {
    if (path == kStdStreamArg)
      return IdentityOfHandle(
          ::GetStdHandle(standardOutput ? STD_OUTPUT_HANDLE : STD_INPUT_HANDLE));
    ScopedWin32Handle h(OpenForInformation(Wide(path)));
    if (!h) return std::nullopt;
    return IdentityOfHandle(h.get());
  }

  std::string AbsolutePath(const std::string& path) override {
    if (path.empty()) return path;
    return Narrow(FullPath(Wide(path)));
  }

  bool IsFolder(const std::string& path) override { return IsExistingFolder(Wide(path)); }

  // Asks the system itself: its error code says more than the C library's errno.
  FileErrorCause WhyUnreadable(const std::string& path, int openErrno) override {
    const std::wstring wide = Wide(path);
    ScopedWin32Handle h(::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!h.valid()) return CauseForOpen(wide, ::GetLastError());
    if (IsExistingFolder(wide)) return FileErrorCause::kBadPath;
    return CauseFromErrno(openErrno);
  }

 private:
  std::wstring Wide(const std::string& path) const { return WideName(path, names_); }
  std::string Narrow(const std::wstring& path) const { return NarrowName(path, names_); }

  PathNames names_;
};

}  // namespace

void RemoveFileQuietly(const std::string& path) {
  // Temporary names are made of the folder's and the system's own letters,
  // kept as UTF-8 so that the guard is the same for every file system.
  ::DeleteFileW(WideName(path, PathNames::kUtf8).c_str());
}

FileSystem& PlatformFileSystem(PathNames names) {
  static Win32FileSystem system(PathNames::kSystem);
  static Win32FileSystem utf8(PathNames::kUtf8);
  return names == PathNames::kUtf8 ? utf8 : system;
}

}  // namespace kestrum
