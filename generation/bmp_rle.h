// Run-length-encoded bitmaps (BI_RLE8, BI_RLE4), which stb_image does not
// read, expanded into the uncompressed 8-bit or 4-bit bitmap that it does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrum {

struct RleBitmap {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;  // 8 or 4
};

// True when data are a bottom-up BI_RLE8 or BI_RLE4 bitmap, with its size.
bool IsRleBitmap(const std::uint8_t* data, std::size_t size, RleBitmap* info);

// The same bitmap uncompressed: headers and palette as they are, compression
// 0, the runs expanded row by row. Pixels the runs skip (delta, early end of
// line or bitmap, data that end early) take palette entry 0; runs beyond the
// picture's edge are cut off.
std::vector<std::uint8_t> ExpandRleBitmap(const std::uint8_t* data, std::size_t size,
                                          const RleBitmap& info);

}  // namespace kestrum
