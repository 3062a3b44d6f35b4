// A bitmap file read and converted: the mapping of rows and planes, early
// ends, refused headers, what one conversion leaves for the next, and the
// bounded reader's seeks, skips, folders and failed reads.
#include "bitmap/bmp_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "io/file_system.h"
#include "tests/io/memory_file_system.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using test::BitmapLayout;
using test::Bytes;
using test::MakeBitmapFile;

class BmpConversionTest : public ::testing::Test {
 protected:
  BmpConversion Convert(const Bytes& file) {
    const std::string path = dir_.File("in.bmp");
    test::WriteFileBytes(path, file);
    return ConvertPath(path);
  }

  BmpConversion ConvertPath(const std::string& path) {
    notices_ = 0;
    return ConvertBitmap(PlatformFileSystem(), path, *planes_, fileHeader_, infoHeader_,
                         [this] { ++notices_; });
  }

  // The byte the conversion must leave at offset i after the first
  // `pixels` pixels (in file order) converted fully.
  static std::uint8_t Expected(std::size_t i, std::size_t pixels) {
    const std::size_t line = i / 960, within = i % 960;
    const int row = 255 - static_cast<int>(line);
    const int column = static_cast<int>(within % 320);
    if (static_cast<std::size_t>(row) * 320 + column >= pixels) return 0x55;
    switch (within / 320) {
      case 0:
        return test::StoredGreen(row, column);
      case 1:
        return test::StoredBlue(row, column);
      default:
        return test::StoredRed(row, column);
    }
  }

  test::TempDir dir_;
  std::unique_ptr<PlanarImage> planes_ = std::make_unique<PlanarImage>();
  BmpFileHeader fileHeader_{};
  BmpInfoHeader infoHeader_{};
  int notices_ = 0;
};

TEST_F(BmpConversionTest, FullBitmapFollowsTheWorkedExample) {
  const Bytes file = MakeBitmapFile();
  ASSERT_EQ(file.size(), 54u + 245760u);
  const BmpConversion result = Convert(file);
  EXPECT_EQ(result.outcome, BmpOutcome::kConverted);
  EXPECT_EQ(notices_, 0);
  const PlanarImage& p = *planes_;
  // Bottom-left pixel, file offsets 54..56.
  EXPECT_EQ(p[245120], file[54]);
  EXPECT_EQ(p[244800], file[55]);
  EXPECT_EQ(p[245440], file[56]);
  // File row 10, column 5: file offsets 9669..9671, line 245.
  EXPECT_EQ(p[235525], file[9669]);
  EXPECT_EQ(p[235205], file[9670]);
  EXPECT_EQ(p[235845], file[9671]);
  // Top-right pixel, the file's last three bytes, line 0.
  EXPECT_EQ(p[639], file[245811]);
  EXPECT_EQ(p[319], file[245812]);
  EXPECT_EQ(p[959], file[245813]);
  for (std::size_t i = 0; i < p.size(); ++i) ASSERT_EQ(p[i], Expected(i, 320 * 256)) << i;
}

TEST_F(BmpConversionTest, ExtraBytesAndLongerHeadersChangeNothing) {
  Convert(MakeBitmapFile());
  const PlanarImage plain = *planes_;

  BitmapLayout longer;
  longer.pixelBytes = kPlanarImageSize + 5000;
  EXPECT_EQ(Convert(MakeBitmapFile(longer)).outcome, BmpOutcome::kConverted);
  EXPECT_EQ(*planes_, plain);

  // A later information header (124 bytes) with the pixels behind it.
  BitmapLayout v5;
  v5.infoSize = 124;
  v5.offBits = 14 + 124;
  EXPECT_EQ(Convert(MakeBitmapFile(v5)).outcome, BmpOutcome::kConverted);
  EXPECT_EQ(*planes_, plain);
  EXPECT_EQ(notices_, 0);
}

