// The fit's placement, and the two ways into the fixed-point fit of
// fit_rows.cpp: a whole picture fed to it row by row, or a file decoded
// straight into it.
#include "picture/fit.h"

#include <algorithm>
#include <new>
#include <utility>

#include "picture/fit_rows.h"
#include "picture/orientation.h"

namespace kestrum {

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

FitPlacement PlaceForFit(int width, int height, PictureFit fit) {
  FitPlacement place;
  const long long w = width, h = height;
  // Wider than the frame's 5:4 when w / h > 320 / 256.
  const bool wider = w * kBmpHeight > h * kBmpWidth;
  if (fit == PictureFit::kContain) {
    if (wider)
      place.height = static_cast<int>(std::max(1LL, (h * kBmpWidth + w / 2) / w));
    else
      place.width = static_cast<int>(std::max(1LL, (w * kBmpHeight + h / 2) / h));
    place.left = (kBmpWidth - place.width) / 2;
    place.top = (kBmpHeight - place.height) / 2;
  } else if (fit == PictureFit::kCover) {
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

DecodeRequest RequestForFit(PictureFit fit, DecodeRequest request) {
  request.minWidth = request.minHeight = 0;
  request.eitherSide = false;
  if (fit == PictureFit::kNone) return request;
  // Still 7/4 of the frame's resolution: a JPEG decoded at 1/8 instead of 1/4
  // where that holds (a 6000 x 4000 photo) takes a quarter less time, and the
  // wallpapers' mean difference from a fit of the full picture stays as at 2x
  // (largest 1.21 levels); at 3/2 it rose to 2.69. Under contain the picture
  // fits inside: one side reaching the frame's suffices.
  request.minWidth = 7 * kBmpWidth / 4;
  request.minHeight = 7 * kBmpHeight / 4;
  request.eitherSide = fit == PictureFit::kContain;
  return request;
}

bool FitPicture(Picture& picture, PictureFit fit, Rgb background, Picture* fitted) {
  if (picture.width == kBmpWidth && picture.height == kBmpHeight && picture.channels == 3) {
    fitted->width = fitted->fullWidth = kBmpWidth;
    fitted->height = fitted->fullHeight = kBmpHeight;
    fitted->channels = 3;
    fitted->pixels = picture.pixels;
    return true;
  }
  FitRows rows(fit, background, false);
  RowsShape shape;
  shape.width = picture.width;
  shape.height = picture.height;
  shape.channels = picture.channels;
  shape.fullWidth = picture.fullWidth;
  shape.fullHeight = picture.fullHeight;
  if (!rows.Begin(shape)) return false;
  const std::size_t stride = static_cast<std::size_t>(picture.width) * picture.channels;
  for (int y = 0; y < picture.height; ++y)
    rows.Row(picture.pixels.data() + static_cast<std::size_t>(y) * stride);
  return rows.Finish(fitted);
}

Decoded DecodeFitted(const std::uint8_t* data, std::size_t size, PictureFit fit, Rgb background,
                     DecodeRequest request) {
  FitRows rows(fit, background, request.orient);
  request = RequestForFit(fit, request);
  request.rows = &rows;
  Decoded decoded = DecodeStored(data, size, request);
  if (decoded.error != PictureError::kNone) return decoded;
  try {
    Picture fitted;
    if (!rows.begun()) {
      // A decoder that keeps its pictures whole: fitted as it stands.
      CompositeInPlace(decoded.picture, background);
      if (request.orient) Orient(decoded.picture);
      if (!FitPicture(decoded.picture, fit, background, &fitted))
        return Refusal(PictureError::kOutOfMemory, "Out of memory.");
    } else if (!rows.Finish(&fitted)) {
      return Damaged("its rows end early");
    }
    decoded.picture = std::move(fitted);
  } catch (const std::bad_alloc&) {
    return Refusal(PictureError::kOutOfMemory, "Out of memory.");
  }
  return decoded;
}

}  // namespace kestrum
