// The PNG, JPEG, GIF and WebP decoders against files built in code: damaged files
// refused (a flipped bit, a cut, a bad table behind a fill byte, a scan
// naming an undefined table), sound files read whole (fill bytes, FF C4 in
// a comment, CMYK and YCCK, 16-bit samples), bombs refused before the work
// they ask for, and orientation applied as viewers apply it.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <webp/decode.h>

#include <algorithm>
#include <cstdio>  // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <cstring>

#include "picture/decode.h"
#include "picture/fit.h"
#include "tests/picture/hostile_files.h"
#include "tests/support/fenced_bytes.h"

namespace kestrum {
namespace {

using test::Bytes;

Decoded Decode(const Bytes& file, bool orient = true) {
  DecodeRequest request;
  request.orient = orient;
  return DecodePicture(file.data(), file.size(), Rgb{0, 0, 0}, request);
}

std::uint8_t Pattern(int x, int y, int c) {
  return static_cast<std::uint8_t>(c == 0 ? x * 4 : c == 1 ? y * 4 : (x * y) & 0xFF);
}

std::uint8_t PatternWithAlpha(int x, int y, int c) {
  return c == 3 ? static_cast<std::uint8_t>((x / 7 + y / 5) % 3 * 127) : Pattern(x, y, c);
}

// RGBA pixels in which every channel and alpha vary.
Bytes Rgba(int width, int height) {
  Bytes rgba;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      rgba.insert(rgba.end(), {Pattern(x, y, 0), Pattern(x, y, 1), Pattern(x, y, 2),
                               static_cast<std::uint8_t>(255 - (x * 37 + y * 11) % 256)});
  return rgba;
}

// RGBA pixels as the decoding gives them, over black.
Bytes OverBlack(const Bytes& rgba) {
  Bytes rgb;
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c) rgb.push_back(Composite(rgba[i + c], rgba[i + 3], 0));
  return rgb;
}

// Whether a marker segment starts at i: walking the segments from the start.
bool IsSegmentStart(const Bytes& jpeg, std::size_t i) {
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && at < i) at += 2 + (jpeg[at + 2] << 8 | jpeg[at + 3]);
  return at == i;
}

// Interlaced too: such a picture is checked on its bytes before it is decoded.
TEST(DecodeFormatsTest, AFlippedBitInAPngIsRefusedWhereverItIs) {
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced ? "interlaced" : "not interlaced");
    const Bytes png = test::StreamedPng(64, 48, 2, interlaced, Pattern);
    ASSERT_EQ(Decode(png).error, PictureError::kNone) << Decode(png).detail;
    const std::size_t idat = 8 + 25 + 8;  // the IDAT chunk's data
    int passed = 0;
    for (int i = 0; i < 20; ++i) {
      Bytes flipped = png;
      const std::size_t at = idat + (png.size() - idat - 24) * i / 20;
      flipped[at] ^= static_cast<std::uint8_t>(1 << (i % 8));
      const Decoded decoded = Decode(flipped);
      passed += decoded.error == PictureError::kNone;
      // zlib's checks or the chunk's CRC, whichever comes first.
      EXPECT_NE(decoded.detail.find("damaged"), std::string::npos) << at << ": " << decoded.detail;
    }
    EXPECT_EQ(passed, 0);
  }
}

// A filter type that does not exist, in the first row, a middle one and the
// last: refused, interlaced or not.
TEST(DecodeFormatsTest, AnUnknownRowFilterIsRefused) {
  for (const bool interlaced : {false, true}) {
    for (const int row : {0, 30, interlaced ? 89 : 47}) {  // 90 rows in the seven passes
      SCOPED_TRACE(std::string(interlaced ? "interlaced" : "not interlaced") + ", row " +
                   std::to_string(row));
      const Bytes png = test::StreamedPng(64, 48, 2, interlaced, Pattern, row);
      const Decoded decoded = Decode(png);
      EXPECT_EQ(decoded.error, PictureError::kCorrupt);
      EXPECT_NE(decoded.detail.find("damaged"), std::string::npos) << decoded.detail;
    }
  }
}