TEST_F(BmpConversionTest, LastByteMissing) {
  Convert(MakeBitmapFile());
  PlanarImage expected = *planes_;
  expected[959] = 0xFF;

  Bytes file = MakeBitmapFile();
  file.pop_back();
  EXPECT_EQ(Convert(file).outcome, BmpOutcome::kEndOfFile);
  EXPECT_EQ(notices_, 1);
  EXPECT_EQ(*planes_, expected);
}

TEST_F(BmpConversionTest, CutAfterOneHundredRows) {
  BitmapLayout layout;
  layout.pixelBytes = 100 * 960;
  EXPECT_EQ(Convert(MakeBitmapFile(layout)).outcome, BmpOutcome::kEndOfFile);
  EXPECT_EQ(notices_, 1);
  const PlanarImage& p = *planes_;
  for (std::size_t i = 156 * 960; i < p.size(); ++i) ASSERT_EQ(p[i], Expected(i, 320 * 100)) << i;
  for (std::size_t offset : {148800u, 149120u, 149440u}) EXPECT_EQ(p[offset], 0xFF) << offset;
  for (std::size_t i = 0; i < 156 * 960; ++i) {
    if (i == 148800 || i == 149120 || i == 149440) continue;
    ASSERT_EQ(p[i], 0x55) << i;
  }
}

TEST_F(BmpConversionTest, EndInsideAPixelKeepsTheBytesReadBeforeIt) {
  BitmapLayout layout;
  layout.pixelBytes = 7;  // two whole pixels and the first byte of the third
  EXPECT_EQ(Convert(MakeBitmapFile(layout)).outcome, BmpOutcome::kEndOfFile);
  EXPECT_EQ(notices_, 1);
  const PlanarImage& p = *planes_;
  const std::size_t line = 255 * 960;
  EXPECT_EQ(p[line + 320 + 2], test::StoredBlue(0, 2));
  EXPECT_EQ(p[line + 2], 0xFF);
  EXPECT_EQ(p[line + 640 + 2], 0xFF);
  EXPECT_EQ(p[line + 640 + 1], test::StoredRed(0, 1));
  EXPECT_EQ(p[line + 3], 0x55);
}

TEST_F(BmpConversionTest, PixelOffsetAtOrBeyondTheEnd) {
  for (std::uint32_t beyond : {0u, 1u, 100000u, 0x7FFFFF00u, 0xFFFFFF00u}) {
    BitmapLayout layout;
    layout.pixelBytes = 0;
    Bytes file = MakeBitmapFile(layout);
    StoreLE32(&file[10], static_cast<std::uint32_t>(file.size()) + beyond);
    EXPECT_EQ(Convert(file).outcome, BmpOutcome::kEndOfFile) << beyond;
    EXPECT_EQ(notices_, 1);
    for (std::size_t i = 0; i < planes_->size(); ++i) {
      const bool first = i == 244800 || i == 245120 || i == 245440;
      ASSERT_EQ((*planes_)[i], first ? 0xFF : 0x55) << beyond << " at " << i;
    }
  }
}

TEST_F(BmpConversionTest, RefusedHeadersLeaveTheBackground) {
  struct Case {
    const char* name;
    BitmapLayout layout;
    BmpRefusal refusal;
  };
  BitmapLayout wide, short240, topDown, rle, zeroWidth;
  wide.width = 640;
  short240.height = 240;
  topDown.height = -256;
  rle.compression = 1;
  zeroWidth.width = 0;
  const Case cases[] = {
      {"width 640", wide, BmpRefusal::kWidth},          {"width 0", zeroWidth, BmpRefusal::kWidth},
      {"height 240", short240, BmpRefusal::kHeight},    {"top-down", topDown, BmpRefusal::kTopDown},
      {"compression 1", rle, BmpRefusal::kCompression},
  };
  for (const Case& c : cases) {
    const BmpConversion result = Convert(MakeBitmapFile(c.layout));
    EXPECT_EQ(result.outcome, BmpOutcome::kRefused) << c.name;
    EXPECT_EQ(result.refusal, c.refusal) << c.name;
    EXPECT_EQ(notices_, 0) << c.name;
    for (std::uint8_t b : *planes_) ASSERT_EQ(b, 0x55) << c.name;
  }
}

