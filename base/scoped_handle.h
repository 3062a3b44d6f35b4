// Scoped handles for the whole project: one owner type per kind of handle,
// which closes its handle on every way out of a scope.
//
//   ScopedHandle<Kind>  get, valid, put, release, Close (with the closer's result)
//   ScopedFile          std::FILE*, closed with std::fclose
//   ScopedFd            a POSIX file descriptor, closed with close
//   ScopedWin32Handle   a Win32 kernel HANDLE (files, processes), closed with CloseHandle
//   ScopedRegKey        a Win32 HKEY, closed with RegCloseKey
//
// Portable code includes this header too: it does not need <windows.h>. The
// Win32 kinds name their handle types by their definitions (HANDLE is a
// void*, HKEY a pointer to struct HKEY__), and their closers live in
// scoped_handle_win.cpp, which only the Windows build has.
#pragma once

#include <cstdint>
#include <cstdio>
#include <utility>

struct HKEY__;

namespace kestrum {

template <class Kind>
class ScopedHandle {
 public:
  using Handle = typename Kind::Handle;

  ScopedHandle() = default;
  explicit ScopedHandle(Handle handle) : m_Handle(handle) {}
  ~ScopedHandle() { Close(); }
  ScopedHandle(const ScopedHandle&) = delete;
  ScopedHandle& operator=(const ScopedHandle&) = delete;
  ScopedHandle(ScopedHandle&& other) noexcept : m_Handle(other.release()) {}
  ScopedHandle& operator=(ScopedHandle&& other) noexcept {
    if (this != &other) {
      Close();
      m_Handle = other.release();
    }
    return *this;
  }

  Handle get() const { return m_Handle; }
  bool valid() const { return Kind::IsValid(m_Handle); }
  explicit operator bool() const { return valid(); }

  // Where a function that opens a handle puts it; what was held is closed first.
  Handle* put() {
    Close();
    return &m_Handle;
  }
  // Gives the handle up without closing it.
  Handle release() { return std::exchange(m_Handle, Kind::Invalid()); }
  // Closes the handle now. True when the closer succeeded or nothing was held;
  // on failure the system's error (errno, GetLastError) is left as the closer set it.
  bool Close() {
    if (!valid()) return true;
    const Handle handle = std::exchange(m_Handle, Kind::Invalid());
    return Kind::Close(handle);
  }

 private:
  Handle m_Handle = Kind::Invalid();
};

// The closers of the kinds; those of the Win32 kinds exist only on Windows.
bool CloseFileStream(std::FILE* file);
bool CloseFileDescriptor(int fd);
bool CloseWin32Handle(void* handle);
bool CloseRegistryKey(HKEY__* key);

struct FileStreamKind {
  using Handle = std::FILE*;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static bool Close(Handle h) { return CloseFileStream(h); }
};

struct FileDescriptorKind {
  using Handle = int;
  static Handle Invalid() { return -1; }
  static bool IsValid(Handle h) { return h >= 0; }
  static bool Close(Handle h) { return CloseFileDescriptor(h); }
};

// Null and INVALID_HANDLE_VALUE both mean no handle: the system's functions
// give one or the other on failure.
struct Win32HandleKind {
  using Handle = void*;
  static Handle Invalid() { return reinterpret_cast<Handle>(static_cast<std::intptr_t>(-1)); }
  static bool IsValid(Handle h) { return h != nullptr && h != Invalid(); }
  static bool Close(Handle h) { return CloseWin32Handle(h); }
};

struct RegistryKeyKind {
  using Handle = HKEY__*;
  static Handle Invalid() { return nullptr; }
  static bool IsValid(Handle h) { return h != nullptr; }
  static bool Close(Handle h) { return CloseRegistryKey(h); }
};

using ScopedFile = ScopedHandle<FileStreamKind>;
using ScopedFd = ScopedHandle<FileDescriptorKind>;
using ScopedWin32Handle = ScopedHandle<Win32HandleKind>;
using ScopedRegKey = ScopedHandle<RegistryKeyKind>;

}  // namespace kestrum
