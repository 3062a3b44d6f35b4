// kestrum-cli image against hostile and large pictures, run as a process
// with its peak memory measured and its time reported: each bomb refused
// within 64 MiB, OUT left as it was, the file named; sound pictures at the
// limit converted within twice their decoded size. And what users
// see: sizes as shown, standard input by that name, 16-bit PNGs as
// ImageMagick reduces them. Linux only: the fixtures use libjpeg's encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "bitmap/planar_image.h"
#include "tests/cli/run_process.h"
#include "tests/picture/hostile_files.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using test::Bytes;
using test::ReadFileBytes;

#ifdef __SANITIZE_ADDRESS__
constexpr bool kSanitized = true;  // memory not judged, and ten times the time
#else
constexpr bool kSanitized = false;
#endif

const Bytes kSentinel = {'o', 'l', 'd', ' ', 'O', 'U', 'T', '\n'};

std::uint8_t Pattern(int x, int y, int c) {
  return static_cast<std::uint8_t>(c == 0 ? x : c == 1 ? y : (x ^ y));
}

class PictureLimitsTest : public ::testing::Test {
 protected:
  std::string File(const std::string& name) const { return dir_.File(name); }
  std::string Put(const std::string& name, const Bytes& bytes) {
    test::WriteFileBytes(File(name), bytes);
    return File(name);
  }
  // kestrum-cli, expected to hold at most mebibytes resident; and the seconds it took.
  test::ProcessResult Cli(const std::vector<std::string>& args, long long mebibytes,
                          double* seconds, const std::string& stdinPath = "") {
    test::ProcessOptions options;
    options.stdinPath = stdinPath;
    const auto start = std::chrono::steady_clock::now();
    test::ProcessResult run = test::RunProcess(KESTRUM_CLI_EXE, args, dir_.path(), options);
    *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GT(run.peakKiB, 0);
    if (!kSanitized) {
      EXPECT_LE(run.peakKiB, mebibytes << 10) << "KiB resident at the peak";
    }
    return run;
  }
  // The time is a figure for the reader of the log, not a check: a busy machine
  // stretches it. The work is guarded by the decoders' tests (bombs refused
  // before they are decoded, tests/picture) and the instruction budgets (tests/budget).
  static void Report(double seconds, double promised) {
    std::printf("picture limits test: %.3f s (promised within %.0f s)\n", seconds, promised);
    ::testing::Test::RecordProperty("seconds", std::to_string(seconds));
  }
  test::TempDir dir_;
};