TEST_F(BmpConversionTest, OtherBitDepthsAreReadAsThreeBytesPerPixel) {
  // An 8-bit 320 x 256 bitmap holds 81,920 bytes of pixels: the end comes early.
  BitmapLayout eightBit;
  eightBit.bitCount = 8;
  eightBit.pixelBytes = 320 * 256;
  EXPECT_EQ(Convert(MakeBitmapFile(eightBit)).outcome, BmpOutcome::kEndOfFile);
  EXPECT_EQ(notices_, 1);
  for (std::size_t i = 255 * 960; i < 256 * 960; ++i)
    ASSERT_EQ((*planes_)[i], Expected(i, 320 * 256)) << i;
}

TEST_F(BmpConversionTest, ShortFilesAreRefusedWithNothingStale) {
  // A good bitmap first, so its headers are what a stale check would see.
  Convert(MakeBitmapFile());
  const Bytes good = MakeBitmapFile();
  for (std::size_t length : {0u, 1u, 13u, 14u, 30u, 53u}) {
    const Bytes cut(good.begin(), good.begin() + length);
    const BmpConversion result = Convert(cut);
    EXPECT_EQ(result.outcome, BmpOutcome::kRefused) << length;
    EXPECT_EQ(result.refusal, BmpRefusal::kTooShort) << length;
    EXPECT_EQ(result.headerBytes, length);
    EXPECT_EQ(notices_, 0);
    for (std::uint8_t b : *planes_) ASSERT_EQ(b, 0x55) << length;
  }
  // Exactly the headers and no pixels: accepted, and the end comes at once.
  const Bytes headersOnly(good.begin(), good.begin() + 54);
  EXPECT_EQ(Convert(headersOnly).outcome, BmpOutcome::kEndOfFile);
}

TEST_F(BmpConversionTest, MissingFileIsNotOpened) {
  const BmpConversion result = ConvertPath(dir_.File("absent.bmp"));
  EXPECT_EQ(result.outcome, BmpOutcome::kNotOpened);
  EXPECT_EQ(result.openError, FileErrorCause::kFileNotFound);
  EXPECT_EQ(notices_, 0);
  for (std::uint8_t b : *planes_) ASSERT_EQ(b, 0x55);
}

TEST_F(BmpConversionTest, SecondConversionStartsFromTheBackground) {
  Convert(MakeBitmapFile());
  BitmapLayout layout;
  layout.pixelBytes = 960;  // one row
  Convert(MakeBitmapFile(layout));
  for (std::size_t i = 0; i < 255 * 960; ++i) {
    if (i == 254 * 960 || i == 254 * 960 + 320 || i == 254 * 960 + 640) continue;
    ASSERT_EQ((*planes_)[i], 0x55) << i;
  }
}

// The bounded reader in front of the conversion: offsets that need more than
// a 32-bit seek, inputs that cannot seek, folders and failed reads.
class BmpReaderTest : public BmpConversionTest {
 protected:
  // What the conversion of the same bytes held in memory gives.
  PlanarImage InMemory(const Bytes& file) {
    auto planes = std::make_unique<PlanarImage>();
    BmpFileHeader fh;
    BmpInfoHeader ih;
    ConvertBitmapBytes(BitmapBytesOfFile(file.data(), file.size()), *planes, fh, ih, nullptr);
    return *planes;
  }
};

