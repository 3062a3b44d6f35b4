// Win32 side of the CLI's files: handle information for sizes and identities,
// WriteFile on standard output, and OUT replaced by MoveFileExA of a temporary
// file. The executable's manifest makes the ANSI code page UTF-8, so these
// ...A calls take every Unicode name.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>

#include "base/scoped_handle.h"
#include "cli/file_io.h"
#include "cli/platform_io.h"
#include "cli/temporary_file.h"

namespace kestrum::cli {

namespace {

std::string FolderOf(const std::string& absolute) {
  const auto slash = absolute.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  return absolute.substr(0, slash + 1);
}

bool WriteAll(HANDLE h, const std::uint8_t* data, std::size_t size, DWORD* err) {
  std::size_t done = 0;
  while (done < size) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
    if (!::WriteFile(h, data + done, chunk, &written, nullptr)) {
      *err = ::GetLastError();
      return false;
    }
    if (written == 0) {
      *err = ERROR_DISK_FULL;  // a volume that takes nothing more is full
      return false;
    }
    done += written;
  }
  return true;
}

std::optional<FileIdentity> IdentityOfHandle(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(h) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Opened without access, so whoever holds the file does not matter.
HANDLE OpenForInformation(const std::string& path) {
  return ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The path of the open file with every link resolved, or fallback.
std::string FinalPath(HANDLE h, const std::string& fallback) {
  char buffer[MAX_PATH * 4];
  const DWORD n = ::GetFinalPathNameByHandleA(h, buffer, sizeof buffer, FILE_NAME_NORMALIZED);
  if (n == 0 || n >= sizeof buffer) return fallback;
  std::string path(buffer, n);
  if (path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\" + path.substr(7);
  if (path.rfind("\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

enum class Existing { kNothing, kDiskFile, kOther };

// What path names now. Asked of a handle: GetFileAttributesA fails on some
// devices (Z:\dev\full under Wine), which must never be taken for a free name.
Existing WhatIsAt(const std::string& path, DWORD* why) {
  ScopedWin32Handle h(OpenForInformation(path));
  if (!h) {
    *why = ::GetLastError();
    return Existing::kNothing;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (::GetFileType(h.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(h.get(), &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return Existing::kOther;
  return Existing::kDiskFile;
}

}  // namespace

void RemoveFileQuietly(const std::string& path) {
  ::DeleteFileA(path.c_str());
}

std::int64_t RegularFileSize(std::FILE* file) {
  const HANDLE h = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(file)));
  LARGE_INTEGER size;
  if (h == INVALID_HANDLE_VALUE || ::GetFileType(h) != FILE_TYPE_DISK || !::GetFileSizeEx(h, &size))
    return -1;
  return size.QuadPart;
}

std::optional<FileIdentity> RegularFileIdentity(const std::string& path, bool standardOutput) {
  if (path == kStdStreamArg)
    return IdentityOfHandle(::GetStdHandle(standardOutput ? STD_OUTPUT_HANDLE : STD_INPUT_HANDLE));
  ScopedWin32Handle h(OpenForInformation(path));
  if (!h) return std::nullopt;
  return IdentityOfHandle(h.get());
}

bool WriteStandardOutput(const std::uint8_t* data, std::size_t size, std::string* error) {
  const HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD err = ERROR_INVALID_HANDLE;
  if (out != nullptr && out != INVALID_HANDLE_VALUE && WriteAll(out, data, size, &err)) return true;
  StreamFault fault = StreamFault::kCause;
  if (err == ERROR_INVALID_HANDLE) fault = StreamFault::kClosed;
  if (err == ERROR_BROKEN_PIPE || err == ERROR_NO_DATA) fault = StreamFault::kBrokenPipe;
  *error = StreamErrorText(fault, CauseFromWin32Error(err), kStdoutName, true);
  return false;
}

bool ReplaceOutputFile(FileSystem& files, const std::string& path, const std::uint8_t* data,
                       std::size_t size, std::string* error) {
  const std::string name = files.AbsolutePath(path);
  auto fail = [&](DWORD code) {
    *error = FileErrorText(CauseFromWin32Error(code), name);
    return false;
  };
  // Only a file on a disk is replaced, and only a name that is free is
  // created; a folder, a device or a pipe is written in place.
  DWORD why = 0;
  const Existing existing = WhatIsAt(path, &why);
  if (existing == Existing::kOther) return WriteInPlace(files, path, data, size, error);
  if (existing == Existing::kNothing && why != ERROR_FILE_NOT_FOUND) return fail(why);
  // The old file must be one we may write, and no other program may hold it
  // (no sharing, as the dialog's own open); it is held until it is replaced.
  ScopedWin32Handle current;
  if (existing == Existing::kDiskFile) {
    current =
        ScopedWin32Handle(::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!current) return fail(::GetLastError());
  }

  // A symbolic link is written through, as cp does: its final target is replaced.
  const std::string target = current.valid() ? FinalPath(current.get(), path) : path;
  char temporaryName[MAX_PATH];
  if (!::GetTempFileNameA(FolderOf(files.AbsolutePath(target)).c_str(), "kst", 0, temporaryName)) {
    const DWORD code = ::GetLastError();
    return fail(code == ERROR_DIRECTORY ? ERROR_PATH_NOT_FOUND : code);
  }
  TemporaryFile temporary(temporaryName);
  ScopedWin32Handle file(::CreateFileA(temporaryName, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return fail(::GetLastError());
  DWORD err = 0;
  if (!WriteAll(file.get(), data, size, &err)) return fail(err);
  if (!::FlushFileBuffers(file.get())) return fail(::GetLastError());
  if (!file.Close()) return fail(::GetLastError());
  // The old file's handle must be gone before another file can take its name.
  current.Close();
  if (!::MoveFileExA(temporaryName, target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(::GetLastError());
  temporary.Keep();
  return true;
}

std::string WithNativeLineEnds(const std::string& text) {
  std::string lines;
  for (char ch : text) {
    if (ch == '\n') lines += '\r';
    lines += ch;
  }
  return lines;
}

void ReserveStandardStreams() {}  // a closed standard handle stays null on Windows

void UseBinaryStdout() {
  ::_setmode(::_fileno(stdout), _O_BINARY);
}

void UseBinaryStdin() {
  ::_setmode(::_fileno(stdin), _O_BINARY);
}

}  // namespace kestrum::cli
