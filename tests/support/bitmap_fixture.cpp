// Bitmap files built in code; see bitmap_fixture.h.
#include "tests/support/bitmap_fixture.h"

#include <stdexcept>

namespace kestrum::test {

Bytes MakeBitmapFile(const BitmapSpec& spec) {
  if (spec.offBits < kBmpHeadersSize) throw std::invalid_argument("offBits inside the headers");
  Bytes file(spec.offBits, 0);
  StoreLE16(&file[0], 0x4D42);  // "BM"
  StoreLE32(&file[2], static_cast<std::uint32_t>(spec.offBits + spec.pixelBytes));
  StoreLE32(&file[10], spec.offBits);
  StoreLE32(&file[14], spec.infoSize);
  StoreLE32(&file[18], static_cast<std::uint32_t>(spec.width));
  StoreLE32(&file[22], static_cast<std::uint32_t>(spec.height));
  StoreLE16(&file[26], 1);
  StoreLE16(&file[28], spec.bitCount);
  StoreLE32(&file[30], spec.compression);
  StoreLE32(&file[34], static_cast<std::uint32_t>(spec.pixelBytes));

  // Rows of 320 pixels, repeated past row 255 when more data are asked for.
  for (int r = 0; file.size() < spec.offBits + spec.pixelBytes; ++r) {
    for (int c = 0; c < kBmpWidth; ++c) {
      for (std::uint8_t b : {StoredBlue(r, c), StoredGreen(r, c), StoredRed(r, c)})
        if (file.size() < spec.offBits + spec.pixelBytes) file.push_back(b);
    }
  }
  return file;
}

}  // namespace kestrum::test