TEST(DecodeFormatsTest, CutFilesAreRefused) {
  const Bytes png = test::MakePng(64, 48, 8, 2, test::MakeRgb(64, 48, Pattern));
  const Bytes interlaced = test::StreamedPng(64, 48, 6, true, PatternWithAlpha);
  const Bytes jpeg = test::MakeJpeg(64, 48, test::MakeRgb(64, 48, Pattern), false);
  const Bytes progressive = test::MakeJpeg(64, 48, test::MakeRgb(64, 48, Pattern), true);
  const Bytes gif = test::MakeGif(200, 100, -1);
  const Bytes webp = test::MakeWebp(64, 48, Rgba(64, 48), false);
  const Bytes losslessWebp = test::MakeWebp(64, 48, Rgba(64, 48), true);
  const Bytes animatedWebp = test::MakeAnimatedWebp(64, 48, 8, 6, 30, 20, Rgba(30, 20));
  const Bytes tgaHeader = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 0, 48, 0, 24, 0};
  struct Case {
    const char* name;
    const Bytes& file;
  };
  for (const Case& c : {Case{"PNG", png}, Case{"interlaced PNG", interlaced}, Case{"JPEG", jpeg},
                        Case{"progressive JPEG", progressive}, Case{"GIF", gif}, Case{"WebP", webp},
                        Case{"lossless WebP", losslessWebp}, Case{"animated WebP", animatedWebp}}) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Decode(c.file).error, PictureError::kNone) << Decode(c.file).detail;
    // 24 bytes: a PNG's header up to its bit depth.
    for (const std::size_t keep :
         {c.file.size() / 2, c.file.size() - 12, std::size_t{40}, std::size_t{24}}) {
      const Decoded decoded = Decode(Bytes(c.file.begin(), c.file.begin() + keep));
      EXPECT_EQ(decoded.error, PictureError::kCorrupt) << keep << ": " << decoded.detail;
      EXPECT_FALSE(decoded.detail.empty());
    }
  }
  const Decoded tga = Decode(tgaHeader);
  EXPECT_EQ(tga.error, PictureError::kUnknownFormat);
  EXPECT_NE(tga.detail.find("TGA pictures are not read"), std::string::npos) << tga.detail;
}

