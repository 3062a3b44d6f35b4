// The EXIF orientation of a picture (JPEG's APP1 segment, PNG's eXIf
// chunk): read from the TIFF structure, and applied to the pixels so that
// the picture stands as viewers show it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/decode.h"

namespace kestrum {

// The orientation tag (0x0112) of the first IFD of a TIFF structure, 1 to 8;
// 1 when there is none or it is out of range.
int ExifOrientation(const std::uint8_t* tiff, std::size_t size);

// The same from a JPEG APP1 segment's contents ("Exif\0\0" then TIFF).
int JpegExifOrientation(const std::uint8_t* app1, std::size_t size);

// Orientations 5 to 8 turn the picture by a quarter: width and height swap.
inline bool SwapsSides(int orientation) {
  return orientation >= 5 && orientation <= 8;
}

// The picture (any channel count) turned and mirrored as its orientation
// says; its orientation becomes 1 and fullWidth x fullHeight the size as
// shown. May throw std::bad_alloc.
void Orient(Picture& picture);

}  // namespace kestrum
