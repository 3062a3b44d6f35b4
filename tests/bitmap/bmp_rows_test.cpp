// The fast conversion against the byte-at-a-time one on every kind of end,
// offset and refusal, and the two row shuffles against each other.
#include "bitmap/bmp_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "bitmap/bmp_conversion.h"
#include "tests/bitmap/bmp_reference.h"
#include "tests/support/bitmap_fixture.h"

namespace kestrum {
namespace {

using test::BitmapLayout;
using test::Bytes;
using test::MakeBitmapFile;

// The name appears in failure messages, since one test runs through all the cases.
struct Case {
  std::string name;
  Bytes file;
};

// Takes the file by value, so the caller's copy stays whole. The length should not exceed the
// file's size, because resize would then add zero bytes instead of cutting.
Bytes Cut(Bytes file, std::size_t length) {
  file.resize(length);
  return file;
}

// Changes only the header field and moves no pixel bytes, so the offset can point into the headers
// or past the end. The file must be long enough to hold the field.
Bytes WithOffBits(Bytes file, std::uint32_t offBits) {
  StoreLE32(&file[kBfOffBits], offBits);
  return file;
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const Bytes full = MakeBitmapFile();
  cases.push_back({"full", full});
  BitmapLayout extra;
  extra.pixelBytes = kPlanarImageSize + 777;
  cases.push_back({"extra bytes", MakeBitmapFile(extra)});
  // Cut points at and inside pixels, rows and the last row.
  for (std::size_t pixelBytes :
       {0u,      1u,      2u,      3u,      4u,      5u,     959u,   960u,
        961u,    962u,    963u,    1919u,   96000u,  96001u, 96002u, 122880u,
        244799u, 244800u, 244801u, 245757u, 245758u, 245759u})
    cases.push_back({"cut at " + std::to_string(pixelBytes), Cut(full, 54 + pixelBytes)});
  // Pixel data starting inside the headers, at them, and behind a colour table.
  for (std::uint32_t offBits : {0u, 1u, 13u, 14u, 30u, 53u, 54u, 138u, 1078u}) {
    // An offset below 54 cannot be laid out without overlapping the headers, so the file is built
    // with 54 and the field is patched afterwards. With 30, the conversion takes header bytes 30
    // to 53 as its first eight pixels.
    BitmapLayout layout;
    layout.offBits = offBits < 54 ? 54 : offBits;
    Bytes file = MakeBitmapFile(layout);
    file = WithOffBits(file, offBits);
    cases.push_back({"offset " + std::to_string(offBits), file});
    // 100001 is 3 * 33333 + 2, so the data end after the second byte of a pixel. The size limit
    // keeps Cut from lengthening a file.
    cases.push_back({"offset " + std::to_string(offBits) + " cut",
                     Cut(file, offBits + 100001 < file.size() ? offBits + 100001 : file.size())});
  }
  for (std::uint32_t past : {0u, 1u, 3000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    // The full file has 245814 bytes, so past 0 points exactly at its end. Adding 0xFFFFFFFF would
    // wrap round to 245813, the last byte inside the file, so that value is used as the offset
    // itself.
    const std::uint32_t offBits = past > 0xFFFFFFFFu - full.size() ? past : 54 + 245760 + past;
    cases.push_back({"offset past the end " + std::to_string(past), WithOffBits(full, offBits)});
  }
  BitmapLayout wide, high, topDown, rle, eight;
  wide.width = 321;
  high.height = 255;
  topDown.height = -256;
  rle.compression = 3;
  // The bit depth is not a reason for refusal. The 81920 bytes are read as 27306 whole pixels and
  // two bytes of the next, so this case ends early.
  eight.bitCount = 8;
  eight.pixelBytes = 320 * 256;
  cases.push_back({"refused width", MakeBitmapFile(wide)});
  cases.push_back({"refused height", MakeBitmapFile(high)});
  cases.push_back({"refused top-down", MakeBitmapFile(topDown)});
  cases.push_back({"refused compression", MakeBitmapFile(rle)});
  cases.push_back({"8-bit read as 24", MakeBitmapFile(eight)});
  // Below 54 bytes the headers are incomplete and the file is refused. At 54 they pass, and the
  // first pixel read already finds the end.
  for (std::size_t length : {0u, 1u, 14u, 53u, 54u})
    cases.push_back({"file of " + std::to_string(length), Cut(full, length)});
  return cases;
}

TEST(FastConversion, MatchesTheByteAtATimeConversion) {
  auto reference = std::make_unique<test::ReferenceConversion>();
  auto planes = std::make_unique<PlanarImage>();
  // The headers and the image are reused from case to case, so anything left from an earlier file
  // shows up as a difference. The reference zeroes its headers first, so after a short file the
  // bytes it did not supply must be 0 here too.
  BmpFileHeader fileHeader;
  BmpInfoHeader infoHeader;
  const std::vector<Case> cases = Cases();
  for (const Case& c : cases) {
    test::ConvertByteAtATime(c.file.data(), c.file.size(), reference.get());
    planes->fill(0);  // the background must come from the conversion
    int notices = 0;
    const BmpConversion fast =
        ConvertBitmapBytes(BitmapBytesOfFile(c.file.data(), c.file.size()), *planes, fileHeader,
                           infoHeader, [&] { ++notices; });
    EXPECT_EQ(fast.outcome, reference->outcome) << c.name;
    EXPECT_EQ(notices, reference->notices) << c.name;
    EXPECT_EQ(fileHeader, reference->fileHeader) << c.name;
    EXPECT_EQ(infoHeader, reference->infoHeader) << c.name;
    for (std::size_t i = 0; i < planes->size(); ++i)
      ASSERT_EQ((*planes)[i], reference->planes[i]) << c.name << " at " << i;
  }
}

TEST(FastConversion, CountsThePixelBytesItFound) {
  const Bytes full = MakeBitmapFile();
  auto planes = std::make_unique<PlanarImage>();
  BmpFileHeader fileHeader;
  BmpInfoHeader infoHeader;
  // Four of these lengths end early while no callback is given, so the conversion also has to
  // manage without one.
  for (std::size_t pixelBytes : {0u, 1u, 1000u, 245759u, 245760u}) {
    const Bytes file(full.begin(), full.begin() + 54 + pixelBytes);
    const BmpConversion result = ConvertBitmapBytes(BitmapBytesOfFile(file.data(), file.size()),
                                                    *planes, fileHeader, infoHeader, nullptr);
    EXPECT_EQ(result.pixelBytes, pixelBytes);
  }
}

// The conversion of pixel data that already lie in the planar image, as the
// reader leaves them there.
TEST(FastConversion, ConvertsInPlaceAsFromElsewhere) {
  auto reference = std::make_unique<test::ReferenceConversion>();
  auto planes = std::make_unique<PlanarImage>();
  BmpFileHeader fileHeader;
  BmpInfoHeader infoHeader;
  for (const Case& c : Cases()) {
    test::ConvertByteAtATime(c.file.data(), c.file.size(), reference.get());
    BitmapBytes bytes = BitmapBytesOfFile(c.file.data(), c.file.size());
    planes->fill(0);
    // The count must not exceed the image's size, even for the case whose file holds 777 bytes
    // more than that.
    std::copy(bytes.pixels, bytes.pixels + bytes.pixelBytes, planes->begin());
    // Source and destination are now the same memory, so no byte may be overwritten before it is
    // read. File row 0 lies at 0 to 959 and belongs at 244800 to 245759, which is where file row
    // 255 still waits. Filling the background first would destroy the pixels as well.
    bytes.pixels = planes->data();
    int notices = 0;
    const BmpConversion inPlace =
        ConvertBitmapBytes(bytes, *planes, fileHeader, infoHeader, [&] { ++notices; });
    EXPECT_EQ(inPlace.outcome, reference->outcome) << c.name;
    EXPECT_EQ(notices, reference->notices) << c.name;
    for (std::size_t i = 0; i < planes->size(); ++i)
      ASSERT_EQ((*planes)[i], reference->planes[i]) << c.name << " at " << i;
  }
}

// Random rows, so that no plane byte can come from the wrong place unseen.
TEST(RowShuffle, PortableAndSsse3FollowTheLayout) {
  // A fixed seed gives the same rows on every run, so a failure can be repeated.
  std::mt19937 random(12);
  std::vector<ShuffleRowFunction> shuffles = {ShuffleRowPortable, ShuffleRow};
  // A null pointer means there is no SSSE3 version to run here, and the test goes on with the
  // other two. In failure messages, shuffle 0 is the portable one, 1 is ShuffleRow and 2 is SSSE3.
  if (ShuffleRowFunction ssse3 = ShuffleRowSsse3()) shuffles.push_back(ssse3);
  for (int trial = 0; trial < 20; ++trial) {
    std::uint8_t row[kLineSize];
    for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
    for (std::size_t which = 0; which < shuffles.size(); ++which) {
      std::uint8_t line[kLineSize] = {};
      shuffles[which](row, line);
      // Three bytes for each of 320 columns account for all 960 bytes of the line. For column 5,
      // row[15] must arrive at line[325], row[16] at line[5] and row[17] at line[645].
      for (int column = 0; column < kBmpWidth; ++column)
        for (std::size_t b = 0; b < 3; ++b)
          ASSERT_EQ(line[kStoredBytePlanes[b] + column], row[3 * column + b])
              << "shuffle " << which << ", column " << column << ", byte " << b;
    }
  }
}

}  // namespace
}  // namespace kestrum