TEST_F(BmpReaderTest, OffsetsFromTwoGibibytesOnAreReadWhereTheyPoint) {
  // Sparse files: the pixel data lie at 2^31 and just below 2^32.
  for (std::uint64_t offBits : {0x80000000ull, 0xFFFC0000ull}) {
    Bytes headers = MakeBitmapFile();
    const Bytes pixels(headers.begin() + 54, headers.end());
    headers.resize(54);
    StoreLE32(&headers[kBfOffBits], static_cast<std::uint32_t>(offBits));
    const std::string path = dir_.File("far.bmp");
    test::WriteFileBytes(path, headers);
    std::filesystem::resize_file(path, offBits);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(pixels.data(), 1, pixels.size(), f), pixels.size());
    ASSERT_EQ(std::fclose(f), 0);

    EXPECT_EQ(ConvertPath(path).outcome, BmpOutcome::kConverted) << offBits;
    EXPECT_EQ(notices_, 0);
    EXPECT_EQ(*planes_, InMemory(MakeBitmapFile())) << offBits;
    std::filesystem::remove(path);
  }
}

TEST_F(BmpReaderTest, AFolderIsNoBitmap) {
  const std::string folder = dir_.File("folder.bmp");
  std::filesystem::create_directory(folder);
  const BmpConversion result = ConvertPath(folder);
  EXPECT_EQ(result.outcome, BmpOutcome::kNotOpened);
  EXPECT_EQ(result.openError, FileErrorCause::kBadPath);
  for (std::uint8_t b : *planes_) ASSERT_EQ(b, 0x55);
}

#ifndef _WIN32
// A FIFO cannot seek: the reader skips to the pixel data by reading.
TEST_F(BmpReaderTest, AFifoIsReadFromItsPixelOffset) {
  for (std::uint32_t offBits : {138u, 54u, 20u, 70000u}) {
    BitmapLayout layout;
    layout.offBits = offBits < 54 ? 54 : offBits;
    Bytes file = MakeBitmapFile(layout);
    StoreLE32(&file[kBfOffBits], offBits);
    const std::string fifo = dir_.File("pipe.bmp");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { test::WriteFileBytes(fifo, file); });
    const BmpConversion result = ConvertPath(fifo);
    writer.join();
    EXPECT_EQ(result.outcome, BmpOutcome::kConverted) << offBits;
    EXPECT_EQ(*planes_, InMemory(file)) << offBits;
    std::filesystem::remove(fifo);
  }
}

#endif

// Reads that fail after a given number of bytes, as a disk with a bad sector
// would, on a stream that seeks and on one that cannot.
TEST_F(BmpReaderTest, AFailedReadIsAnErrorNotTheEndOfTheData) {
  for (bool canSeek : {true, false})
    for (std::size_t failAt : {0u, 30u, 54u, 100u, 200000u}) {
      SCOPED_TRACE(testing::Message() << "seekable " << canSeek << ", failing at " << failAt);
      BitmapLayout layout;
      layout.offBits = 138;
      test::MemoryInput stream(MakeBitmapFile(layout), canSeek, failAt);
      notices_ = 0;
      const BmpConversion result =
          ConvertBitmapStream(stream, *planes_, fileHeader_, infoHeader_, [this] { ++notices_; });
      EXPECT_EQ(result.outcome, BmpOutcome::kReadError);
      EXPECT_EQ(result.readError, FileErrorCause::kHardIO);
      EXPECT_EQ(notices_, 0);
      for (std::uint8_t b : *planes_) ASSERT_EQ(b, 0x55);
    }
}

// A stream that can seek is moved to the pixel data, one that cannot skips
// there by reading, and both give the same image.
TEST_F(BmpReaderTest, PixelDataAreReachedBySeekingOrBySkipping) {
  BitmapLayout layout;
  layout.offBits = 70000;
  const Bytes file = MakeBitmapFile(layout);
  for (bool canSeek : {true, false}) {
    SCOPED_TRACE(canSeek);
    test::MemoryInput stream(file, canSeek);
    const BmpConversion result =
        ConvertBitmapStream(stream, *planes_, fileHeader_, infoHeader_, [this] { ++notices_; });
    EXPECT_EQ(result.outcome, BmpOutcome::kConverted);
    EXPECT_EQ(stream.seeks, canSeek ? 1u : 0u);
    EXPECT_EQ(*planes_, InMemory(file));
  }
}

}  // namespace
}  // namespace kestrum
