// The reverse of the bitmap conversion: a BMP Table image back to a 24-bit,
// bottom-up, uncompressed 320 x 256 bitmap file that converts to the same image.
#pragma once

#include <vector>

#include "cli/file_io.h"
#include "generation/table_layout.h"

namespace kestrum::cli {

constexpr std::size_t kPreviewFileSize = kBmpHeadersSize + kPlanarImageSize;

// The whole bitmap file: both headers, then 256 rows of 960 bytes.
Bytes PlanarToBitmap(const PlanarImage& planes);

}  // namespace kestrum::cli
