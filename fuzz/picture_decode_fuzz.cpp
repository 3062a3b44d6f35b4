// Fuzz target for the picture path of kestrum-cli image: the input is the
// whole picture file. Each run decodes it under the limits (every decoder,
// our bitmap reader, the orientation), with the decoder allowed to reduce
// the picture as under a fit, and checks the promises the command relies
// on. Fitting costs far more than decoding, so a picture is fitted only the
// first time its (width, height, fit, background) comes up, both whole and
// row by row as the command does; a refused one is decoded row by row too.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <tuple>

#include "picture/decode.h"
#include "picture/fit.h"
#include "picture/planes.h"

namespace {

// The real side limit, and a far lower decoded-size ceiling than the command's
// 256 MiB so that every run stays quick; the ceiling's check is the same code.
constexpr int kSide = 16384;
constexpr std::size_t kDecoded = std::size_t{1} << 20;

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "picture_decode_fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The last byte chooses the fit, whether orientation is applied, and the background.
  const std::uint8_t choice = data[size - 1];
  const kestrum::PictureFit fits[] = {kestrum::PictureFit::kNone, kestrum::PictureFit::kStretch,
                                      kestrum::PictureFit::kContain, kestrum::PictureFit::kCover};
  const kestrum::PictureFit fit = fits[choice % 4];
  kestrum::DecodeRequest request;
  request.limits.maxSide = kSide;
  request.limits.maxDecodedBytes = kDecoded;
  request.limits.maxDecoderMemory = std::size_t{64} << 20;
  request.orient = (choice & 4) == 0;
  const kestrum::Rgb background{static_cast<std::uint8_t>(choice & 0x80 ? 0xFF : 0x12), 0x34, 0x56};
  kestrum::Decoded decoded =
      kestrum::DecodePicture(data, size, background, kestrum::RequestForFit(fit, request));
  if (decoded.error != kestrum::PictureError::kNone) {
    Check(!decoded.detail.empty(), "a refusal without a text");
    Check(decoded.picture.pixels.empty(), "a refusal with pixels");
    // Decoded row by row into the fit, the same file is refused too, after
    // whatever rows came before the fault.
    if (fit != kestrum::PictureFit::kNone) {
      const kestrum::Decoded rows = kestrum::DecodeFitted(data, size, fit, background, request);
      Check(rows.error != kestrum::PictureError::kNone,
            "rows passed what the whole picture did not");
    }
    return 0;
  }
  kestrum::Picture& picture = decoded.picture;
  Check(picture.width > 0 && picture.height > 0, "a picture without pixels");
  Check(picture.channels == 3, "alpha left after compositing");
  Check(picture.width <= picture.fullWidth && picture.height <= picture.fullHeight,
        "a reduced picture larger than its full size");
  Check(picture.fullWidth <= kSide && picture.fullHeight <= kSide, "a side beyond the limit");
  const std::size_t full = static_cast<std::size_t>(picture.fullWidth) * picture.fullHeight;
  Check(full * 4 <= kDecoded, "a decoded size beyond the limit");
  const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
  Check(picture.pixels.size() == pixels * 3, "pixels of the wrong count");
  if (fit == kestrum::PictureFit::kNone) {
    Check(pixels == full, "a picture reduced without a fit");
    return 0;
  }
  Check(kestrum::ReducedSizeServes(kestrum::RequestForFit(fit, request), picture.width,
                                   picture.height, 1) ||
            pixels == full,
        "a picture reduced below what the fit needs");

  static std::set<std::tuple<int, int, int, int, int, int>> fitted;
  if (!fitted
           .emplace(picture.width, picture.height, picture.fullWidth, picture.fullHeight,
                    static_cast<int>(fit), background.red)
           .second)
    return 0;
  kestrum::Picture out;
  Check(kestrum::FitPicture(picture, fit, background, &out), "resampling failed");
  Check(out.width == kestrum::kBmpWidth && out.height == kestrum::kBmpHeight &&
            out.pixels.size() == kestrum::kPlanarImageSize,
        "a fitted picture of the wrong size");
  if (fit == kestrum::PictureFit::kContain) {
    // Outside the placed picture, only the background.
    const kestrum::FitPlacement place =
        kestrum::PlaceForFit(decoded.picture.fullWidth, decoded.picture.fullHeight, fit);
    for (int y = 0; y < kestrum::kBmpHeight; ++y)
      for (int x = 0; x < kestrum::kBmpWidth; ++x) {
        if (x >= place.left && x < place.left + place.width && y >= place.top &&
            y < place.top + place.height)
          continue;
        const std::uint8_t* p = &out.pixels[(static_cast<std::size_t>(y) * 320 + x) * 3];
        Check(p[0] == background.red && p[1] == 0x34 && p[2] == 0x56,
              "contain drew outside its place");
      }
  }
  // The same file decoded row by row straight into the fit: the same frame,
  // within a level where the orientation is applied after the fit.
  const kestrum::Decoded rows = kestrum::DecodeFitted(data, size, fit, background, request);
  Check(rows.error == kestrum::PictureError::kNone, "rows refused what the whole picture passed");
  Check(rows.picture.pixels.size() == out.pixels.size(), "rows fitted to another size");
  for (std::size_t i = 0; i < out.pixels.size(); ++i)
    Check(std::abs(rows.picture.pixels[i] - out.pixels[i]) <= 1, "rows fitted otherwise");
  auto planes = std::make_unique<kestrum::PlanarImage>();
  kestrum::PictureToPlanes(out, *planes);
  return 0;
}
