// Each pixel goes back to its three stored bytes from the planes that the
// conversion sent them to (PlanarOffset), in the order the conversion reads them.
#include "cli/bmp_preview.h"

#include "generation/bmp_header_fields.h"

namespace kestrum::cli {

namespace {

void StoreHeaders(std::uint8_t* file) {
  std::uint8_t* info = file + kBmpFileHeaderSize;
  StoreLE16(&file[kBfType], kBmpSignature);
  StoreLE32(&file[kBfSize], static_cast<std::uint32_t>(kPreviewFileSize));
  StoreLE32(&file[kBfOffBits], static_cast<std::uint32_t>(kBmpHeadersSize));
  StoreLE32(&info[kBiSize], static_cast<std::uint32_t>(kBmpInfoHeaderSize));
  StoreLE32(&info[kBiWidth], static_cast<std::uint32_t>(kBmpWidth));
  StoreLE32(&info[kBiHeight], static_cast<std::uint32_t>(kBmpHeight));  // positive: bottom-up
  StoreLE16(&info[kBiPlanes], 1);
  StoreLE16(&info[kBiBitCount], kBmpTrueColourBits);
  StoreLE32(&info[kBiCompression], 0);
  StoreLE32(&info[kBiSizeImage], static_cast<std::uint32_t>(kPlanarImageSize));
  // Resolution and colour counts stay 0: no preference, no colour table.
}

}  // namespace

Bytes PlanarToBitmap(const PlanarImage& planes) {
  Bytes file(kPreviewFileSize, 0);
  StoreHeaders(file.data());
  std::size_t at = kBmpHeadersSize;
  for (int row = 0; row < kBmpHeight; ++row)
    for (int column = 0; column < kBmpWidth; ++column)
      for (std::size_t plane : kStoredBytePlanes)
        file[at++] = planes[PlanarOffset(row, column, plane)];
  return file;
}

}  // namespace kestrum::cli
