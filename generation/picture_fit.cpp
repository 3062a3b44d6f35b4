// Resampling with stb_image_resize in linear light of the stored values, with
// edges clamped, so that a flat area stays exactly its colour.
#include "generation/picture_fit.h"

#include <stb_image_resize.h>

#include <algorithm>

#include "bitmap/planar_image.h"

namespace kestrum {

// Brings an RGB picture to 320 x 256 by stretching it, by showing it whole between background
// bars, or by filling the frame and cutting off the overhang. PlaceForFit works out the target
// rectangle and the part of the source to show, as fractions of its sides; FitPicture paints the
// background and has the resizer fill that rectangle. ParsePictureFit maps a name to a mode and
// leaves *fit untouched when the name is unknown.
bool ParsePictureFit(const std::string& name, PictureFit* fit) {
  if (name == "stretch")
    *fit = PictureFit::kStretch;
  else if (name == "contain")
    *fit = PictureFit::kContain;
  else if (name == "cover")
    *fit = PictureFit::kCover;
  else
    return false;
  return true;
}

// Width and height must be positive, since both serve as divisors. Stretch returns the placement
// as constructed.
FitPlacement PlaceForFit(int width, int height, PictureFit fit) {
  FitPlacement place;
  const long long w = width, h = height;
  // Wider than the frame's 5:4 when w / h > 320 / 256.
  const bool wider = w * kBmpHeight > h * kBmpWidth;
  // A 640 x 256 picture is wider: its height becomes (256 * 320 + 320) / 640 = 128 and top 64.
  // Adding half the divisor rounds to nearest, and max keeps a 16384 x 1 strip one row high.
  if (fit == PictureFit::kContain) {
    if (wider)
      place.height = static_cast<int>(std::max(1LL, (h * kBmpWidth + w / 2) / w));
    else
      place.width = static_cast<int>(std::max(1LL, (w * kBmpHeight + h / 2) / h));
    place.left = (kBmpWidth - place.width) / 2;
    place.top = (kBmpHeight - place.height) / 2;
  } else if (fit == PictureFit::kCover) {
    // For 640 x 256 shown is 0.5, so s runs from 0.25 to 0.75.
    if (wider) {
      // The full height is shown; of the width, the centre h * 320 / 256.
      const double shown = static_cast<double>(h) * kBmpWidth / kBmpHeight / static_cast<double>(w);
      place.s0 = static_cast<float>((1.0 - shown) / 2);
      place.s1 = static_cast<float>((1.0 + shown) / 2);
    } else {
      const double shown = static_cast<double>(w) * kBmpHeight / kBmpWidth / static_cast<double>(h);
      place.t0 = static_cast<float>((1.0 - shown) / 2);
      place.t1 = static_cast<float>((1.0 + shown) / 2);
    }
  }
  return place;
}

bool FitPicture(const RgbPicture& picture, PictureFit fit, Rgb background, RgbPicture* fitted) {
  fitted->width = kBmpWidth;
  fitted->height = kBmpHeight;
  // A picture of the frame's size is copied untouched, which spares it any loss from resampling.
  if (picture.width == kBmpWidth && picture.height == kBmpHeight) {
    fitted->pixels = picture.pixels;
    return true;
  }
  const FitPlacement place = PlaceForFit(picture.width, picture.height, fit);
  constexpr int kChannels = 3;
  constexpr int kStride = kBmpWidth * kChannels;
  fitted->pixels.resize(static_cast<std::size_t>(kStride) * kBmpHeight);
  // Painted before the resize, which writes only inside the target rectangle; what remains around
  // it forms the bars.
  for (std::size_t i = 0; i < fitted->pixels.size(); i += kChannels) {
    fitted->pixels[i] = background.red;
    fitted->pixels[i + 1] = background.green;
    fitted->pixels[i + 2] = background.blue;
  }
  std::uint8_t* target = fitted->pixels.data() + static_cast<std::size_t>(place.top) * kStride +
                         place.left * kChannels;
  // The output stride is the frame's, not the rectangle's, so each narrower row starts at the same
  // left edge.
  return stbir_resize_region(picture.pixels.data(), picture.width, picture.height,
                             picture.width * kChannels, target, place.width, place.height, kStride,
                             STBIR_TYPE_UINT8, kChannels, STBIR_ALPHA_CHANNEL_NONE, 0,
                             STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT,
                             STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr, place.s0,
                             place.t0, place.s1, place.t1) != 0;
}

}  // namespace kestrum
