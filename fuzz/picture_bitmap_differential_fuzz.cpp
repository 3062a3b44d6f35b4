// Differential fuzz target for the picture path's bitmap reader against the
// byte-at-a-time bmp rules, on 24-bit 320 x 256 bitmaps: the input is the
// file, with the headers' size, bit count and compression set to those of
// such a bitmap (the pixel-data offset and the rest stay the input's). Where
// the rules convert the file, the reader must give the same planes; where
// they find the pixel data ending early, the reader must refuse the file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "bitmap/bitmap_header.h"
#include "picture/decoders.h"
#include "picture/planes.h"
#include "tests/bitmap/bmp_reference.h"

namespace {

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "picture_bitmap_differential_fuzz: %s\n", what);
  std::abort();
}

struct State {
  kestrum::test::ReferenceConversion reference;
  kestrum::PlanarImage planes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kestrum;
  static auto state = std::make_unique<State>();
  std::vector<std::uint8_t> file(data, data + size);
  if (file.size() < kBmpHeadersSize) file.resize(kBmpHeadersSize, 0);
  std::uint8_t* info = file.data() + kBmpFileHeaderSize;
  StoreLE16(file.data() + kBfType, kBmpSignature);
  StoreLE32(info + kBiSize, kBmpInfoHeaderSize);
  StoreLE32(info + kBiWidth, kBmpWidth);
  StoreLE32(info + kBiHeight, kBmpHeight);
  StoreLE16(info + kBiPlanes, 1);
  StoreLE16(info + kBiBitCount, kBmpTrueColourBits);
  StoreLE32(info + kBiCompression, kBiRgb);
  // Pixel data inside the headers are read by the rules and refused by the reader.
  if (LoadLE32(file.data() + kBfOffBits) < kBmpHeadersSize) return 0;

  test::ConvertByteAtATime(file.data(), file.size(), &state->reference);
  const Decoded decoded = DecodeBitmap(file.data(), file.size(), DecodeRequest{});
  switch (state->reference.outcome) {
    case BmpOutcome::kConverted:
      if (decoded.error != PictureError::kNone) Fail("a bitmap the rules convert is refused");
      if (decoded.picture.width != kBmpWidth || decoded.picture.height != kBmpHeight ||
          decoded.picture.channels != 3)
        Fail("a picture of another shape");
      PictureToPlanes(decoded.picture, state->planes);
      if (std::memcmp(state->planes.data(), state->reference.planes.data(), kPlanarImageSize) != 0)
        Fail("the planes differ");
      break;
    case BmpOutcome::kEndOfFile:
      if (decoded.error != PictureError::kCorrupt) Fail("pixel data that end early are accepted");
      break;
    default:
      break;
  }
  return 0;
}
