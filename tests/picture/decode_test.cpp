// Pictures into the planar image: the limits judged from the header before
// decoding, damaged files, alpha over the background, each fit's placement
// and pixels, and the planes through the bitmap conversion's own table.
#include "picture/decode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "bitmap/bmp_conversion.h"
#include "bitmap/bmp_reader.h"
#include "picture/fit.h"
#include "picture/planes.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/picture_fixture.h"

namespace kestrum {
namespace {

using test::Bytes;
using test::Encode;
using test::Encoding;
using test::MakeRgba;
using test::Rgba;

Decoded Decode(const Bytes& file, Rgb background = {}, const PictureLimits& limits = {}) {
  DecodeRequest request;
  request.limits = limits;
  return DecodePicture(file.data(), file.size(), background, request);
}

const std::uint8_t* PixelAt(const Picture& picture, int x, int y) {
  return &picture.pixels[(static_cast<std::size_t>(y) * picture.width + x) * 3];
}

// Alpha over the background, worked out in floating point.
std::uint8_t Over(int c, int alpha, int background) {
  return static_cast<std::uint8_t>(std::lround((c * alpha + background * (255 - alpha)) / 255.0));
}

// The row compositing, four pixels at a time where the processor allows, gives
// Composite's byte for every colour and alpha over backgrounds at both ends
// and between, in place or into another buffer, at every length of tail.
TEST(PictureTest, CompositeRowMatchesCompositeOnEveryColourAndAlpha) {
  Bytes rgba;
  for (int alpha = 0; alpha < 256; ++alpha)
    for (int c = 0; c < 256; ++c)
      rgba.insert(rgba.end(),
                  {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(255 - c),
                   static_cast<std::uint8_t>(c * 7 + alpha), static_cast<std::uint8_t>(alpha)});
  for (const Rgb background : {Rgb{0, 0, 0}, Rgb{255, 255, 255}, Rgb{0x10, 0x80, 0xF7}}) {
    for (const std::size_t n : {std::size_t{65536}, std::size_t{65534}, std::size_t{65533},
                                std::size_t{3}, std::size_t{1}, std::size_t{0}}) {
      SCOPED_TRACE(n);
      const std::uint8_t bg[3] = {background.red, background.green, background.blue};
      Bytes apart(3 * n + 1, 0xA5);
      Bytes inPlace(rgba.begin(), rgba.begin() + static_cast<std::ptrdiff_t>(4 * n));
      CompositeRow(rgba.data(), n, background, apart.data());
      CompositeRow(inPlace.data(), n, background, inPlace.data());
      int wrong = 0;
      for (std::size_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
          const std::uint8_t want = Composite(rgba[4 * i + k], rgba[4 * i + 3], bg[k]);
          wrong += apart[3 * i + k] != want || inPlace[3 * i + k] != want;
        }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(apart[3 * n], 0xA5) << "written past the row";
    }
  }
}

TEST(PictureTest, AlphaIsCompositedOverTheBackgroundInEveryLosslessFormat) {
  const Rgb background{0x10, 0x80, 0xF0};
  // Every alpha, with colours that differ in every channel and every column.
  auto colour = [](int x, int y) {
    return Rgba{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(255 - x),
                static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y)};
  };
  const Bytes rgba = MakeRgba(256, 256, colour);
  for (Encoding encoding : {Encoding::kPng, Encoding::kBmp}) {
    SCOPED_TRACE(static_cast<int>(encoding));
    const Decoded decoded = Decode(Encode(encoding, 256, 256, rgba), background);
    ASSERT_EQ(decoded.error, PictureError::kNone) << decoded.detail;
    ASSERT_EQ(decoded.picture.width, 256);
    ASSERT_EQ(decoded.picture.height, 256);
    int wrong = 0;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const Rgba c = colour(x, y);
        const std::uint8_t* got = PixelAt(decoded.picture, x, y);
        wrong += got[0] != Over(c.r, c.a, background.red) ||
                 got[1] != Over(c.g, c.a, background.green) ||
                 got[2] != Over(c.b, c.a, background.blue);
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(PictureTest, SizeLimitsAreJudgedFromTheHeaderBeforeDecoding) {
  struct Case {
    std::uint32_t width, height;
    bool sixteenBit;
    PictureError error;
    const char* says;
  };
  const Case cases[] = {
      {16385, 1, false, PictureError::kTooLarge, "16385 x 1 pixels; at most 16384 x 16384"},
      {1, 20000, false, PictureError::kTooLarge, "1 x 20000 pixels; at most 16384 x 16384"},
      // So large that the decoder itself refuses the header.
      {20000, 20000, false, PictureError::kTooLarge, "20000 x 20000 pixels; at most 16384 x 16384"},
      {10000, 10000, false, PictureError::kTooLarge, "would take 382 MiB decoded; at most 256 MiB"},
      {8192, 8192, true, PictureError::kTooLarge, "would take 512 MiB decoded"},
      // Exactly 256 MiB passes the limits; the missing pixel data then fail.
      {16384, 4096, false, PictureError::kCorrupt, "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const Decoded decoded = Decode(test::PngHeaderOnly(c.width, c.height, c.sixteenBit));
    EXPECT_EQ(decoded.error, c.error);
    EXPECT_NE(decoded.detail.find(c.says), std::string::npos) << decoded.detail;
    EXPECT_TRUE(decoded.picture.pixels.empty());
  }
}

TEST(PictureTest, DamagedAndUnknownFilesAreRefused) {
  const Bytes png = Encode(Encoding::kPng, 64, 48, MakeRgba(64, 48, [](int x, int y) {
                             return Rgba{static_cast<std::uint8_t>(x * y), 1, 2, 255};
                           }));
  Bytes truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
  Bytes flipped = png;
  for (std::size_t i = 60; i < flipped.size() - 20; i += 7) flipped[i] ^= 0x5A;
  const Bytes text = {'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '\n'};
  // The start of a JPEG whose Huffman table declares 510 codes, more than a
  // table holds: the marker, the length, class and number, 16 counts.
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
  jpeg.insert(jpeg.end(), 14, 0);
  jpeg.insert(jpeg.end(), {255, 255});
  jpeg.insert(jpeg.end(), 510, 1);
  struct Case {
    const char* name;
    Bytes file;
    PictureError error;
  };
  const Case cases[] = {
      {"truncated PNG", truncated, PictureError::kCorrupt},
      {"scrambled PNG data", flipped, PictureError::kCorrupt},
      {"JPEG Huffman table too large", jpeg, PictureError::kCorrupt},
      {"text", text, PictureError::kUnknownFormat},
      {"empty", Bytes{}, PictureError::kUnknownFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = Decode(c.file);
    EXPECT_EQ(decoded.error, c.error) << decoded.detail;
    EXPECT_FALSE(decoded.detail.empty());
  }
  // libjpeg names the table, on every platform.
  const std::string says = Decode(jpeg).detail;
  EXPECT_NE(says.find("Huffman table"), std::string::npos) << says;
  EXPECT_EQ(Decode(png).error, PictureError::kNone);
}

// Run-length bitmaps, which the decoder does not read itself: a 4 x 3 RLE4
// bitmap with a run, a line end, a literal run, a delta and the bitmap's end,
// and the same pixels as RLE8. Palette entry i is red 30 i, green 20 i, blue 10 i.
TEST(PictureTest, RunLengthBitmapsAreExpanded) {
  struct Case {
    int bits;
    std::uint32_t compression;
    Bytes runs;
  };
  const Case cases[] = {
      // Stored row 0 (the bottom): 1 2 1 2, line end. Row 1: 3 4 5 as they are
      // (padded), then a delta of one row down; row 2 is entry 0 but for 7 at its end.
      {4, 2, {4, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 2, 0, 1, 1, 0x77, 0, 1}},
      {8, 1, {1, 1, 1, 2, 1, 1, 1, 2, 0, 0, 0, 3, 3, 4, 5, 0, 0, 2, 0, 1, 1, 7, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const std::uint32_t colours = 16, offBits = 54 + 4 * colours;
    Bytes file(offBits, 0);
    file[0] = 'B';
    file[1] = 'M';
    StoreLE32(&file[10], offBits);
    StoreLE32(&file[14], 40);
    StoreLE32(&file[18], 4);
    StoreLE32(&file[22], 3);
    StoreLE16(&file[26], 1);
    StoreLE16(&file[28], static_cast<std::uint16_t>(c.bits));
    StoreLE32(&file[30], c.compression);
    StoreLE32(&file[46], colours);
    for (std::uint32_t i = 0; i < colours; ++i) {
      file[54 + 4 * i] = static_cast<std::uint8_t>(10 * i);
      file[55 + 4 * i] = static_cast<std::uint8_t>(20 * i);
      file[56 + 4 * i] = static_cast<std::uint8_t>(30 * i);
    }
    file.insert(file.end(), c.runs.begin(), c.runs.end());
    StoreLE32(&file[2], static_cast<std::uint32_t>(file.size()));

    const Decoded decoded = Decode(file);
    ASSERT_EQ(decoded.error, PictureError::kNone) << decoded.detail;
    ASSERT_EQ(decoded.picture.width, 4);
    ASSERT_EQ(decoded.picture.height, 3);
    const int expected[3][4] = {{0, 0, 0, 7}, {3, 4, 5, 0}, {1, 2, 1, 2}};  // top row first
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 4; ++x) {
        const std::uint8_t* p = PixelAt(decoded.picture, x, y);
        const int i = expected[y][x];
        EXPECT_EQ((std::array<int, 3>{p[0], p[1], p[2]}),
                  (std::array<int, 3>{30 * i, 20 * i, 10 * i}))
            << "at " << x << "," << y;
      }
  }
}

// The planes come from the same table as the bitmap conversion's: a picture
// decoded from a 24-bit bitmap gives the conversion's bytes exactly.
TEST(PictureTest, PlanesAreTheBitmapConversionsBytes) {
  test::TempDir dir;
  const Bytes bitmap = test::MakeBitmapFile();
  test::WriteFileBytes(dir.File("in.bmp"), bitmap);
  auto converted = std::make_unique<PlanarImage>();
  BmpFileHeader fileHeader{};
  BmpInfoHeader infoHeader{};
  ASSERT_EQ(ConvertBitmap(PlatformFileSystem(), dir.File("in.bmp"), *converted, fileHeader,
                          infoHeader, [] {})
                .outcome,
            BmpOutcome::kConverted);

  const Decoded decoded = Decode(bitmap);
  ASSERT_EQ(decoded.error, PictureError::kNone) << decoded.detail;
  auto planes = std::make_unique<PlanarImage>();
  planes->fill(0);
  PictureToPlanes(decoded.picture, *planes);
  EXPECT_TRUE(*planes == *converted);

  const Picture back = PlanesToPicture(*planes);
  EXPECT_EQ(back.pixels, decoded.picture.pixels);
}

TEST(PictureFitTest, PlacementKeepsTheAspectRatio) {
  struct Case {
    int width, height;
    PictureFit fit;
    FitPlacement place;
  };
  const Case cases[] = {
      {640, 256, PictureFit::kContain, {0, 64, 320, 128}},
      {256, 512, PictureFit::kContain, {96, 0, 128, 256}},
      {400, 320, PictureFit::kContain, {0, 0, 320, 256}},  // 5:4 already
      {16384, 1, PictureFit::kContain, {0, 127, 320, 1}},  // never less than a line
      {640, 256, PictureFit::kCover, {0, 0, 320, 256, 0.25f, 0, 0.75f, 1}},
      {256, 512, PictureFit::kCover, {0, 0, 320, 256, 0, 0.3f, 1, 0.7f}},
      {640, 256, PictureFit::kStretch, {0, 0, 320, 256}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const FitPlacement got = PlaceForFit(c.width, c.height, c.fit);
    EXPECT_EQ(got.left, c.place.left);
    EXPECT_EQ(got.top, c.place.top);
    EXPECT_EQ(got.width, c.place.width);
    EXPECT_EQ(got.height, c.place.height);
    EXPECT_NEAR(got.s0, c.place.s0, 1e-6);
    EXPECT_NEAR(got.t0, c.place.t0, 1e-6);
    EXPECT_NEAR(got.s1, c.place.s1, 1e-6);
    EXPECT_NEAR(got.t1, c.place.t1, 1e-6);
  }
}

// A 640 x 256 picture: red bands 120 wide at both ends, green in between,
// and a blue top half in the green; its corners and the background are known.
TEST(PictureFitTest, EachFitGivesTheCornersAndBackgroundItShould) {
  Picture picture;
  picture.width = 640;
  picture.height = 256;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 640; ++x) {
      const bool outer = x < 120 || x >= 520;
      const bool top = y < 128;
      picture.pixels.insert(
          picture.pixels.end(),
          {static_cast<std::uint8_t>(outer ? 200 : 0), static_cast<std::uint8_t>(outer ? 0 : 180),
           static_cast<std::uint8_t>(!outer && top ? 220 : 0)});
    }
  const Rgb background{1, 2, 3};
  const std::array<std::uint8_t, 3> red = {200, 0, 0}, blue = {0, 180, 220}, green = {0, 180, 0},
                                    bg = {1, 2, 3};
  struct Probe {
    int x, y;
    std::array<std::uint8_t, 3> colour;
  };
  struct Case {
    PictureFit fit;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {PictureFit::kStretch, {{0, 0, red}, {319, 255, red}, {160, 10, blue}, {160, 250, green}}},
      {PictureFit::kContain,
       {{0, 0, bg},
        {319, 63, bg},
        {0, 192, bg},
        {319, 255, bg},
        {0, 64, red},
        {319, 191, red},
        {160, 70, blue},
        {160, 185, green}}},
      // Cover shows the middle half, 40 columns clear of the red: blue over green.
      {PictureFit::kCover, {{0, 0, blue}, {319, 0, blue}, {0, 255, green}, {319, 255, green}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.fit));
    Picture fitted;
    ASSERT_TRUE(FitPicture(picture, c.fit, background, &fitted));
    ASSERT_EQ(fitted.width, 320);
    ASSERT_EQ(fitted.height, 256);
    ASSERT_EQ(fitted.pixels.size(), 320u * 256u * 3u);
    for (const Probe& p : c.probes) {
      const std::uint8_t* got = PixelAt(fitted, p.x, p.y);
      EXPECT_EQ((std::array<std::uint8_t, 3>{got[0], got[1], got[2]}), p.colour)
          << "at " << p.x << ", " << p.y;
    }
  }
}

TEST(PictureFitTest, APictureOfTheRightSizeIsLeftAsItIs) {
  Picture picture;
  picture.width = 320;
  picture.height = 256;
  picture.pixels = test::Pattern(320 * 256 * 3);
  for (PictureFit fit :
       {PictureFit::kNone, PictureFit::kStretch, PictureFit::kContain, PictureFit::kCover}) {
    Picture fitted;
    ASSERT_TRUE(FitPicture(picture, fit, Rgb{9, 9, 9}, &fitted));
    EXPECT_EQ(fitted.pixels, picture.pixels);
  }
}

TEST(PictureFitTest, FitNamesAreTheThreeOnTheCommandLine) {
  PictureFit fit = PictureFit::kNone;
  EXPECT_TRUE(ParsePictureFit("contain", &fit));
  EXPECT_EQ(fit, PictureFit::kContain);
  EXPECT_TRUE(ParsePictureFit("cover", &fit));
  EXPECT_EQ(fit, PictureFit::kCover);
  EXPECT_TRUE(ParsePictureFit("stretch", &fit));
  EXPECT_EQ(fit, PictureFit::kStretch);
  EXPECT_FALSE(ParsePictureFit("Stretch", &fit));
  EXPECT_FALSE(ParsePictureFit("", &fit));
}

}  // namespace
}  // namespace kestrum
