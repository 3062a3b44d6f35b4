// The bitmap reader of kestrum-cli image: every kind of bitmap (1 to 32 bits,
// palettes, bitfields, RLE4 and RLE8 with deltas, OS/2 1.x and 2.x headers,
// V4 and V5, bottom-up and top-down). Unlike the bmp command's 24-bit rules,
// a bitmap whose pixel data end early is refused; run-length data stop
// where the picture is full, and every run costs no more than its pixels.
#include <algorithm>
#include <cstring>

#include "bitmap/bitmap_header.h"
#include "picture/decoders.h"
#include "picture/row_output.h"

namespace kestrum {

namespace {

// An information header longer than the V5 one is taken for a later version
// of it; beyond this, for no bitmap at all.
constexpr std::uint32_t kMostHeaderSize = kBmpV5HeaderSize + 1024;
// The smallest OS/2 2.x header: size, width, height, planes, bit count.
constexpr std::uint32_t kOs2MinHeaderSize = 16;

std::int32_t LoadLE32Signed(const std::uint8_t* p) {
  return static_cast<std::int32_t>(LoadLE32(p));
}

// One channel of a bitfield pixel: where it sits and how wide it is.
struct Channel {
  int shift = 0;
  int bits = 0;
  std::uint32_t mask = 0;
  std::uint8_t Value(std::uint32_t pixel, std::uint8_t absent) const {
    if (bits == 0) return absent;
    const std::uint64_t v = (pixel & mask) >> shift, max = (std::uint64_t{1} << bits) - 1;
    return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
  }
};

bool MakeChannel(std::uint32_t mask, Channel* channel) {
  *channel = Channel{};
  if (mask == 0) return true;
  int shift = 0;
  while (!(mask >> shift & 1)) ++shift;
  const std::uint32_t run = mask >> shift;
  if (run & (run + 1)) return false;  // not one run of ones
  int bits = 0;
  while (bits < 32 && (run >> bits & 1)) ++bits;
  *channel = Channel{shift, bits, mask};
  return true;
}

struct Layout {
  std::uint32_t headerSize = 0;
  long long width = 0, height = 0;
  bool topDown = false;
  int bits = 0;
  std::uint32_t compression = kBiRgb;
  bool os2 = false;
  std::size_t paletteAt = 0, paletteEntry = 4, colours = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // red, green, blue, alpha
  bool hasMasks = false;
  std::size_t pixelsAt = 0;
};

// The headers into a layout; an empty string when they make sense.
std::string ReadLayout(const std::uint8_t* data, std::size_t size, Layout* l) {
  if (size < kBmpFileHeaderSize + 4) return "its headers end early";
  const std::uint8_t* info = data + kBmpFileHeaderSize;
  l->headerSize = LoadLE32(info + kBiSize);
  const std::uint32_t hs = l->headerSize;
  if (hs < kBmpCoreHeaderSize || hs > kMostHeaderSize)
    return "an information header of " + std::to_string(hs) + " bytes, of no known kind";
  if (size - kBmpFileHeaderSize < hs) return "its headers end early";
  l->pixelsAt = LoadLE32(data + kBfOffBits);
  if (hs == kBmpCoreHeaderSize) {
    l->os2 = true;
    l->width = LoadLE16(info + kBcWidth);
    l->height = LoadLE16(info + kBcHeight);
    l->bits = LoadLE16(info + kBcBitCount);
    l->paletteEntry = 3;
  } else {
    const bool windows = hs == kBmpInfoHeaderSize || hs == kBmpV2HeaderSize ||
                         hs == kBmpV3HeaderSize || hs == kBmpV4HeaderSize || hs == kBmpV5HeaderSize;
    if (!windows && (hs < kOs2MinHeaderSize || hs > kBmpOs2V2HeaderSize))
      return "an information header of " + std::to_string(hs) + " bytes, of no known kind";
    l->os2 = !windows;
    l->width = LoadLE32Signed(info + kBiWidth);
    const long long height = LoadLE32Signed(info + kBiHeight);
    l->topDown = height < 0;
    l->height = height < 0 ? -height : height;
    l->bits = LoadLE16(info + kBiBitCount);
    if (hs >= kBiCompression + 4) l->compression = LoadLE32(info + kBiCompression);
    if (hs >= kBiClrUsed + 4) l->colours = LoadLE32(info + kBiClrUsed);
  }
  if (l->os2 && l->compression == kOs2Huffman1D) return "OS/2 Huffman-coded bitmaps are not read";
  if (l->os2 && l->compression == kOs2Rle24) return "OS/2 RLE24 bitmaps are not read";
  if (!l->os2 && (l->compression == kBiJpeg || l->compression == kBiPng))
    return "bitmaps holding a JPEG or PNG are not read";
  const int b = l->bits;
  const std::uint32_t c = l->compression;
  const bool known =
      (c == kBiRgb && (b == 1 || b == 2 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32)) ||
      (c == kBiRle8 && b == 8) || (c == kBiRle4 && b == 4) ||
      ((c == kBiBitFields || c == kBiAlphaBitFields) && (b == 16 || b == 32));
  if (!known)
    return std::to_string(b) + " bits a pixel under compression " + std::to_string(c) +
           ", which is no kind of bitmap";

  std::size_t after = kBmpFileHeaderSize + hs;
  if (c == kBiBitFields || c == kBiAlphaBitFields) {
    l->hasMasks = true;
    const std::size_t count = c == kBiAlphaBitFields ? 4 : 3;
    // After a 40-byte header the masks follow it; longer headers hold them.
    std::size_t available = hs;
    if (hs == kBmpInfoHeaderSize) {
      if (size < after + 4 * count) return "its colour masks end early";
      available = hs + 4 * count;
      after += 4 * count;
    } else if (hs < kBmpV2HeaderSize) {
      return "bitfields without colour masks";
    }
    const BmpMasks masks = BmpBitFieldMasks(info, available);
    l->masks[0] = masks.red;
    l->masks[1] = masks.green;
    l->masks[2] = masks.blue;
    l->masks[3] = masks.alpha;
  }
  if (b <= 8) {
    const std::size_t most = std::size_t{1} << b;
    if (l->colours == 0 || l->colours > most) l->colours = most;
    l->paletteAt = after;
    // Some writers give fewer entries than the bits allow; the pixel data's
    // offset says how many there are room for.
    if (l->pixelsAt > after && l->pixelsAt <= size)
      l->colours = std::min(l->colours, (l->pixelsAt - after) / l->paletteEntry);
    if (l->colours == 0 || size - after < l->colours * l->paletteEntry)
      return "its palette ends early";
  }
  const std::size_t headersEnd = l->bits <= 8 ? after + l->colours * l->paletteEntry : after;
  if (l->pixelsAt < headersEnd) return "its pixel data start inside its headers";
  if (l->pixelsAt > size) return "its pixel data start beyond the end of the file";
  return {};
}

using Palette = std::vector<std::array<std::uint8_t, 3>>;

Palette ReadPalette(const std::uint8_t* data, const Layout& l) {
  Palette palette(std::size_t{1} << l.bits);  // indexes beyond the entries given are black
  for (std::size_t i = 0; i < l.colours; ++i) {
    const std::uint8_t* e = data + l.paletteAt + i * l.paletteEntry;
    palette[i] = {e[2], e[1], e[0]};
  }
  return palette;
}

void RowFromPalette(const std::uint8_t* src, int bits, const Palette& palette, std::uint8_t* out,
                    long long width) {
  const int perByte = 8 / bits;
  const unsigned mask = (1u << bits) - 1;
  for (long long x = 0; x < width; ++x, out += 3) {
    const int shift = 8 - bits * (1 + static_cast<int>(x % perByte));
    const unsigned index = (src[x / perByte] >> shift) & mask;
    std::memcpy(out, palette[index].data(), 3);
  }
}

// Uncompressed rows, handed on top first whichever way the file stores
// them; the data must hold every row.
std::string ReadRows(const std::uint8_t* data, std::size_t size, const Layout& l, RowOutput& rows) {
  const std::size_t stride = ((static_cast<std::size_t>(l.width) * l.bits + 31) / 32) * 4;
  const std::size_t lastRow = (static_cast<std::size_t>(l.width) * l.bits + 7) / 8;
  const std::size_t have = size - l.pixelsAt;
  const std::size_t need = stride * static_cast<std::size_t>(l.height - 1) + lastRow;
  if (have < need) {
    const std::size_t rows = have / stride;
    return "its pixel data end after " + std::to_string(rows) + " of " + std::to_string(l.height) +
           " rows";
  }
  Channel ch[4];
  if (l.bits == 16 || l.bits == 32) {
    std::uint32_t masks[4] = {l.masks[0], l.masks[1], l.masks[2], l.masks[3]};
    if (!l.hasMasks) {
      if (l.bits == 16) {
        masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
      } else {
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
      }
      masks[3] = 0;
    }
    for (int i = 0; i < 4; ++i)
      if (!MakeChannel(masks[i], &ch[i])) return "its colour masks are not runs of bits";
  }
  const Palette palette = l.bits <= 8 ? ReadPalette(data, l) : Palette{};
  const int channels = l.hasMasks && l.masks[3] != 0 ? 4 : 3;
  for (long long y = 0; y < l.height; ++y) {
    const long long r = l.topDown ? y : l.height - 1 - y;  // the row in the file
    const std::uint8_t* src = data + l.pixelsAt + static_cast<std::size_t>(r) * stride;
    std::uint8_t* out = rows.Next();
    if (l.bits <= 8) {
      RowFromPalette(src, l.bits, palette, out, l.width);
    } else if (l.bits == 24) {
      for (long long x = 0; x < l.width; ++x, out += 3) {
        out[0] = src[3 * x + 2], out[1] = src[3 * x + 1], out[2] = src[3 * x];
      }
    } else {
      const int bytes = l.bits / 8;
      for (long long x = 0; x < l.width; ++x, out += channels) {
        const std::uint8_t* p = src + bytes * x;
        const std::uint32_t pixel = bytes == 2 ? LoadLE16(p) : LoadLE32(p);
        out[0] = ch[0].Value(pixel, 0);
        out[1] = ch[1].Value(pixel, 0);
        out[2] = ch[2].Value(pixel, 0);
        if (channels == 4) out[3] = ch[3].Value(pixel, 255);
      }
    }
    rows.Put();
  }
  return {};
}

// RLE8 and RLE4, handed on row by row in the file's order (bottom first).
// Pixels the runs skip keep palette entry 0; runs beyond the right edge are
// cut off; reading stops at the end-of-bitmap code or where the last row is
// full, whatever follows.
std::string ReadRuns(const std::uint8_t* data, std::size_t size, const Layout& l, RowOutput& rows) {
  const Palette palette = ReadPalette(data, l);
  const bool four = l.compression == kBiRle4;
  const std::uint8_t* p = data + l.pixelsAt;
  const std::uint8_t* end = data + size;
  long long x = 0, r = 0;  // r: the file row being drawn
  std::uint8_t* row = rows.Next();
  auto blank = [&] {
    for (long long i = 0; i < l.width; ++i) std::memcpy(row + 3 * i, palette[0].data(), 3);
  };
  blank();
  // The rows before file row `to` are done: handed on, each next one blank.
  auto finish = [&](long long to) {
    while (r < to && r < l.height) {
      rows.Put();
      if (++r < l.height) {
        row = rows.Next();
        blank();
      }
    }
  };
  auto put = [&](unsigned index) {
    if (x < l.width) std::memcpy(row + 3 * x, palette[index].data(), 3);
    ++x;
  };
  auto full = [&] { return r >= l.height || (r == l.height - 1 && x >= l.width); };
  while (!full()) {
    if (end - p < 2) return "its run-length data end before the picture is full";
    const unsigned count = p[0], value = p[1];
    p += 2;
    if (count > 0) {
      // Only the pixels inside the row are drawn; x jumps over the rest.
      const long long drawn = std::min<long long>(count, std::max<long long>(0, l.width - x));
      for (long long i = 0; i < drawn; ++i) put(four ? (i % 2 ? value & 0x0F : value >> 4) : value);
      x += count - drawn;
    } else if (value == 0) {  // end of line
      finish(r + 1);
      x = 0;
    } else if (value == 1) {  // end of bitmap
      break;
    } else if (value == 2) {  // delta
      if (end - p < 2) return "its run-length data end before the picture is full";
      finish(r + p[1]);
      x += p[0];
      p += 2;
    } else {  // absolute: value pixels, padded to an even number of bytes
      const std::size_t bytes = four ? (value + 1) / 2 : value;
      const std::size_t padded = (bytes + 1) & ~std::size_t{1};
      if (static_cast<std::size_t>(end - p) < bytes)
        return "its run-length data end before the picture is full";
      const long long drawn = std::min<long long>(value, std::max<long long>(0, l.width - x));
      for (long long i = 0; i < drawn; ++i)
        put(four ? (i % 2 ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
      x += value - drawn;
      p += std::min(padded, static_cast<std::size_t>(end - p));
    }
  }
  finish(l.height);
  return {};
}

}  // namespace

Decoded DecodeBitmap(const std::uint8_t* data, std::size_t size, const DecodeRequest& request) {
  Layout l;
  std::string wrong = ReadLayout(data, size, &l);
  if (!wrong.empty()) return Damaged(wrong);
  std::string tooLarge = CheckPictureSize(l.width, l.height, 4, request.limits);
  if (!tooLarge.empty()) return Refusal(PictureError::kTooLarge, tooLarge);

  Decoded result;
  RowOutput rows(request, &result.picture);
  RowsShape shape;
  shape.width = shape.fullWidth = static_cast<int>(l.width);
  shape.height = shape.fullHeight = static_cast<int>(l.height);
  shape.channels = l.hasMasks && l.masks[3] != 0 ? 4 : 3;
  const bool runs = l.compression == kBiRle8 || l.compression == kBiRle4;
  shape.bottomUp = runs && !l.topDown;
  // Uncompressed data must all be there: judged before the pixels' memory is taken.
  if (!runs) {
    const std::size_t stride = ((static_cast<std::size_t>(l.width) * l.bits + 31) / 32) * 4;
    if ((size - l.pixelsAt) / stride + 1 < static_cast<std::size_t>(l.height))
      return Damaged("its pixel data end after " + std::to_string((size - l.pixelsAt) / stride) +
                     " of " + std::to_string(l.height) + " rows");
  }
  if (!rows.Begin(shape)) return Refusal(PictureError::kOutOfMemory, "Out of memory.");
  if (runs) {
    wrong = ReadRuns(data, size, l, rows);
  } else {
    wrong = ReadRows(data, size, l, rows);
  }
  if (!wrong.empty()) return Damaged(wrong);
  return result;
}

namespace {

bool RecogniseBitmap(const std::uint8_t* data, std::size_t size) {
  return size >= 2 && LoadLE16(data) == kBmpSignature;
}

}  // namespace

const PictureDecoder kBitmapDecoder = {PictureFormat::kBitmap, "BMP", "bmp dib", RecogniseBitmap,
                                       DecodeBitmap};

}  // namespace kestrum
