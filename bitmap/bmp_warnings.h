// What the conversion lets through although the bitmap is not what a BMP
// Table wants: each finding names the field, the value expected, the value
// found, and how to mend the bitmap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bitmap/bitmap_header.h"

namespace kestrum {

struct ConvertedBitmap {
  std::string name;  // the bitmap as messages name it
  BmpFileHeader fileHeader{};
  BmpInfoHeader infoHeader{};
  bool endedEarly = false;     // the conversion met the end of the pixel data
  std::size_t pixelBytes = 0;  // the pixel bytes the bitmap held from bfOffBits on
};

// One text per finding, in the order of the fields in the file.
std::vector<std::string> BitmapWarnings(const ConvertedBitmap& bitmap);

}  // namespace kestrum
