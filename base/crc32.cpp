// libdeflate's CRC-32: with carry-less multiplication (PCLMULQDQ) where the
// processor has it, chosen at run time, about twice as fast as zlib's on a
// BMP Table (bench/README.md).
#include "base/crc32.h"

#include <libdeflate.h>

namespace kestrum {

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  return libdeflate_crc32(0, data, size);
}

}  // namespace kestrum
