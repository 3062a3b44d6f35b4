// The Windows build's decoders, the system's imaging component, under Wine
// (whose component is real): pixels as stored, the EXIF orientation of JPEG
// and PNG, the limits and a PNG's data length judged from the file before
// the component sees it, and every damaged file refused with its cause.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "picture/decode.h"
#include "picture/decoders.h"
#include "tests/support/picture_fixture.h"

namespace kestrum {
namespace {

using test::Bytes;
using test::Rgba;

Rgba Pattern(int x, int y) {
  return Rgba{static_cast<std::uint8_t>(x * 5), static_cast<std::uint8_t>(y * 3),
              static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>(255 - x - y)};
}
Rgba Opaque(int x, int y) {
  Rgba c = Pattern(x, y);
  c.a = 255;
  return c;
}

// Appends n bytes one at a time: GCC 12 misjudges the bounds of a vector's
// insert of another's range once it has inlined both (-Warray-bounds).
void Append(Bytes& to, const std::uint8_t* from, std::size_t n) {
  to.reserve(to.size() + n);
  for (std::size_t i = 0; i < n; ++i) to.push_back(from[i]);
}

Bytes Png(int width, int height, Rgba (*colour)(int, int)) {
  return test::Encode(test::Encoding::kPng, width, height, test::MakeRgba(width, height, colour));
}

Bytes Jpeg(int width, int height) {
  Bytes file;
  const Bytes rgba = test::MakeRgba(width, height, Opaque);
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        static_cast<Bytes*>(context)->insert(static_cast<Bytes*>(context)->end(), p, p + size);
      },
      &file, width, height, 4, rgba.data(), 100);
  return file;
}

// A TIFF structure whose first IFD holds only the orientation tag.
Bytes ExifTiff(int orientation) {
  return {'I',
          'I',
          42,
          0,
          8,
          0,
          0,
          0,
          1,
          0,
          0x12,
          0x01,
          3,
          0,
          1,
          0,
          0,
          0,
          static_cast<std::uint8_t>(orientation),
          0,
          0,
          0,
          0,
          0,
          0,
          0};
}

// The JPEG with an APP1 segment carrying that orientation after its start.
Bytes WithJpegOrientation(const Bytes& jpeg, int orientation) {
  Bytes app1 = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  const Bytes tiff = ExifTiff(orientation);
  Append(app1, tiff.data(), tiff.size());
  app1[3] = static_cast<std::uint8_t>(app1.size() - 2);
  Bytes file;
  Append(file, jpeg.data(), 2);
  Append(file, app1.data(), app1.size());
  Append(file, jpeg.data() + 2, jpeg.size() - 2);
  return file;
}

std::uint32_t Crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// The PNG with an eXIf chunk carrying that orientation after its header chunk.
Bytes WithPngOrientation(const Bytes& png, int orientation) {
  const Bytes tiff = ExifTiff(orientation);
  Bytes chunk = {0, 0, 0, static_cast<std::uint8_t>(tiff.size()), 'e', 'X', 'I', 'f'};
  Append(chunk, tiff.data(), tiff.size());
  const std::uint32_t crc = Crc32(chunk.data() + 4, chunk.size() - 4);
  for (int shift = 24; shift >= 0; shift -= 8)
    chunk.push_back(static_cast<std::uint8_t>(crc >> shift));
  constexpr std::size_t kAfterHeader = 8 + 25;  // the signature, then IHDR's 13 bytes and 12 more
  Bytes file;
  Append(file, png.data(), kAfterHeader);
  Append(file, chunk.data(), chunk.size());
  Append(file, png.data() + kAfterHeader, png.size() - kAfterHeader);
  return file;
}

// A 2 x 2 GIF: a four-colour palette, index 3 transparent, pixels 0 1 / 2 3.
const Bytes kGif = {'G', 'I', 'F', '8', '9', 'a', 2, 0, 2, 0, 0x81, 0, 0,
                    // the palette: red, green, blue, white
                    255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255,
                    // the graphic control extension: transparent index 3
                    0x21, 0xF9, 4, 1, 0, 0, 3, 0,
                    // the image: 2 x 2, LZW minimum code size 2, one block
                    0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0, 2, 3, 0x44, 0x34, 0x05, 0, 0x3B};

