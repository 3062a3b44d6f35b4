// The header accessors against bitmaps written byte by byte here, so that a
// wrong offset, width or sign shows as a wrong value.
#include "bitmap/bitmap_header.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrum {
namespace {

// A file header and a 40-byte information header with a distinct value in
// every field the accessors read, the signed ones negative.
std::vector<std::uint8_t> InfoHeaderBitmap() {
  const std::uint8_t bytes[] = {
      'B',  'M',               // bfType
      0x36, 0x00, 0x0C, 0x00,  // bfSize 0x000C0036
      0,    0,    0,    0,     // reserved
      0x7A, 0x00, 0x00, 0x00,  // bfOffBits 122
      0x28, 0x00, 0x00, 0x00,  // biSize 40
      0x40, 0x01, 0x00, 0x00,  // biWidth 320
      0x00, 0xFF, 0xFF, 0xFF,  // biHeight -256
      0x01, 0x00,              // biPlanes 1
      0x20, 0x00,              // biBitCount 32
      0x03, 0x00, 0x00, 0x00,  // biCompression 3
      0x00, 0xC0, 0x03, 0x00,  // biSizeImage 0x3C000
      0x13, 0x0B, 0x00, 0x00,  // biXPelsPerMeter
      0x13, 0x0B, 0x00, 0x00,  // biYPelsPerMeter
      0x10, 0x00, 0x00, 0x00,  // biClrUsed 16
      0x00, 0x00, 0x00, 0x00,  // biClrImportant
      0x00, 0x00, 0xFF, 0x00,  // red mask, just after the 40 bytes
      0x00, 0xFF, 0x00, 0x00,  // green mask
      0xFF, 0x00, 0x00, 0x00,  // blue mask
      0x00, 0x00, 0x00, 0xFF,  // alpha mask
  };
  return {std::begin(bytes), std::end(bytes)};
}

TEST(BitmapHeader, ReadsEveryFieldAtItsOffset) {
  const std::vector<std::uint8_t> file = InfoHeaderBitmap();
  BmpFileHeader fileHeader;
  BmpInfoHeader info;
  EXPECT_EQ(CopyBmpHeaders(file.data(), file.size(), fileHeader, info), kBmpHeadersSize);
  EXPECT_EQ(BmpSignature(fileHeader), kBmpSignature);
  EXPECT_EQ(BmpFileSize(fileHeader), 0x000C0036u);
  EXPECT_EQ(BmpOffBits(fileHeader), 122u);
  EXPECT_EQ(BmpInfoSize(info), kBmpInfoHeaderSize);
  EXPECT_EQ(BmpWidth(info), 320);
  EXPECT_EQ(BmpHeight(info), -256);
  EXPECT_EQ(BmpPlanes(info), 1u);
  EXPECT_EQ(BmpBitCount(info), 32u);
  EXPECT_EQ(BmpCompression(info), kBiBitFields);
  EXPECT_EQ(BmpImageSize(info), 0x3C000u);
  EXPECT_EQ(BmpColoursUsed(info), 16u);
}

TEST(BitmapHeader, SignatureIsTheTwoLettersAsStored) {
  const std::uint8_t letters[2] = {'B', 'M'};
  EXPECT_EQ(LoadLE16(letters), kBmpSignature);
}

TEST(BitmapHeader, MasksBeyondWhatIsAtHandReadAsZero) {
  const std::vector<std::uint8_t> file = InfoHeaderBitmap();
  const std::uint8_t* info = file.data() + kBmpFileHeaderSize;
  const std::size_t all = file.size() - kBmpFileHeaderSize;
  struct Case {
    std::size_t available;
    BmpMasks expected;
  } const cases[] = {
      {all, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
      {kBmpV2HeaderSize, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}},
      {kBmpV2HeaderSize - 1, {0x00FF0000, 0x0000FF00, 0, 0}},
      {kBmpInfoHeaderSize, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const BmpMasks masks = BmpBitFieldMasks(info, c.available);
    EXPECT_EQ(masks.red, c.expected.red) << c.available;
    EXPECT_EQ(masks.green, c.expected.green) << c.available;
    EXPECT_EQ(masks.blue, c.expected.blue) << c.available;
    EXPECT_EQ(masks.alpha, c.expected.alpha) << c.available;
  }
}

TEST(BitmapHeader, ReadsTheCoreHeadersSixteenBitFields) {
  const std::uint8_t file[] = {
      'B',  'M',  26,   0,    0, 0, 0, 0, 0, 0, 26, 0, 0, 0,  // file header
      0x0C, 0x00, 0x00, 0x00,                                 // bcSize 12
      0x40, 0x01,                                             // bcWidth 320
      0x00, 0x81,                                             // bcHeight 0x8100, unsigned
      0x01, 0x00,                                             // bcPlanes 1
      0x18, 0x00,                                             // bcBitCount 24
  };
  BmpFileHeader fileHeader;
  BmpInfoHeader info;
  EXPECT_EQ(CopyBmpHeaders(file, sizeof file, fileHeader, info), sizeof file);
  EXPECT_EQ(BmpInfoSize(info), kBmpCoreHeaderSize);
  EXPECT_EQ(BmpCoreWidth(info), 320u);
  EXPECT_EQ(BmpCoreHeight(info), 0x8100u);
  EXPECT_EQ(BmpCorePlanes(info), 1u);
  EXPECT_EQ(BmpCoreBitCount(info), 24u);
}

TEST(BitmapHeader, ShortFileLeavesZerosNotEarlierHeaders) {
  const std::vector<std::uint8_t> file = InfoHeaderBitmap();
  BmpFileHeader fileHeader;
  BmpInfoHeader info;
  CopyBmpHeaders(file.data(), file.size(), fileHeader, info);
  EXPECT_EQ(CopyBmpHeaders(file.data(), 19, fileHeader, info), 19u);
  EXPECT_EQ(BmpOffBits(fileHeader), 122u);
  EXPECT_EQ(BmpInfoSize(info), kBmpInfoHeaderSize);
  EXPECT_EQ(BmpWidth(info), 0x40);  // the one byte of it the file held
  EXPECT_EQ(BmpHeight(info), 0);
  EXPECT_EQ(BmpCompression(info), 0u);
}

}  // namespace
}  // namespace kestrum
