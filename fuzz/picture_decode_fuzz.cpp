// Fuzz target for the picture path of kestrum-cli image: the input is the
// whole picture file. Each run decodes it under the size limits, and a
// picture that decodes is fitted (the way chosen by its last byte) and
// stored into the planes; the checks are the promises the command relies on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "generation/picture.h"
#include "generation/picture_fit.h"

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
  kestrum::PictureLimits limits;
  limits.maxSide = kSide;
  limits.maxDecodedBytes = kDecoded;
  const kestrum::Rgb background{0x12, 0x34, 0x56};
  const kestrum::DecodedPicture decoded = kestrum::DecodePicture(data, size, background, limits);
  if (decoded.error != kestrum::PictureError::kNone) {
    Check(!decoded.detail.empty(), "a refusal without a text");
    Check(decoded.picture.pixels.empty(), "a refusal with pixels");
    return 0;
  }
  const kestrum::RgbPicture& picture = decoded.picture;
  Check(picture.width > 0 && picture.height > 0, "a picture without pixels");
  Check(picture.width <= kSide && picture.height <= kSide, "a side beyond the limit");
  const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
  Check(pixels * 4 <= kDecoded, "a decoded size beyond the limit");
  Check(picture.pixels.size() == pixels * 3, "pixels of the wrong count");

  // One fit a run, chosen by the input's last byte, keeps the runs quick.
  const kestrum::PictureFit fits[] = {kestrum::PictureFit::kStretch, kestrum::PictureFit::kContain,
                                      kestrum::PictureFit::kCover};
  const kestrum::PictureFit fit = fits[data[size - 1] % 3];
  kestrum::RgbPicture fitted;
  Check(kestrum::FitPicture(picture, fit, background, &fitted), "resampling failed");
  Check(fitted.width == kestrum::kBmpWidth && fitted.height == kestrum::kBmpHeight &&
            fitted.pixels.size() == kestrum::kPlanarImageSize,
        "a fitted picture of the wrong size");
  if (fit == kestrum::PictureFit::kContain) {
    // Outside the placed picture, only the background.
    const kestrum::FitPlacement place = kestrum::PlaceForFit(picture.width, picture.height, fit);
    for (int y = 0; y < kestrum::kBmpHeight; ++y)
      for (int x = 0; x < kestrum::kBmpWidth; ++x) {
        if (x >= place.left && x < place.left + place.width && y >= place.top &&
            y < place.top + place.height)
          continue;
        const std::uint8_t* p = &fitted.pixels[(static_cast<std::size_t>(y) * 320 + x) * 3];
        Check(p[0] == 0x12 && p[1] == 0x34 && p[2] == 0x56, "contain drew outside its place");
      }
  }
  auto planes = std::make_unique<kestrum::PlanarImage>();
  kestrum::PictureToPlanes(fitted, *planes);
  return 0;
}
