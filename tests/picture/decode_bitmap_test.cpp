// Our bitmap reader against bitmaps of every kind written here, byte by byte:
// each must give the pixels it was written from. And the refusals: pixel
// data that end early, headers alone; and run-length data that go on past a
// full picture, read no further than where it is full.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "base/little_endian.h"
#include "picture/decode.h"
#include "picture/decoders.h"
#include "tests/support/fenced_bytes.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using test::Bytes;

// A picture of few colours (so that it fits any palette of 16 or more),
// different in every row and column near the corners.
std::array<std::uint8_t, 3> Colour(int x, int y) {
  const int i = (x * 3 + y * 5) % 16;
  return {static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 9),
          static_cast<std::uint8_t>((i * 37) & 0xFF)};
}

struct Kind {
  const char* name;
  std::uint32_t headerSize;  // 12: OS/2 1.x; 64: OS/2 2.x; 40, 108, 124: Windows
  int bits;                  // 8: a 16-colour palette in 8 bits; 4; 24
  bool topDown;
};

// The bitmap of Colour over width x height, written as the kind says.
Bytes Write(const Kind& kind, int width, int height) {
  const bool os2v1 = kind.headerSize == 12;
  const std::size_t entry = os2v1 ? 3 : 4;
  const std::size_t colours = kind.bits <= 8 ? 16 : 0;
  const std::size_t offBits = 14 + kind.headerSize + colours * entry;
  const std::size_t stride = ((static_cast<std::size_t>(width) * kind.bits + 31) / 32) * 4;
  Bytes file(offBits + stride * height, 0);
  file[0] = 'B', file[1] = 'M';
  StoreLE32(&file[2], static_cast<std::uint32_t>(file.size()));
  StoreLE32(&file[10], static_cast<std::uint32_t>(offBits));
  std::uint8_t* info = &file[14];
  StoreLE32(info, kind.headerSize);
  if (os2v1) {
    StoreLE16(info + 4, static_cast<std::uint16_t>(width));
    StoreLE16(info + 6, static_cast<std::uint16_t>(height));
    StoreLE16(info + 8, 1);
    StoreLE16(info + 10, static_cast<std::uint16_t>(kind.bits));
  } else {
    StoreLE32(info + 4, static_cast<std::uint32_t>(width));
    StoreLE32(info + 8, static_cast<std::uint32_t>(kind.topDown ? -height : height));
    StoreLE16(info + 12, 1);
    StoreLE16(info + 14, static_cast<std::uint16_t>(kind.bits));
    StoreLE32(info + 32, static_cast<std::uint32_t>(colours));
  }
  // Palette entry i is Colour's colour i (blue, green, red, [0]).
  for (std::size_t i = 0; i < colours; ++i) {
    const int k = static_cast<int>(i);
    const std::array<std::uint8_t, 3> c = {static_cast<std::uint8_t>(k * 16),
                                           static_cast<std::uint8_t>(255 - k * 9),
                                           static_cast<std::uint8_t>((k * 37) & 0xFF)};
    std::uint8_t* e = &file[14 + kind.headerSize + i * entry];
    e[0] = c[2], e[1] = c[1], e[2] = c[0];
  }
  for (int y = 0; y < height; ++y) {
    const int fileRow = kind.topDown ? y : height - 1 - y;
    std::uint8_t* row = &file[offBits + stride * fileRow];
    for (int x = 0; x < width; ++x) {
      const std::array<std::uint8_t, 3> c = Colour(x, y);
      const int index = (x * 3 + y * 5) % 16;
      if (kind.bits == 24) {
        row[3 * x] = c[2], row[3 * x + 1] = c[1], row[3 * x + 2] = c[0];
      } else if (kind.bits == 8) {
        row[x] = static_cast<std::uint8_t>(index);
      } else {
        row[x / 2] |= static_cast<std::uint8_t>(x % 2 ? index : index << 4);
      }
    }
  }
  return file;
}

Decoded Decode(const Bytes& file) {
  return DecodeBitmap(file.data(), file.size(), DecodeRequest{});
}

TEST(DecodeBitmapTest, EveryKindGivesThePixelsItWasWrittenFrom) {
  const Kind kinds[] = {
      {"24 bits, bottom-up", 40, 24, false}, {"24 bits, top-down", 40, 24, true},
      {"8 bits, bottom-up", 40, 8, false},   {"8 bits, top-down", 40, 8, true},
      {"4 bits, top-down", 40, 4, true},     {"OS/2 2.x, 8 bits", 64, 8, false},
      {"OS/2 2.x, 24 bits", 64, 24, true},   {"OS/2 1.x, 8 bits", 12, 8, false},
      {"OS/2 1.x, 24 bits", 12, 24, false},  {"V4, 24 bits", 108, 24, false},
      {"V5, 4 bits", 124, 4, true},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    const int width = 37, height = 11;  // rows of every padding
    const Decoded decoded = Decode(Write(kind, width, height));
    ASSERT_EQ(decoded.error, PictureError::kNone) << decoded.detail;
    ASSERT_EQ(decoded.picture.width, width);
    ASSERT_EQ(decoded.picture.height, height);
    ASSERT_EQ(decoded.picture.channels, 3);
    int wrong = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const std::uint8_t* p = &decoded.picture.pixels[(y * width + x) * 3];
        const std::array<std::uint8_t, 3> c = Colour(x, y);
        wrong += p[0] != c[0] || p[1] != c[1] || p[2] != c[2];
      }
    EXPECT_EQ(wrong, 0);
  }
}

