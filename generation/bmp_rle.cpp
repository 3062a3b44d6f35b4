// The runs as the bitmap format defines them: a count and a colour, or an
// escape (0 and 0 ends a line, 0 and 1 the bitmap, 0 and 2 moves by the next
// two bytes, 0 and n > 2 gives n colours as they are, padded to 16 bits).
#include "generation/bmp_rle.h"

#include <algorithm>

#include "bitmap/bitmap_header.h"

namespace kestrum {

namespace {

std::size_t RowBytes(const RleBitmap& info) {
  return (static_cast<std::size_t>(info.width) * info.bitsPerPixel + 31) / 32 * 4;
}

class Canvas {
 public:
  Canvas(std::uint8_t* pixels, const RleBitmap& info)
      : pixels_(pixels), info_(info), rowBytes_(RowBytes(info)) {}
  // Sets the pixel at (x, y), y counting rows as stored (bottom first).
  void Set(long x, long y, std::uint8_t index) const {
    if (x < 0 || y < 0 || x >= info_.width || y >= info_.height) return;
    std::uint8_t* row = pixels_ + static_cast<std::size_t>(y) * rowBytes_;
    if (info_.bitsPerPixel == 8) {
      row[x] = index;
    } else {
      std::uint8_t& byte = row[x / 2];
      byte = x % 2 == 0 ? static_cast<std::uint8_t>((byte & 0x0F) | (index << 4))
                        : static_cast<std::uint8_t>((byte & 0xF0) | (index & 0x0F));
    }
  }

 private:
  std::uint8_t* pixels_;
  RleBitmap info_;
  std::size_t rowBytes_;
};

}  // namespace

bool IsRleBitmap(const std::uint8_t* data, std::size_t size, RleBitmap* info) {
  if (size < kBmpHeadersSize || LoadLE16(data + kBfType) != kBmpSignature) return false;
  const std::uint8_t* header = data + kBmpFileHeaderSize;
  if (LoadLE32(header + kBiSize) < kBmpInfoHeaderSize) return false;
  const std::uint32_t compression = LoadLE32(header + kBiCompression);
  const std::uint16_t bits = LoadLE16(header + kBiBitCount);
  if (!((compression == kBiRle8 && bits == 8) || (compression == kBiRle4 && bits == 4)))
    return false;
  const auto width = static_cast<std::int32_t>(LoadLE32(header + kBiWidth));
  const auto height = static_cast<std::int32_t>(LoadLE32(header + kBiHeight));
  if (width <= 0 || height <= 0) return false;  // run-length bitmaps are bottom-up only
  info->width = width;
  info->height = height;
  info->bitsPerPixel = bits;
  return true;
}

std::vector<std::uint8_t> ExpandRleBitmap(const std::uint8_t* data, std::size_t size,
                                          const RleBitmap& info) {
  const std::size_t offBits = LoadLE32(data + kBfOffBits);
  // Headers and palette as they stand (at least the 54 header bytes, which
  // IsRleBitmap found), then the pixels.
  const std::size_t prefix = std::min(std::max(offBits, kBmpHeadersSize), size);
  const std::size_t pixelBytes = RowBytes(info) * static_cast<std::size_t>(info.height);
  std::vector<std::uint8_t> out(data, data + prefix);
  StoreLE32(&out[kBfOffBits], static_cast<std::uint32_t>(out.size()));
  out.resize(out.size() + pixelBytes, 0);
  std::uint8_t* header = out.data() + kBmpFileHeaderSize;
  StoreLE32(header + kBiCompression, 0);
  StoreLE32(header + kBiSizeImage, static_cast<std::uint32_t>(pixelBytes));
  StoreLE32(&out[kBfSize], static_cast<std::uint32_t>(out.size()));

  const Canvas canvas(out.data() + out.size() - pixelBytes, info);
  const bool four = info.bitsPerPixel == 4;
  auto colour = [four](std::uint8_t byte, long i) -> std::uint8_t {
    return four ? static_cast<std::uint8_t>(i % 2 == 0 ? byte >> 4 : byte & 0x0F) : byte;
  };
  long x = 0, y = 0;
  std::size_t at = offBits;
  while (at + 2 <= size && y < info.height) {
    const std::uint8_t count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {
      for (long i = 0; i < count; ++i) canvas.Set(x++, y, colour(value, i));
    } else if (value == 0) {
      x = 0;
      ++y;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (at + 2 > size) break;
      x += data[at];
      y += data[at + 1];
      at += 2;
    } else {
      const std::size_t bytes = four ? (value + 1u) / 2 : value;
      for (long i = 0; i < value && at + static_cast<std::size_t>(four ? i / 2 : i) < size; ++i)
        canvas.Set(x++, y, colour(data[at + static_cast<std::size_t>(four ? i / 2 : i)], i));
      at += (bytes + 1) & ~std::size_t{1};  // padded to 16 bits
    }
  }
  return out;
}

}  // namespace kestrum
