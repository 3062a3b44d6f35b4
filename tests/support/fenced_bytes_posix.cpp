// Pages for FencedBytes from mmap, fenced with mprotect.
#include <sys/mman.h>
#include <unistd.h>

#include "tests/support/fenced_bytes.h"

namespace kestrum::test {

std::size_t PageSize() {
  return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

std::uint8_t* MapPages(std::size_t length) {
  void* p = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, not null, while the FencedBytes constructor tests for
  // null.
  return p == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(p);
}

bool FencePages(std::uint8_t* start, std::size_t length) {
  // mprotect needs a start on a page boundary; FencedBytes places byte `from` on one, so offset_ +
  // from is a multiple of the page size.
  return ::mprotect(start, length, PROT_NONE) == 0;
}

void UnmapPages(std::uint8_t* base, std::size_t length) {
  ::munmap(base, length);
}

}  // namespace kestrum::test
