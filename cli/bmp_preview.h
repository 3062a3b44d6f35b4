// The reverse of the bitmap conversion: a BMP Table image back to a 24-bit,
// bottom-up, uncompressed 320 x 256 bitmap file that converts to the same
// image, or to a PNG of the same pixels.
#pragma once

#include <string>
#include <vector>

#include "bitmap/bitmap_header.h"
#include "bitmap/planar_image.h"
#include "io/file_system.h"

namespace kestrum::cli {

constexpr std::size_t kPreviewFileSize = kBmpHeadersSize + kPlanarImageSize;

// The whole bitmap file: both headers, then 256 rows of 960 bytes.
Bytes PlanarToBitmap(const PlanarImage& planes);

// The same pixels as an 8-bit RGB PNG file; empty when no memory was found.
Bytes PlanarToPng(const PlanarImage& planes);

// A PNG when out's name ends in ".png" (in any case), else the bitmap.
Bytes PreviewFile(const PlanarImage& planes, const std::string& out);

}  // namespace kestrum::cli