Decoded Decode(const Bytes& file, const DecodeRequest& request = {}) {
  return PlatformDecoder(SniffPictureFormat(file.data(), file.size()))(file.data(), file.size(),
                                                                       request);
}

TEST(WicDecodeTest, PixelsComeAsStored) {
  const Decoded alpha = Decode(Png(40, 30, Pattern));
  ASSERT_EQ(alpha.error, PictureError::kNone) << alpha.detail;
  EXPECT_EQ(alpha.picture.channels, 4);
  EXPECT_TRUE(alpha.picture.pixels == test::MakeRgba(40, 30, Pattern));

  const Decoded opaque = Decode(Png(40, 30, Opaque));
  ASSERT_EQ(opaque.error, PictureError::kNone) << opaque.detail;
  EXPECT_EQ(opaque.picture.channels, 3);  // no alpha to put over a background
  Bytes rgb;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x)
      rgb.insert(rgb.end(), {Opaque(x, y).r, Opaque(x, y).g, Opaque(x, y).b});
  EXPECT_TRUE(opaque.picture.pixels == rgb);

  // A JPEG at its best quality: close to the pixels it was made of.
  const Decoded jpeg = Decode(Jpeg(64, 48));
  ASSERT_EQ(jpeg.error, PictureError::kNone) << jpeg.detail;
  ASSERT_EQ(jpeg.picture.channels, 3);
  ASSERT_EQ(jpeg.picture.pixels.size(), 64u * 48 * 3);
  long long difference = 0;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const std::uint8_t* p = &jpeg.picture.pixels[(y * 64 + x) * 3];
      const Rgba c = Opaque(x, y);
      difference += std::abs(p[0] - c.r) + std::abs(p[1] - c.g) + std::abs(p[2] - c.b);
    }
  EXPECT_LT(difference / (64.0 * 48 * 3), 4.0);

  const Decoded gif = Decode(kGif);
  ASSERT_EQ(gif.error, PictureError::kNone) << gif.detail;
  EXPECT_EQ(gif.picture.channels, 4);
  EXPECT_TRUE(gif.picture.pixels ==
              (Bytes{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 0}));
}

TEST(WicDecodeTest, TheExifOrientationIsFoundAndApplied) {
  struct Case {
    const char* name;
    Bytes file;
    int orientation;
  };
  const Case cases[] = {
      {"JPEG, a quarter turn", WithJpegOrientation(Jpeg(64, 48), 6), 6},
      {"JPEG, half a turn", WithJpegOrientation(Jpeg(64, 48), 3), 3},
      {"PNG, mirrored and turned", WithPngOrientation(Png(64, 48, Opaque), 7), 7},
      {"JPEG without EXIF", Jpeg(64, 48), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded stored = Decode(c.file);
    ASSERT_EQ(stored.error, PictureError::kNone) << stored.detail;
    EXPECT_EQ(stored.picture.orientation, c.orientation);
    const Decoded shown = DecodePicture(c.file.data(), c.file.size(), Rgb{});
    ASSERT_EQ(shown.error, PictureError::kNone) << shown.detail;
    const bool quarter = c.orientation >= 5;
    EXPECT_EQ(shown.picture.width, quarter ? 48 : 64);
    EXPECT_EQ(shown.picture.height, quarter ? 64 : 48);
  }
}

// A 1 x 1 grey PNG whose IDAT chunk is 2 MiB long: far more than one pixel
// needs, so refused before anything inflates it (the bytes themselves are
// never looked at; a real bomb's would inflate to gigabytes).
Bytes PngOfLongData() {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  auto chunk = [&](const char* type, const Bytes& data) {
    Bytes c = {static_cast<std::uint8_t>(data.size() >> 24),
               static_cast<std::uint8_t>(data.size() >> 16),
               static_cast<std::uint8_t>(data.size() >> 8), static_cast<std::uint8_t>(data.size())};
    Append(c, reinterpret_cast<const std::uint8_t*>(type), 4);
    Append(c, data.data(), data.size());
    const std::uint32_t crc = Crc32(c.data() + 4, c.size() - 4);
    for (int shift = 24; shift >= 0; shift -= 8)
      c.push_back(static_cast<std::uint8_t>(crc >> shift));
    Append(file, c.data(), c.size());
  };
  chunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0});
  chunk("IDAT", Bytes(2u << 20, 0x55));
  chunk("IEND", {});
  return file;
}