TEST_F(PictureLimitsTest, BombsAreRefusedWithin64MiB) {
  Bytes bitmap(54, 0);  // 8192 x 8192 pixels claimed, none there
  bitmap[0] = 'B', bitmap[1] = 'M', bitmap[10] = 54, bitmap[14] = 40, bitmap[26] = 1,
  bitmap[28] = 24;
  bitmap[19] = bitmap[23] = 0x20;  // 0x2000 = 8192
  struct Case {
    const char* name;
    Bytes file;
    const char* says;
  };
  const Case cases[] = {
      {"png-bomb.png", test::PngBomb(), "far longer than a picture of 1 x 1"},
      {"empty-scans.jpg", test::ProgressiveBomb(false), "damaged"},
      {"many-scans.jpg", test::ProgressiveBomb(true), "more than 16 progressive scans"},
      {"claims.bmp", bitmap, "0 of 8192 rows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = Put(c.name, c.file), out = Put("out.tbl", kSentinel);
    double seconds = 0;
    const test::ProcessResult run = Cli({"image", "--fit", "cover", in, out}, 64, &seconds);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(in + ": "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(out), kSentinel);
    Report(seconds, 2.0);
  }
}

std::uint8_t Nothing(int, int, int) {
  return 0;
}

// Blocks of 32 x 32 pixels whose colours change along both axes: a sound
// picture whose file is small.
std::uint8_t Tiles(int x, int y, int c) {
  return static_cast<std::uint8_t>(((x >> 5) * (c + 1) + (y >> 5) * 7) & 0xFF);
}

// The PNG with the last byte of its first IDAT chunk's data (the end of the
// stream's Adler-32) changed, and the chunk's CRC made right again.
Bytes WrongAdler(Bytes png) {
  const std::size_t at = 8 + 25;  // the signature and IHDR
  const std::size_t length =
      static_cast<std::size_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
  png[at + 8 + length - 1] ^= 0x5A;
  const std::uint32_t crc = test::Crc32(&png[at + 4], 4 + length);
  for (int i = 0; i < 4; ++i)
    png[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
  return png;
}

// An RLE8 bitmap of side x side pixels with two colours, and then runs.
Bytes RunBitmap(int side, const Bytes& runs) {
  Bytes file(54 + 8 + runs.size(), 0);
  std::copy(runs.begin(), runs.end(), file.begin() + 62);
  file[0] = 'B', file[1] = 'M', file[10] = 62, file[14] = 40, file[26] = 1, file[28] = 8;
  for (int i = 0; i < 4; ++i) {
    file[18 + i] = file[22 + i] = static_cast<std::uint8_t>(side >> (8 * i));
  }
  file[30] = 1, file[46] = 2;                         // RLE8, two colours
  file[54] = 0x20, file[55] = 0x40, file[56] = 0x60;  // blue, green, red
  file[58] = 0xF0, file[59] = 0xE0, file[60] = 0xD0;
  return file;
}

// About 260 KB that claim 8192 x 8192 RGBA (256 MiB decoded), damaged near
// their end: decoded row by row into the fit, they take a few rows.
TEST_F(PictureLimitsTest, DamagedPicturesClaimingTheLimitAreRefusedWithin64MiB) {
  const Bytes blank = test::StreamedPng(8192, 8192, 6, false, Nothing);
  // An interlaced picture is held whole, but only once its data are found sound.
  const Bytes interlaced = test::StreamedPng(8192, 8192, 6, true, Nothing);
  struct Case {
    const char* name;
    Bytes file;
  };
  const Case cases[] = {
      {"cut.png", Bytes(blank.begin(), blank.begin() + blank.size() * 9 / 10)},
      {"adler.png", WrongAdler(blank)},
      {"cut-interlaced.png",
       Bytes(interlaced.begin(), interlaced.begin() + interlaced.size() * 9 / 10)},
      {"adler-interlaced.png", WrongAdler(interlaced)},
      // The last of the seven passes' 15,360 rows with a filter type there is not.
      {"filter-interlaced.png", test::StreamedPng(8192, 8192, 6, true, Nothing, 15359)},
      // Runs of the second colour over a few rows, then the data end.
      {"cut-runs.bmp", RunBitmap(8192, Bytes(600, 1))},
      {"cut-progressive.jpg",
       [] {
         const Bytes jpeg = test::MakeJpeg(8192, 8192, test::MakeRgb(8192, 8192, Tiles), true);
         return Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() * 9 / 10);
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = Put(c.name, c.file), out = Put("out.tbl", kSentinel);
    double seconds = 0;
    const test::ProcessResult run = Cli({"image", "--fit", "cover", in, out}, 64, &seconds);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(in + ": the picture is damaged"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFileBytes(out), kSentinel);
    Report(seconds, 2.0);
  }
}

// 8192 x 8192 pictures whose rows can be decoded one by one convert within
// 64 MiB: the file's bytes and a few rows. The two give about the same table.
TEST_F(PictureLimitsTest, SoundPicturesAtTheLimitConvertWithin64MiB) {
  const int side = 8192;
  {
    // Made and written before any conversion runs: a child starts with this process's memory.
    Put("sound.png", test::StreamedPng(side, side, 2, false, Tiles));
    Put("sound.jpg", test::MakeJpeg(side, side, test::MakeRgb(side, side, Tiles), false));
    // A bitmap coded in runs: ends of lines down to its middle, then the end of the bitmap.
    Bytes runs;
    for (int i = 0; i < side / 2; ++i) runs.insert(runs.end(), {0, 0});
    runs.insert(runs.end(), {0, 1});
    Put("sound.bmp", RunBitmap(side, runs));
  }
  {
    double seconds = 0;
    const test::ProcessResult run =
        Cli({"image", "--fit", "cover", File("sound.bmp"), File("out.tbl")}, 64, &seconds);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadFileBytes(File("out.tbl"))[PlanarOffset(0, 0, kRedPlane)], 0x60);
  }
  std::vector<Bytes> tables;
  for (const char* name : {"sound.png", "sound.jpg"}) {
    SCOPED_TRACE(name);
    double seconds = 0;
    const test::ProcessResult run =
        Cli({"image", "--fit", "cover", File(name), File("out.tbl")}, 64, &seconds);
    ASSERT_EQ(run.status, 0) << run.err;
    tables.push_back(ReadFileBytes(File("out.tbl")));
  }
  ASSERT_EQ(tables[0].size(), tables[1].size());
  long long difference = 0;
  for (std::size_t i = 0; i < tables[0].size(); ++i)
    difference += std::abs(tables[0][i] - tables[1][i]);
  EXPECT_LT(static_cast<double>(difference) / static_cast<double>(tables[0].size()), 2.0);
}

// 64 MiB of runs after a 1 x 1 bitmap is full: converted as a small file
// is (its memory is the file's own, read whole, and little more).
TEST_F(PictureLimitsTest, RunsPastAFullBitmapCostNothing) {
  Bytes file(54 + 4, 0);
  file[0] = 'B', file[1] = 'M', file[10] = 58, file[14] = 40, file[18] = 1, file[22] = 1;
  file[26] = 1, file[28] = 8, file[30] = 1, file[46] = 1;  // RLE8, one colour
  file[54] = 0x20, file[55] = 0x40, file[56] = 0x60;
  const std::size_t runs = std::size_t{32} << 20;
  file.reserve(file.size() + 2 * runs);
  for (std::size_t i = 0; i < runs; ++i) file.insert(file.end(), {255, 0});
  const std::string in = Put("runs.bmp", file);
  double seconds = 0;
  const test::ProcessResult run =
      Cli({"image", "--fit", "stretch", in, File("out.tbl")}, 64 + 2 * 64, &seconds);
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes table = ReadFileBytes(File("out.tbl"));
  EXPECT_EQ(table[PlanarOffset(0, 0, kRedPlane)], 0x60);
  Report(seconds, 2.0);
}

// 8192 x 8192 (256 MiB decoded at four bytes a pixel): a JPEG and a PNG.
TEST_F(PictureLimitsTest, PicturesAtTheLimitConvertWithinTwiceTheirSize) {
  const int side = 8192;
  const Bytes rgb = test::MakeRgb(side, side, Pattern);
  for (const bool png : {false, true}) {
    SCOPED_TRACE(png ? "PNG" : "JPEG");
    const std::string in = png ? Put("large.png", test::MakePng(side, side, 8, 2, rgb))
                               : Put("large.jpg", test::MakeJpeg(side, side, rgb, true));
    double seconds = 0;
    const test::ProcessResult run =
        Cli({"image", "--fit", "cover", in, File("out.tbl")}, 512, &seconds);
    ASSERT_EQ(run.status, 0) << run.err;
    Report(seconds, 5.0);
  }
}

TEST_F(PictureLimitsTest, MessagesGiveTheSizeAsShownAndNameStandardInput) {
  const Bytes jpeg = test::MakeJpeg(40, 24, test::MakeRgb(40, 24, Pattern), false);
  const std::string in = Put("turned.jpg", test::InsertAfterStart(jpeg, test::ExifSegment(6)));
  double seconds = 0;
  const test::ProcessResult shown = Cli({"image", in, File("out.tbl")}, 64, &seconds);
  EXPECT_EQ(shown.status, 1);
  EXPECT_NE(shown.err.find("the picture is 24 x 40 pixels"), std::string::npos) << shown.err;
  const test::ProcessResult kept =
      Cli({"image", "--keep-orientation", in, File("out.tbl")}, 64, &seconds);
  EXPECT_NE(kept.err.find("the picture is 40 x 24 pixels"), std::string::npos) << kept.err;
  const std::string cut = Put("cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + jpeg.size() / 2));
  const test::ProcessResult piped = Cli({"image", "-", File("out.tbl")}, 64, &seconds, cut);
  EXPECT_EQ(piped.status, 1);
  EXPECT_EQ(piped.err.rfind("kestrum-cli: error: standard input: the picture is damaged", 0), 0u)
      << piped.err;
}

// ImageMagick's 24-bit copy of a 16-bit PNG gives, through bmp, the table
// that image gives of the PNG itself: both round v * 255 / 65535. (The copy
// is written straight: this ImageMagick's -depth 8 truncates instead.)
TEST_F(PictureLimitsTest, ASixteenBitPngGivesTheTableOfImageMagicksCopy) {
  const std::string convert = KESTRUM_IMAGEMAGICK_CONVERT;
  if (convert.empty()) GTEST_SKIP() << "ImageMagick's convert is not at hand in this build";
  const std::vector<std::vector<std::string>> steps = {
      {"-size", "320x256", "-depth", "16", "gradient:#102030-#F0E0D0", "-swirl", "90",
       "PNG48:" + File("deep.png")},
      {File("deep.png"), "-type", "TrueColor", "BMP3:" + File("copy.bmp")},
  };
  for (const auto& args : steps) ASSERT_EQ(test::RunProcess(convert, args, dir_.path()).status, 0);
  double seconds = 0;
  ASSERT_EQ(Cli({"image", File("deep.png"), File("image.tbl")}, 64, &seconds).status, 0);
  ASSERT_EQ(Cli({"bmp", "--strict", File("copy.bmp"), File("bmp.tbl")}, 64, &seconds).status, 0);
  EXPECT_TRUE(ReadFileBytes(File("image.tbl")) == ReadFileBytes(File("bmp.tbl")));
}

}  // namespace
}  // namespace kestrum