TEST(DecodeFormatsTest, SixteenBitSamplesAreScaledWithRounding) {
  // Every 16-bit value once: 256 x 256 grey samples.
  Bytes samples;
  for (unsigned v = 0; v < 65536; ++v)
    samples.insert(samples.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
  const Decoded decoded = Decode(test::MakePng(256, 256, 16, 0, samples));
  ASSERT_EQ(decoded.error, PictureError::kNone) << decoded.detail;
  int wrong = 0;
  for (unsigned v = 0; v < 65536; ++v) {
    const unsigned expected = (v * 255 + 32767) / 65535;
    wrong += decoded.picture.pixels[3 * v] != expected;
  }
  EXPECT_EQ(wrong, 0);
}

TEST(DecodeFormatsTest, JpegMarkersAreFoundAsTheDecoderFindsThem) {
  const Bytes rgb = test::MakeRgb(64, 48, Pattern);
  const Bytes jpeg = test::MakeJpeg(64, 48, rgb, false);
  const Decoded plain = Decode(jpeg);
  ASSERT_EQ(plain.error, PictureError::kNone) << plain.detail;

  // Fill bytes before every marker after the start: the same picture.
  Bytes filled(jpeg.begin(), jpeg.begin() + 2);
  const std::size_t scan = test::FindMarker(jpeg, 0xDA);
  for (std::size_t i = 2; i < jpeg.size(); ++i) {
    // Each marker segment of the headers starts at an FF that is no data.
    if (i <= scan && jpeg[i] == 0xFF && (i == scan || jpeg[i + 1] != 0xFF) &&
        (i == 2 || jpeg[i - 1] != 0xFF) && IsSegmentStart(jpeg, i))
      filled.insert(filled.end(), {0xFF, 0xFF});
    filled.push_back(jpeg[i]);
  }
  ASSERT_GT(filled.size(), jpeg.size());
  const Decoded fromFilled = Decode(filled);
  ASSERT_EQ(fromFilled.error, PictureError::kNone) << fromFilled.detail;
  EXPECT_EQ(fromFilled.picture.pixels, plain.picture.pixels);

  // FF C4 inside a comment is no Huffman table: the same picture.
  Bytes comment = {0xFF, 0xFE, 0x00, 0x16, 0xFF, 0xC4, 0x00, 0x13, 0x00};
  comment.insert(comment.end(), 2 + 0x16 - comment.size(), 0xFF);
  const Decoded commented = Decode(test::InsertAfterStart(jpeg, comment));
  ASSERT_EQ(commented.error, PictureError::kNone) << commented.detail;
  EXPECT_EQ(commented.picture.pixels, plain.picture.pixels);

  // A Huffman table of 510 codes behind a fill byte: refused, and nothing
  // read or written out of bounds (the sanitizer build checks).
  Bytes table = {0xFF, 0xFF, 0xC4, 0x02, 0x11, 0x00};
  table.insert(table.end(), 14, 0);
  table.insert(table.end(), {255, 255});
  table.insert(table.end(), 510, 1);
  const Decoded bad = Decode(test::InsertAfterStart(jpeg, table));
  EXPECT_EQ(bad.error, PictureError::kCorrupt);
  EXPECT_NE(bad.detail.find("Huffman"), std::string::npos) << bad.detail;
}

// A progressive scan that names a Huffman table never defined: refused, in
// the same words however many pictures were decoded before it.
TEST(DecodeFormatsTest, AnUndefinedTableIsRefusedTheSameWayEveryTime) {
  const Bytes rgb = test::MakeRgb(64, 48, Pattern);
  Bytes jpeg = test::MakeJpeg(64, 48, rgb, true);
  // The first AC scan: its Ss (after the length, count, and one component
  // selector and tables) is above 0; that component's AC table becomes 3.
  std::size_t at = 0;
  for (std::size_t i = 0; i + 6 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA && jpeg[i + 4] == 1 && jpeg[i + 7] > 0) {
      at = i;
      break;
    }
  ASSERT_NE(at, 0u);
  jpeg[at + 6] = static_cast<std::uint8_t>((jpeg[at + 6] & 0xF0) | 3);
  const Decoded first = Decode(jpeg);
  EXPECT_EQ(first.error, PictureError::kCorrupt);
  EXPECT_NE(first.detail.find("Huffman table 0x03"), std::string::npos) << first.detail;
  for (int i = 0; i < 3; ++i) {
    const Bytes other = test::MakeJpeg(40 + i, 30, test::MakeRgb(40 + i, 30, Pattern), true);
    ASSERT_EQ(Decode(other).error, PictureError::kNone);
    const Decoded again = Decode(jpeg);
    EXPECT_EQ(again.error, first.error);
    EXPECT_EQ(again.detail, first.detail);
  }
}

TEST(DecodeFormatsTest, CmykAndYcckAreConvertedAsAdobeStoresThem) {
  // One flat colour of inks (cyan 40, magenta 100, yellow 160, black 30);
  // Adobe's files store each ink inverted.
  const std::uint8_t ink[4] = {40, 100, 160, 30};
  for (const J_COLOR_SPACE space : {JCS_CMYK, JCS_YCCK}) {
    SCOPED_TRACE(space == JCS_CMYK ? "CMYK" : "YCCK");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 32;
    cinfo.image_height = 16;
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, space);  // writes Adobe's marker
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<std::uint8_t> row(32 * 4);
    for (int x = 0; x < 32; ++x)
      for (int i = 0; i < 4; ++i) row[x * 4 + i] = static_cast<std::uint8_t>(255 - ink[i]);
    while (cinfo.next_scanline < 16) {
      JSAMPROW p = row.data();
      jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    const Bytes file(buffer, buffer + size);
    std::free(buffer);
    const Decoded decoded = Decode(file);
    ASSERT_EQ(decoded.error, PictureError::kNone) << decoded.detail;
    for (int c = 0; c < 3; ++c) {
      const int expected = (255 - ink[c]) * (255 - ink[3]) / 255;
      EXPECT_NEAR(decoded.picture.pixels[3 * 40 + c], expected, 3) << c;
    }
  }
}

TEST(DecodeFormatsTest, GifsFirstFrameWithItsTransparency) {
  const Decoded decoded = Decode(test::MakeGif(9, 5, 2));  // blue is transparent
  ASSERT_EQ(decoded.error, PictureError::kNone) << decoded.detail;
  const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 0}, {255, 255, 255}};
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 9; ++x) {
      const std::uint8_t* p = &decoded.picture.pixels[(y * 9 + x) * 3];
      const std::uint8_t* e = colours[(x + y) % 4];  // transparent over black
      EXPECT_TRUE(p[0] == e[0] && p[1] == e[1] && p[2] == e[2]) << x << "," << y;
    }
}

