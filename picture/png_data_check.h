// A PNG's chunks and pixel data checked on the file's bytes before a picture
// that must be held whole (an interlaced one) is given its memory: every
// chunk's CRC, the compressed stream inflated to nothing, its checksum, its
// length against the picture's passes, and each row's filter type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrum {

// Empty when the data hold the whole of an Adam7-interlaced picture of
// width x height at bitsPerPixel (as stored); else what is wrong.
std::string InterlacedPngFault(const std::uint8_t* data, std::size_t size, std::uint32_t width,
                               std::uint32_t height, int bitsPerPixel);

}  // namespace kestrum