// 16-bit 5-6-5 bit fields, and 32 bits with an alpha mask in a V5 header:
// each channel scaled from its own width to 8 bits, rounded.
TEST(DecodeBitmapTest, BitFieldsAreScaledFromTheirOwnWidth) {
  for (const bool sixteen : {true, false}) {
    SCOPED_TRACE(sixteen ? "16 bits" : "32 bits");
    const std::uint32_t headerSize = sixteen ? 40 : 124;
    const std::uint32_t masksAt = sixteen ? 14 + 40 : 14 + 40;
    const int width = 64, bytes = sixteen ? 2 : 4;
    const std::size_t offBits = 14 + headerSize + (sixteen ? 12 : 0);
    Bytes file(offBits + static_cast<std::size_t>(width) * bytes, 0);
    file[0] = 'B', file[1] = 'M';
    StoreLE32(&file[10], static_cast<std::uint32_t>(offBits));
    StoreLE32(&file[14], headerSize);
    StoreLE32(&file[18], width);
    StoreLE32(&file[22], 1);
    StoreLE16(&file[26], 1);
    StoreLE16(&file[28], static_cast<std::uint16_t>(bytes * 8));
    StoreLE32(&file[30], 3);  // bit fields
    const std::uint32_t masks[4] = {sixteen ? 0xF800u : 0x00FF0000u, sixteen ? 0x07E0u : 0xFF00u,
                                    sixteen ? 0x001Fu : 0xFFu, sixteen ? 0u : 0xFF000000u};
    for (int i = 0; i < (sixteen ? 3 : 4); ++i) StoreLE32(&file[masksAt + 4 * i], masks[i]);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = sixteen ? ((x & 31u) << 11) | ((x & 63u) << 5) | (31u - (x & 31u))
                                      : (std::uint32_t(x * 4) << 24) | (std::uint32_t(x) << 16) |
                                            (std::uint32_t(255 - x) << 8) | std::uint32_t(x * 2);
      if (sixteen)
        StoreLE16(&file[offBits + 2 * x], static_cast<std::uint16_t>(v));
      else
        StoreLE32(&file[offBits + 4 * x], v);
    }
    const Decoded decoded = Decode(file);
    ASSERT_EQ(decoded.error, PictureError::kNone) << decoded.detail;
    ASSERT_EQ(decoded.picture.channels, sixteen ? 3 : 4);
    auto scaled = [](unsigned v, unsigned max) { return (v * 255 + max / 2) / max; };
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* p = &decoded.picture.pixels[x * decoded.picture.channels];
      if (sixteen) {
        EXPECT_EQ(p[0], scaled(x & 31u, 31)) << x;
        EXPECT_EQ(p[1], scaled(x & 63u, 63)) << x;
        EXPECT_EQ(p[2], scaled(31u - (x & 31u), 31)) << x;
      } else {
        EXPECT_EQ(p[0], x) << x;
        EXPECT_EQ(p[1], 255 - x) << x;
        EXPECT_EQ(p[2], x * 2) << x;
        EXPECT_EQ(p[3], (x * 4) & 0xFF) << x;
      }
    }
  }
}

TEST(DecodeBitmapTest, PixelDataThatEndEarlyAreRefused) {
  const Bytes whole = Write({"24 bits", 40, 24, false}, 320, 256);
  const Bytes rle = [] {
    Bytes f = Write({"8 bits", 40, 8, false}, 4, 4);
    StoreLE32(&f[30], 1);                   // RLE8
    f.resize(LoadLE32(&f[10]));             // the runs start here:
    f.insert(f.end(), {4, 1, 0, 0, 4, 2});  // two of four rows, then nothing
    return f;
  }();
  struct Case {
    const char* name;
    Bytes file;
    const char* says;
  };
  const Case cases[] = {
      {"cut in half", Bytes(whole.begin(), whole.begin() + whole.size() / 2), "of 256 rows"},
      {"headers only", Bytes(whole.begin(), whole.begin() + 54), "0 of 256 rows"},
      {"a file header alone", Bytes(whole.begin(), whole.begin() + 14), "headers end early"},
      {"one byte short", Bytes(whole.begin(), whole.end() - 1), "255 of 256 rows"},
      {"runs that stop", rle, "run-length data end before the picture is full"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = Decode(c.file);
    EXPECT_EQ(decoded.error, PictureError::kCorrupt);
    EXPECT_NE(decoded.detail.find(c.says), std::string::npos) << decoded.detail;
    EXPECT_TRUE(decoded.picture.pixels.empty());
  }
  EXPECT_EQ(Decode(whole).error, PictureError::kNone);
}

// A megabyte of runs after a 1 x 1 picture is full: none of it is read
// (the bytes after the first run are fenced off).
TEST(DecodeBitmapTest, RunsStopWhereThePictureIsFull) {
  Bytes file = Write({"8 bits", 40, 8, false}, 1, 1);
  StoreLE32(&file[30], 1);  // RLE8
  file.resize(LoadLE32(&file[10]));
  const std::size_t full = file.size() + 2;  // after the first run
  for (std::size_t i = 0; i < std::size_t{512} << 10; ++i) file.insert(file.end(), {255, 3});
  const test::FencedBytes fenced(file, full, file.size());
  ASSERT_EQ(fenced.fenced(), file.size() - full);
  const Decoded decoded = DecodeBitmap(fenced.data(), fenced.size(), DecodeRequest{});
  ASSERT_EQ(decoded.error, PictureError::kNone) << decoded.detail;
  ASSERT_EQ(decoded.picture.pixels.size(), 3u);
  EXPECT_EQ(decoded.picture.pixels[0], 3 * 16);  // palette entry 3
}

}  // namespace
}  // namespace kestrum