// The first frame at its place on the screen, the rest of the screen
// transparent, and a later frame that covers everything ignored.
TEST(DecodeFormatsTest, GifsFirstFrameAtItsPlaceOnTheScreen) {
  const Decoded decoded = Decode(test::MakeGif(9, 5, -1, 3, 2, 12, 8, true));
  ASSERT_EQ(decoded.error, PictureError::kNone) << decoded.detail;
  ASSERT_EQ(decoded.picture.width, 12);
  ASSERT_EQ(decoded.picture.height, 8);
  const std::uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  const std::uint8_t none[3] = {0, 0, 0};  // transparent over black
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool inFrame = x >= 3 && y >= 2 && y < 7;
      const std::uint8_t* p = &decoded.picture.pixels[(y * 12 + x) * 3];
      const std::uint8_t* e = inFrame ? colours[(x - 3 + y - 2) % 4] : none;
      EXPECT_TRUE(p[0] == e[0] && p[1] == e[1] && p[2] == e[2]) << x << "," << y;
    }
}

// Bombs are refused on their headers and chunk lengths, before the work they
// ask for: none of a PNG bomb's compressed data is read (fenced off here),
// and a progressive bomb is refused before libjpeg takes the memory of its
// coefficients (128 MiB; the decoder may take 4 MiB here).
TEST(DecodeFormatsTest, BombsAreRefusedBeforeTheirWork) {
  const std::size_t idat = 8 + 25 + 8;  // the IDAT chunk's data
  const Bytes png = test::PngBomb();
  struct Case {
    const char* name;
    Bytes file;
    const char* says;
    std::size_t fenceFrom, fenceTo;  // bytes never to be read
  };
  const Case cases[] = {
      {"PNG of 1 x 1 inflating to 2 GiB", png, "far longer than a picture of 1 x 1", idat,
       png.size() - 4 - 12},  // up to the chunk's CRC and IEND
      {"progressive JPEG, 2,000 empty scans", test::ProgressiveBomb(false),
       "more than 16 progressive scans", 0, 0},
      {"progressive JPEG, 64 sound scans", test::ProgressiveBomb(true),
       "more than 16 progressive scans", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::FencedBytes file(c.file, c.fenceFrom, c.fenceTo);
    EXPECT_GE(file.fenced() + test::PageSize(), c.fenceTo - c.fenceFrom);
    DecodeRequest request;
    request.limits.maxDecoderMemory = std::size_t{4} << 20;
    const Decoded decoded = DecodePicture(file.data(), file.size(), Rgb{0, 0, 0}, request);
    EXPECT_EQ(decoded.error, PictureError::kCorrupt);
    EXPECT_NE(decoded.detail.find(c.says), std::string::npos) << decoded.detail;
  }
}

// A bitmap of 8-bit indexes coded in runs (RLE8): on each row, runs of ten
// pixels of colours that shift from row to row, a delta that skips pixels
// on every fifth row, then the end of the line.
Bytes MakeRunBitmap(int width, int height) {
  Bytes runs;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; x += 10) {
      if (y % 5 == 0 && x == 20) {
        runs.insert(runs.end(), {0, 2, 10, 0});  // ten pixels on
        continue;
      }
      runs.insert(runs.end(), {static_cast<std::uint8_t>(std::min(10, width - x)),
                               static_cast<std::uint8_t>((x / 10 + y) % 4)});
    }
    runs.insert(runs.end(), {0, 0});
  }
  runs.insert(runs.end(), {0, 1});
  const std::uint8_t palette[4][4] = {
      {0, 0, 200, 0}, {0, 200, 0, 0}, {200, 0, 0, 0}, {90, 90, 90, 0}};
  Bytes file(54, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  file[0] = 'B', file[1] = 'M';
  put32(10, 54 + 16);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  file[26] = 1, file[28] = 8;
  put32(30, 1);  // RLE8
  put32(46, 4);  // colours
  for (const auto& entry : palette) file.insert(file.end(), entry, entry + 4);
  file.insert(file.end(), runs.begin(), runs.end());
  put32(2, static_cast<std::uint32_t>(file.size()));
  return file;
}