TEST(WicDecodeTest, TheLimitsAreJudgedFromTheHeaderFirst) {
  // Headers alone: had the component decoded them, they would be damaged.
  Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xC0, 0, 11, 8, 0x00, 0x64, 0x4E, 0x20, 1, 1, 0x11, 0};
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 0x20, 0x4E, 1, 0, 0, 0, 0};
  struct Case {
    const char* name;
    Bytes file;
    PictureError error;
    const char* says;
  };
  const Case cases[] = {
      {"JPEG 20000 wide", jpeg, PictureError::kTooLarge,
       "20000 x 100 pixels; at most 16384 x 16384"},
      {"GIF 20000 wide", gif, PictureError::kTooLarge, "20000 x 1 pixels; at most 16384 x 16384"},
      {"16-bit PNG", test::PngHeaderOnly(8192, 8192, true), PictureError::kTooLarge,
       "would take 512 MiB decoded"},
      {"1 x 1 PNG with 2 MiB of data", PngOfLongData(), PictureError::kCorrupt,
       "far longer than a picture of 1 x 1 can hold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = Decode(c.file);
    EXPECT_EQ(decoded.error, c.error);
    EXPECT_NE(decoded.detail.find(c.says), std::string::npos) << decoded.detail;
  }
}

TEST(WicDecodeTest, DamagedFilesAreRefusedWithTheCause) {
  const Bytes png = Png(64, 48, Opaque);
  const Bytes jpeg = Jpeg(64, 48);
  ASSERT_GT(png.size(), 100u);
  Bytes flipped = png;
  flipped.at(png.size() - 30) ^= 0x10;  // a bit of the pixel data: its CRC no longer holds
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"PNG with a flipped bit", flipped},
      {"PNG cut in half", Bytes(png.begin(), png.begin() + png.size() / 2)},
      {"JPEG cut in half", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2)},
      {"GIF cut in its image data", Bytes(kGif.begin(), kGif.end() - 5)},
      {"PNG signature alone", Bytes(png.begin(), png.begin() + 8)},
      {"JPEG start alone", Bytes{0xFF, 0xD8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Decoded decoded = Decode(c.file);
    EXPECT_EQ(decoded.error, PictureError::kCorrupt) << decoded.detail;
    EXPECT_NE(decoded.detail.find("damaged"), std::string::npos) << decoded.detail;
    EXPECT_TRUE(decoded.picture.pixels.empty());
  }
}

TEST(WicDecodeTest, ALargeJpegServesAReducedRequest) {
  DecodeRequest request;
  request.minWidth = 640;
  request.minHeight = 512;
  const Decoded decoded = Decode(Jpeg(2000, 1500), request);
  ASSERT_EQ(decoded.error, PictureError::kNone) << decoded.detail;
  EXPECT_EQ(decoded.picture.fullWidth, 2000);
  EXPECT_EQ(decoded.picture.fullHeight, 1500);
  // Reduced where the decoder offers a transform (Wine's does not), whole otherwise.
  EXPECT_GE(decoded.picture.width, 640);
  EXPECT_GE(decoded.picture.height, 512);
  EXPECT_EQ(decoded.picture.pixels.size(),
            static_cast<std::size_t>(decoded.picture.width) * decoded.picture.height * 3);
}

}  // namespace
}  // namespace kestrum
