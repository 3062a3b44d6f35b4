// The CRC-32 that zlib, PNG and the C header's comment use (the reflected
// polynomial 0xEDB88320, all ones in and out), one function for every caller.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrum {

// The CRC-32 of size bytes at data; 0 for none.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

}  // namespace kestrum