// Decoded straight into the fit, row by row, every format gives the bytes
// of its whole picture fitted; turned by an orientation, within a level.
TEST(DecodeFormatsTest, RowByRowIntoTheFitGivesTheWholePictureFitted) {
  const Bytes rgb = test::MakeRgb(700, 500, Pattern);
  const Bytes big = test::MakeRgb(1500, 1300, Pattern);
  struct Case {
    const char* name;
    Bytes file;
    int worst;  // the largest difference allowed
  };
  const Case cases[] = {
      {"PNG", test::StreamedPng(700, 500, 2, false, Pattern), 0},
      {"interlaced PNG with alpha", test::StreamedPng(700, 500, 6, true, PatternWithAlpha), 0},
      {"PNG turned", test::MakePng(700, 500, 8, 2, rgb, test::PngChunk("eXIf", test::ExifTiff(8))),
       1},
      {"baseline JPEG", test::MakeJpeg(700, 500, rgb, false), 0},
      {"progressive JPEG", test::MakeJpeg(700, 500, rgb, true), 0},
      {"JPEG at half its scale", test::MakeJpeg(1500, 1300, big, false), 0},
      {"JPEG turned",
       test::InsertAfterStart(test::MakeJpeg(700, 500, rgb, false), test::ExifSegment(6)), 1},
      {"GIF frame inside its screen", test::MakeGif(90, 50, 2, 30, 20, 200, 100), 0},
      {"GIF frame beyond its screen", test::MakeGif(90, 50, -1, 30, 20, 100, 60), 0},
      {"interlaced GIF", test::MakeGif(90, 57, 1, 5, 3, 100, 70, false, true), 0},
      // Coded bottom first: fitted upside down, then turned.
      {"RLE8 bitmap", MakeRunBitmap(93, 61), 1},
      {"WebP", test::MakeWebp(700, 500, Rgba(700, 500), true), 0},
      {"animated WebP", test::MakeAnimatedWebp(200, 150, 14, 8, 90, 60, Rgba(90, 60)), 0},
  };
  for (const Case& c : cases) {
    for (PictureFit fit : {PictureFit::kStretch, PictureFit::kContain, PictureFit::kCover}) {
      SCOPED_TRACE(std::string(c.name) + ", fit " + std::to_string(static_cast<int>(fit)));
      const Rgb background{10, 20, 30};
      DecodeRequest request;
      Decoded whole =
          DecodePicture(c.file.data(), c.file.size(), background, RequestForFit(fit, request));
      ASSERT_EQ(whole.error, PictureError::kNone) << whole.detail;
      Picture expected;
      ASSERT_TRUE(FitPicture(whole.picture, fit, background, &expected));
      const Decoded rows = DecodeFitted(c.file.data(), c.file.size(), fit, background, request);
      ASSERT_EQ(rows.error, PictureError::kNone) << rows.detail;
      ASSERT_EQ(rows.picture.pixels.size(), expected.pixels.size());
      int worst = 0;
      for (std::size_t i = 0; i < expected.pixels.size(); ++i)
        worst = std::max(worst, std::abs(rows.picture.pixels[i] - expected.pixels[i]));
      EXPECT_LE(worst, c.worst);
    }
  }
}

