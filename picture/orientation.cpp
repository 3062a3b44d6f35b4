// EXIF orientation: a bounded walk of the first IFD of a TIFF structure
// (every offset checked against the data's end), and the eight ways of
// turning and mirroring the pixels.
#include "picture/orientation.h"

#include <cstring>
#include <utility>
#include <vector>

namespace kestrum {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr std::size_t kIfdEntrySize = 12;

}  // namespace

int ExifOrientation(const std::uint8_t* tiff, std::size_t size) {
  if (size < 8) return 1;
  bool little;
  if (tiff[0] == 'I' && tiff[1] == 'I')
    little = true;
  else if (tiff[0] == 'M' && tiff[1] == 'M')
    little = false;
  else
    return 1;
  auto u16 = [&](std::size_t at) -> std::uint32_t {
    return little ? tiff[at] | (tiff[at + 1] << 8) : (tiff[at] << 8) | tiff[at + 1];
  };
  auto u32 = [&](std::size_t at) -> std::uint32_t {
    return little ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
  };
  if (u16(2) != 42) return 1;
  const std::uint32_t ifd = u32(4);
  if (ifd > size - 2) return 1;
  const std::uint32_t entries = u16(ifd);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::size_t at = ifd + 2 + std::size_t{i} * kIfdEntrySize;
    if (at + kIfdEntrySize > size) return 1;
    if (u16(at) != kOrientationTag) continue;
    if (u16(at + 2) != kShortType || u32(at + 4) != 1) return 1;
    const std::uint32_t value = u16(at + 8);  // a single short sits in the value field
    return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
  }
  return 1;
}

int JpegExifOrientation(const std::uint8_t* app1, std::size_t size) {
  static const char kExif[] = {'E', 'x', 'i', 'f', 0, 0};
  if (size < sizeof kExif || std::memcmp(app1, kExif, sizeof kExif) != 0) return 1;
  return ExifOrientation(app1 + sizeof kExif, size - sizeof kExif);
}

void Orient(Picture& picture) {
  const int o = picture.orientation;
  picture.orientation = 1;
  if (o <= 1 || o > 8) return;
  const long long w = picture.width, h = picture.height, c = picture.channels;
  const bool swap = SwapsSides(o);
  const long long outW = swap ? h : w, outH = swap ? w : h;
  // Output pixel (x, y) comes from stored pixel (x0 + x * dxx + y * dxy,
  // y0 + x * dyx + y * dyy).
  long long x0 = 0, y0 = 0, dxx = 1, dxy = 0, dyx = 0, dyy = 1;
  switch (o) {
    case 2:
      x0 = w - 1, dxx = -1;
      break;  // mirrored
    case 3:
      x0 = w - 1, y0 = h - 1, dxx = -1, dyy = -1;
      break;  // half a turn
    case 4:
      y0 = h - 1, dyy = -1;
      break;  // mirrored upside down
    case 5:
      dxx = 0, dxy = 1, dyx = 1, dyy = 0;
      break;  // transposed
    case 6:
      y0 = h - 1, dxx = 0, dxy = 1, dyx = -1, dyy = 0;
      break;  // a quarter clockwise
    case 7:
      x0 = w - 1, y0 = h - 1, dxx = 0, dxy = -1, dyx = -1, dyy = 0;
      break;  // transverse
    case 8:
      x0 = w - 1, dxx = 0, dxy = -1, dyx = 1, dyy = 0;
      break;  // a quarter anticlockwise
  }
  std::vector<std::uint8_t> out(picture.pixels.size());
  const std::uint8_t* from = picture.pixels.data();
  std::uint8_t* to = out.data();
  const long long step = (dyx * w + dxx) * c;  // one output pixel to the right
  for (long long y = 0; y < outH; ++y) {
    const std::uint8_t* p = from + ((y0 + y * dyy) * w + (x0 + y * dxy)) * c;
    for (long long x = 0; x < outW; ++x, p += step, to += c) std::memcpy(to, p, c);
  }
  picture.pixels = std::move(out);
  picture.width = static_cast<int>(outW);
  picture.height = static_cast<int>(outH);
  if (swap) std::swap(picture.fullWidth, picture.fullHeight);
}

}  // namespace kestrum
