// The closers of the Win32 kinds of scoped handle.
#include <windows.h>

#include "base/scoped_handle.h"

namespace kestrum {

bool CloseWin32Handle(void* handle) {
  return ::CloseHandle(handle) != FALSE;
}

bool CloseRegistryKey(HKEY key) {
  return ::RegCloseKey(key) == ERROR_SUCCESS;
}

}  // namespace kestrum
