// A check of a JPEG's Huffman tables before the decoder sees them: the
// decoder of this stb_image version (2.27) writes past its table when a
// table declares more than 256 codes, so such a file is refused first.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kestrum {

// False when data are a JPEG with a Huffman table of more than 256 codes;
// true for every other input (other formats included).
bool JpegHuffmanTablesFit(const std::uint8_t* data, std::size_t size);

}  // namespace kestrum