// Orientation 6 (a quarter turn clockwise) against the same pixels turned
// here: from a PNG's eXIf chunk exactly, and from a JPEG's EXIF block.
TEST(DecodeFormatsTest, OrientationSixIsAppliedAsViewersShowIt) {
  const int w = 40, h = 24;
  const Bytes rgb = test::MakeRgb(w, h, Pattern);
  Bytes turned;  // h wide, w high: shown pixel (x, y) is stored pixel (y, h - 1 - x)
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < h; ++x)
      for (int c = 0; c < 3; ++c) turned.push_back(Pattern(y, h - 1 - x, c));

  const Bytes png = test::MakePng(w, h, 8, 2, rgb, test::PngChunk("eXIf", test::ExifTiff(6)));
  const Decoded shown = Decode(png);
  ASSERT_EQ(shown.error, PictureError::kNone) << shown.detail;
  EXPECT_EQ(shown.picture.width, h);
  EXPECT_EQ(shown.picture.height, w);
  EXPECT_EQ(shown.picture.fullWidth, h);
  EXPECT_EQ(shown.picture.pixels, turned);
  const Decoded stored = Decode(png, false);
  EXPECT_EQ(stored.picture.width, w);
  EXPECT_EQ(stored.picture.pixels, rgb);

  const Bytes jpeg = test::MakeJpeg(w, h, rgb, false);
  const Decoded asStored = Decode(jpeg);
  const Decoded jpegShown = Decode(test::InsertAfterStart(jpeg, test::ExifSegment(6)));
  ASSERT_EQ(jpegShown.error, PictureError::kNone) << jpegShown.detail;
  ASSERT_EQ(jpegShown.picture.width, h);
  int wrong = 0;
  for (int y = 0; y < w; ++y)
    for (int x = 0; x < h; ++x)
      wrong += std::memcmp(&jpegShown.picture.pixels[(y * h + x) * 3],
                           &asStored.picture.pixels[((h - 1 - x) * w + y) * 3], 3) != 0;
  EXPECT_EQ(wrong, 0);
}

