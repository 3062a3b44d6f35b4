// Resampling with stb_image_resize's Catmull-Rom filter (the bicubic that
// viewers and Pillow use; the default Mitchell filter blurs fine detail by
// more than a level on average) in linear light of the stored values, with
// edges clamped, so that a flat area stays exactly its colour. A large
// picture is first averaged over whole blocks of pixels (an exact box
// filter, in place) down to about twice the frame's resolution, so that the
// resampler's work does not grow with the picture.
#include "picture/fit.h"

#include <stb_image_resize.h>

#include <algorithm>
#include <vector>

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
  // Under contain the picture fits inside: one side reaching the frame's suffices.
  request.minWidth = 2 * kBmpWidth;
  request.minHeight = 2 * kBmpHeight;
  request.eitherSide = fit == PictureFit::kContain;
  return request;
}

namespace {

// Each block of k x k pixels into one, their mean rounded. The columns and
// rows left over are dropped half at each edge, so the picture's centre
// stays where it was; *left and *top say where the blocks begin. Output row
// y is written only after rows top + y * k to top + y * k + k - 1 are read,
// and lies before them, so the shrink can work in place.
void BoxShrink(Picture& picture, int k, int* left, int* top) {
  const int c = picture.channels;
  const int outW = picture.width / k, outH = picture.height / k;
  *left = picture.width % k / 2;
  *top = picture.height % k / 2;
  const std::size_t inStride = static_cast<std::size_t>(picture.width) * c;
  const std::size_t outStride = static_cast<std::size_t>(outW) * c;
  std::vector<std::uint32_t> sums(outStride);
  const std::uint32_t area = static_cast<std::uint32_t>(k) * static_cast<std::uint32_t>(k);
  std::uint8_t* pixels = picture.pixels.data();
  for (int y = 0; y < outH; ++y) {
    std::fill(sums.begin(), sums.end(), 0);
    for (int dy = 0; dy < k; ++dy) {
      const std::uint8_t* row =
          pixels +
          (static_cast<std::size_t>(*top) + static_cast<std::size_t>(y) * k + dy) * inStride +
          static_cast<std::size_t>(*left) * c;
      for (int x = 0; x < outW; ++x) {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * k * c;
        std::uint32_t* s = &sums[static_cast<std::size_t>(x) * c];
        for (int dx = 0; dx < k; ++dx, p += c)
          for (int i = 0; i < c; ++i) s[i] += p[i];
      }
    }
    std::uint8_t* out = pixels + static_cast<std::size_t>(y) * outStride;
    for (std::size_t i = 0; i < outStride; ++i)
      out[i] = static_cast<std::uint8_t>((sums[i] + area / 2) / area);
  }
  picture.width = outW;
  picture.height = outH;
  picture.pixels.resize(outStride * static_cast<std::size_t>(outH));
}

}  // namespace

bool FitPicture(Picture& picture, PictureFit fit, Rgb background, Picture* fitted) {
  fitted->width = fitted->fullWidth = kBmpWidth;
  fitted->height = fitted->fullHeight = kBmpHeight;
  fitted->channels = 3;
  if (picture.width == kBmpWidth && picture.height == kBmpHeight) {
    fitted->pixels = picture.pixels;
    return true;
  }
  const int fullWidth = picture.fullWidth > 0 ? picture.fullWidth : picture.width;
  const int fullHeight = picture.fullHeight > 0 ? picture.fullHeight : picture.height;
  FitPlacement place = PlaceForFit(fullWidth, fullHeight, fit);
  // The part of the picture shown, in its pixels, against twice the frame's.
  const double shownWidth = (place.s1 - place.s0) * picture.width;
  const double shownHeight = (place.t1 - place.t0) * picture.height;
  const int k = static_cast<int>(
      std::min(shownWidth / (2.0 * place.width), shownHeight / (2.0 * place.height)));
  if (k >= 2) {
    // The part shown, in fractions of the blocks that are left.
    const double width = picture.width, height = picture.height;
    int left = 0, top = 0;
    BoxShrink(picture, k, &left, &top);
    auto within = [](double s) { return static_cast<float>(std::clamp(s, 0.0, 1.0)); };
    const double blocksWidth = static_cast<double>(picture.width) * k;
    const double blocksHeight = static_cast<double>(picture.height) * k;
    place.s0 = within((place.s0 * width - left) / blocksWidth);
    place.s1 = within((place.s1 * width - left) / blocksWidth);
    place.t0 = within((place.t0 * height - top) / blocksHeight);
    place.t1 = within((place.t1 * height - top) / blocksHeight);
  }
  constexpr int kChannels = 3;
  constexpr int kStride = kBmpWidth * kChannels;
  fitted->pixels.resize(static_cast<std::size_t>(kStride) * kBmpHeight);
  for (std::size_t i = 0; i < fitted->pixels.size(); i += kChannels) {
    fitted->pixels[i] = background.red;
    fitted->pixels[i + 1] = background.green;
    fitted->pixels[i + 2] = background.blue;
  }
  std::uint8_t* target = fitted->pixels.data() + static_cast<std::size_t>(place.top) * kStride +
                         place.left * kChannels;
  return stbir_resize_region(picture.pixels.data(), picture.width, picture.height,
                             picture.width * kChannels, target, place.width, place.height, kStride,
                             STBIR_TYPE_UINT8, kChannels, STBIR_ALPHA_CHANNEL_NONE, 0,
                             STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, STBIR_FILTER_CATMULLROM,
                             STBIR_FILTER_CATMULLROM, STBIR_COLORSPACE_LINEAR, nullptr, place.s0,
                             place.t0, place.s1, place.t1) != 0;
}

}  // namespace kestrum
