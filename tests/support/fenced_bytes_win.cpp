// Pages for FencedBytes from VirtualAlloc, fenced with VirtualProtect.
#include <windows.h>

#include "tests/support/fenced_bytes.h"

namespace kestrum::test {

std::size_t PageSize() {
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  return info.dwPageSize;
}

std::uint8_t* MapPages(std::size_t length) {
  return static_cast<std::uint8_t*>(
      ::VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
}

bool FencePages(std::uint8_t* start, std::size_t length) {
  DWORD previous = 0;
  return ::VirtualProtect(start, length, PAGE_NOACCESS, &previous) != 0;
}

// The whole reservation goes at once, whatever its length.
void UnmapPages(std::uint8_t* base, std::size_t) {
  ::VirtualFree(base, 0, MEM_RELEASE);
}

}  // namespace kestrum::test