// A lossless WebP exactly, alpha over the background; a lossy one as
// libwebp decodes it by itself; an animation's first frame at its place on
// the canvas with the rest transparent and the later frame ignored; an EXIF
// orientation applied, from either form of the EXIF chunk.
TEST(DecodeFormatsTest, WebpStillAnimatedAndTurned) {
  const Bytes rgba = Rgba(37, 23);
  const Decoded lossless = Decode(test::MakeWebp(37, 23, rgba, true));
  ASSERT_EQ(lossless.error, PictureError::kNone) << lossless.detail;
  EXPECT_EQ(lossless.picture.width, 37);
  EXPECT_EQ(lossless.picture.height, 23);
  EXPECT_EQ(lossless.picture.pixels, OverBlack(rgba));

  Bytes opaque = test::MakeRgb(64, 48, Pattern), opaqueRgba;
  for (std::size_t i = 0; i < opaque.size(); i += 3)
    opaqueRgba.insert(opaqueRgba.end(), {opaque[i], opaque[i + 1], opaque[i + 2], 255});
  const Bytes lossy = test::MakeWebp(64, 48, opaqueRgba, false);
  const Decoded decoded = Decode(lossy);
  ASSERT_EQ(decoded.error, PictureError::kNone) << decoded.detail;
  int width = 0, height = 0;
  std::uint8_t* plain = WebPDecodeRGB(lossy.data(), lossy.size(), &width, &height);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(decoded.picture.pixels, Bytes(plain, plain + width * height * 3));
  WebPFree(plain);

  const Bytes frame = Rgba(10, 6);
  const Decoded animated = Decode(test::MakeAnimatedWebp(20, 14, 4, 6, 10, 6, frame));
  ASSERT_EQ(animated.error, PictureError::kNone) << animated.detail;
  ASSERT_EQ(animated.picture.width, 20);
  ASSERT_EQ(animated.picture.height, 14);
  const Bytes frameShown = OverBlack(frame);
  int wrong = 0;
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 20; ++x) {
      const bool inFrame = x >= 4 && x < 14 && y >= 6 && y < 12;
      const std::uint8_t none[3] = {0, 0, 0};  // transparent over black
      const std::uint8_t* e = inFrame ? &frameShown[((y - 6) * 10 + x - 4) * 3] : none;
      wrong += std::memcmp(&animated.picture.pixels[(y * 20 + x) * 3], e, 3) != 0;
    }
  EXPECT_EQ(wrong, 0);

  // The EXIF chunk as most writers store it, and with JPEG's header in front.
  const Bytes rgb = OverBlack(rgba);
  for (const bool jpegHeader : {false, true}) {
    SCOPED_TRACE(jpegHeader ? "after Exif\\0\\0" : "the TIFF structure alone");
    const Decoded turned =
        Decode(test::WithWebpExif(test::MakeWebp(37, 23, rgba, true), 6, jpegHeader));
    ASSERT_EQ(turned.error, PictureError::kNone) << turned.detail;
    ASSERT_EQ(turned.picture.width, 23);
    ASSERT_EQ(turned.picture.height, 37);
    wrong = 0;
    for (int y = 0; y < 37; ++y)
      for (int x = 0; x < 23; ++x)
        wrong += std::memcmp(&turned.picture.pixels[(y * 23 + x) * 3],
                             &rgb[((23 - 1 - x) * 37 + y) * 3], 3) != 0;
    EXPECT_EQ(wrong, 0);
  }
}

// A WebP's canvas is judged from its header before anything is decoded;
// one that passes, with no frame behind it, is damaged; a RIFF file of
// another kind is no picture.
TEST(DecodeFormatsTest, WebpSizeLimitsAndOtherRiffFiles) {
  struct Case {
    std::uint32_t width, height;
    PictureError error;
    const char* says;
  };
  const Case cases[] = {
      {20000, 20000, PictureError::kTooLarge, "20000 x 20000 pixels; at most 16384 x 16384"},
      {16385, 2, PictureError::kTooLarge, "16385 x 2 pixels"},
      {10000, 10000, PictureError::kTooLarge, "would take 382 MiB decoded; at most 256 MiB"},
      {16384, 4096, PictureError::kCorrupt, "damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const Decoded decoded = Decode(test::WebpHeaderOnly(c.width, c.height));
    EXPECT_EQ(decoded.error, c.error);
    EXPECT_NE(decoded.detail.find(c.says), std::string::npos) << decoded.detail;
  }
  Bytes wave = test::MakeWebp(8, 8, Rgba(8, 8), true);
  std::memcpy(wave.data() + 8, "WAVE", 4);
  const Decoded notPicture = Decode(wave);
  EXPECT_EQ(notPicture.error, PictureError::kUnknownFormat);
  EXPECT_NE(notPicture.detail.find("not a PNG, JPEG, GIF, WebP or BMP picture"), std::string::npos)
      << notPicture.detail;
}

}  // namespace
}  // namespace kestrum
