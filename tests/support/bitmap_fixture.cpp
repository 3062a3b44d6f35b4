// Bitmap files built in code; see bitmap_fixture.h.
#include "tests/support/bitmap_fixture.h"

#include <stdexcept>

#include "bitmap/bitmap_header.h"
#include "bitmap/planar_image.h"

namespace kestrum::test {

// Fills header fields into a zeroed block of offBits bytes, then appends patterned pixel bytes
// until the file holds offBits + pixelBytes.
Bytes MakeBitmapFile(const BitmapLayout& layout) {
  // The stores below index into the block, so it must be large enough before they run.
  if (layout.offBits < kBmpHeadersSize) throw std::invalid_argument("offBits inside the headers");
  Bytes file(layout.offBits, 0);
  StoreLE16(&file[kBfType], kBmpSignature);
  StoreLE32(&file[2], static_cast<std::uint32_t>(layout.offBits + layout.pixelBytes));
  StoreLE32(&file[10], layout.offBits);
  StoreLE32(&file[14], layout.infoSize);
  StoreLE32(&file[18], static_cast<std::uint32_t>(layout.width));
  // The cast keeps the bit pattern of a negative height: -256 is stored as 0xFFFFFF00.
  StoreLE32(&file[22], static_cast<std::uint32_t>(layout.height));
  StoreLE16(&file[26], 1);
  StoreLE16(&file[28], layout.bitCount);
  StoreLE32(&file[30], layout.compression);
  StoreLE32(&file[34], static_cast<std::uint32_t>(layout.pixelBytes));

  // Rows of 320 pixels, repeated past row 255 when more data are asked for.
  for (int r = 0; file.size() < layout.offBits + layout.pixelBytes; ++r) {
    for (int c = 0; c < kBmpWidth; ++c) {
      // Testing the size per byte lets data end inside a pixel: pixelBytes = 4 stops after the
      // second pixel's blue.
      for (std::uint8_t b : {StoredBlue(r, c), StoredGreen(r, c), StoredRed(r, c)})
        if (file.size() < layout.offBits + layout.pixelBytes) file.push_back(b);
    }
  }
  return file;
}

}  // namespace kestrum::test
