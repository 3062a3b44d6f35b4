// The chunk list is walked once, up to IEND or the end of the data; only
// the IDAT chunks' lengths are added up.
#include "picture/png_bomb.h"

#include <cstring>

#include "base/little_endian.h"

namespace kestrum {

namespace {

constexpr std::size_t kSignatureSize = 8;
constexpr std::size_t kChunkOverhead = 12;  // length, type, CRC

unsigned long long CompressedBytes(const std::uint8_t* data, std::size_t size) {
  unsigned long long total = 0;
  std::size_t at = kSignatureSize;
  while (size >= at && size - at >= kChunkOverhead) {
    const std::uint32_t length = LoadBE32(data + at);
    const std::uint8_t* type = data + at + 4;
    if (std::memcmp(type, "IDAT", 4) == 0) total += length;
    if (std::memcmp(type, "IEND", 4) == 0) break;
    if (length > size - at - kChunkOverhead) break;
    at += kChunkOverhead + length;
  }
  return total;
}

// What the filtered rows of the picture take, with room for interlacing's
// extra filter bytes and for deflate's stored blocks, which hold data at
// slightly more than their size.
unsigned long long MostCompressedBytes(std::uint32_t width, std::uint32_t height, int bitDepth,
                                       int channels) {
  const unsigned long long row =
      (static_cast<unsigned long long>(width) * bitDepth * channels + 7) / 8 + 1;
  const unsigned long long raw = row * height + 7ULL * height;
  return raw + raw / 16 + (1ULL << 20);
}

}  // namespace

std::string PngDataBeyondPicture(const std::uint8_t* data, std::size_t size, std::uint32_t width,
                                 std::uint32_t height, int bitDepth, int channels) {
  if (CompressedBytes(data, size) <= MostCompressedBytes(width, height, bitDepth, channels))
    return "";
  return "its compressed pixel data are far longer than a picture of " + std::to_string(width) +
         " x " + std::to_string(height) + " can hold";
}

}  // namespace kestrum
