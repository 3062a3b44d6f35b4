// Bitmap files built in code for the conversion tests: a 24-bit 320 x 256
// picture whose every byte tells its row, column and colour apart.
#pragma once

#include <cstdint>

#include "bitmap/planar_image.h"
#include "tests/support/test_support.h"

namespace kestrum::test {

struct BitmapLayout {
  std::int32_t width = kBmpWidth;
  std::int32_t height = kBmpHeight;
  std::uint32_t compression = 0;
  std::uint16_t bitCount = 24;
  std::uint32_t offBits = 54;
  std::uint32_t infoSize = 40;
  std::size_t pixelBytes = kPlanarImageSize;  // how much pixel data follows offBits
};

// The stored bytes of file row r, column c: blue, green, red in file order.
inline std::uint8_t StoredBlue(int r, int) {
  return static_cast<std::uint8_t>(r);
}
inline std::uint8_t StoredGreen(int, int c) {
  return static_cast<std::uint8_t>(c ^ 0xA5);
}
inline std::uint8_t StoredRed(int r, int c) {
  return static_cast<std::uint8_t>(3 * r + 5 * c + 1);
}

// Builds the whole file; offBits bytes of headers and padding, then the pixels.
Bytes MakeBitmapFile(const BitmapLayout& layout = {});

}  // namespace kestrum::test
