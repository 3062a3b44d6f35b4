// kestrum-cli image (and --out-dir, and preview's PNG) run in process:
// pictures of every kind against the bitmap conversion of the same pixels,
// each fit's corners and background, refusals that leave OUT as it was, and
// many pictures in one call. Fixtures are built in code or with ImageMagick
// (in a real folder, whose files are then copied in); the read of a picture
// under a memory limit runs kestrum-cli as a process.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "bitmap/planar_image.h"
#include "picture/decode.h"
#include "tests/cli/cli_fixture.h"
#include "tests/cli/run_process.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/picture_fixture.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using test::Bytes;
using test::ReadFileBytes;
using test::Rgba;
using Colour = std::array<int, 3>;

const Bytes kSentinel = {'o', 'l', 'd', ' ', 'O', 'U', 'T', '\n'};

// The colour of picture pixel (x, y), top row first, in a BMP Table file.
Colour PixelOf(const Bytes& table, int x, int y) {
  const int fileRow = kBmpHeight - 1 - y;
  return {table[PlanarOffset(fileRow, x, kRedPlane)], table[PlanarOffset(fileRow, x, kGreenPlane)],
          table[PlanarOffset(fileRow, x, kBluePlane)]};
}

std::string Show(const Colour& c) {
  return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

class ImageTest : public test::CliFixture {
 protected:
  // The native build finds ImageMagick; under Wine its fixtures are not made.
  static bool HaveMagick() { return !std::string(KESTRUM_IMAGEMAGICK_CONVERT).empty(); }

  // ImageMagick's convert with these arguments, in the real folder disk_.
  void Magick(const std::vector<std::string>& args) {
    const std::string convert = KESTRUM_IMAGEMAGICK_CONVERT;
    const test::ProcessResult run = test::RunProcess(convert, args, disk_.path());
    ASSERT_EQ(run.status, 0) << run.err;
  }
  // A file of the real folder, and the same file copied into the in-memory one.
  std::string Disk(const std::string& name) const { return disk_.File(name); }
  std::string FromDisk(const std::string& name) {
    return Put(name, ReadFileBytes(disk_.File(name)));
  }
  std::string ToDisk(const std::string& name) {
    test::WriteFileBytes(disk_.File(name), Read(name));
    return disk_.File(name);
  }
  // The files below folder.
  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> names;
    for (const std::string& name : Listing())
      if (name.rfind(folder + "/", 0) == 0) names.push_back(name.substr(folder.size() + 1));
    return names;
  }
  void EmptyFolder(const std::string& folder) {
    for (const std::string& name : FilesIn(folder)) files_.files.erase(File(folder + "/" + name));
    Folder(folder);
  }

  // The BMP Table that bmp makes of a bitmap, which must convert cleanly.
  Bytes BmpOf(const std::string& bitmap) {
    const std::string out = File("via-bmp.tbl");
    const test::CliResult run = Cli({"bmp", "--strict", bitmap, out});
    EXPECT_EQ(run.status, 0) << run.err;
    return Read(out);
  }

  test::TempDir disk_;
};

TEST_F(ImageTest, PngAlphaIsCompositedOverTheBackground) {
  auto colour = [](int x, int y) {
    return Rgba{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                static_cast<std::uint8_t>(x ^ y), static_cast<std::uint8_t>((x + 3 * y) & 0xFF)};
  };
  const std::string png = Put(
      "alpha.png", test::Encode(test::Encoding::kPng, 320, 256, test::MakeRgba(320, 256, colour)));
  const test::CliResult run = Cli({"image", "--background", "2040F0", png, File("out.tbl")});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Bytes table = Read("out.tbl");
  ASSERT_EQ(table.size(), kPlanarImageSize);
  const Colour background = {0x20, 0x40, 0xF0};
  int wrong = 0;
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 320; ++x) {
      const Rgba c = colour(x, y);
      const Colour in = {c.r, c.g, c.b};
      Colour want;
      for (int k = 0; k < 3; ++k)
        want[k] =
            static_cast<int>(std::lround((in[k] * c.a + background[k] * (255 - c.a)) / 255.0));
      if (PixelOf(table, x, y) != want && wrong++ < 3)
        ADD_FAILURE() << x << "," << y << ": " << Show(PixelOf(table, x, y)) << " not "
                      << Show(want);
    }
  EXPECT_EQ(wrong, 0);
}

// A picture file is read at its own size, not at the largest size a picture
// file may have: with memory held to 64 MiB natively, a read sized by that
// limit (256 MiB) would fail as out of memory. Standard input has no size
// here when it is a pipe, but a redirected file has one, as on the command line.
TEST_F(ImageTest, APictureIsReadAtItsSizeNotAtTheLimit) {
#if defined(_WIN32) || defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the memory limit is set with setrlimit, and the sanitizers need more";
#else
  const std::string png = Disk("grey.png");
  test::WriteFileBytes(
      png, test::Encode(test::Encoding::kPng, 320, 256, test::MakeRgba(320, 256, [](int, int) {
                          return Rgba{90, 90, 90, 255};
                        })));
  test::ProcessOptions limited;
  limited.dataLimit = 64ll << 20;
  for (const bool fromStdin : {false, true}) {
    SCOPED_TRACE(fromStdin ? "standard input" : "a file");
    limited.stdinPath = fromStdin ? png : "";
    const test::ProcessResult run = test::RunProcess(
        KESTRUM_CLI_EXE, {"image", fromStdin ? "-" : png, Disk("out.tbl")}, disk_.path(), limited);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(PixelOf(ReadFileBytes(Disk("out.tbl")), 7, 3), (Colour{90, 90, 90}));
  }
#endif
}

// The README's recipe: ImageMagick's 24-bit bitmap of an opaque picture gives
// through bmp exactly what image gives from the picture itself.
TEST_F(ImageTest, ImageMagicksRecipeAndImageGiveTheSameTable) {
  if (!HaveMagick()) GTEST_SKIP() << "ImageMagick's convert is not at hand in this build";
  const std::string png =
      Put("logo.png",
          test::Encode(test::Encoding::kPng, 320, 256, test::MakeRgba(320, 256, [](int x, int y) {
                         return Rgba{static_cast<std::uint8_t>(x * 3), static_cast<std::uint8_t>(y),
                                     static_cast<std::uint8_t>(x + y),
                                     static_cast<std::uint8_t>((x / 40 + y / 32) % 2 ? 255 : 0)};
                       })));
  Magick({ToDisk("logo.png"), "-resize", "320x256!", "-background", "black", "-alpha", "remove",
          "-type", "TrueColor", "BMP3:" + Disk("logo.bmp")});
  ASSERT_EQ(Cli({"image", png, File("image.tbl")}).status, 0);
  EXPECT_TRUE(Read("image.tbl") == BmpOf(FromDisk("logo.bmp")));
}

// One few-coloured picture in many encodings, each against bmp of its
// 24-bit form: palettes, bitfields, the OS/2 header, RLE, GIF.
TEST_F(ImageTest, EveryEncodingGivesTheTableOfItsTrueColourBitmap) {
  if (!HaveMagick()) GTEST_SKIP() << "ImageMagick's convert is not at hand in this build";
  Magick({"-size", "320x256", "xc:#102030", "+antialias", "-fill", "#F08010", "-draw",
          "rectangle 0,0 159,127", "-fill", "#10E0A0", "-draw", "circle 240,190 240,250", "-fill",
          "white", "-draw", "rectangle 300,0 319,9", "-depth", "8", Disk("picture.png")});
  Magick({Disk("picture.png"), "-type", "TrueColor", "BMP3:" + Disk("truecolour.bmp")});
  const Bytes expected = BmpOf(FromDisk("truecolour.bmp"));
  ASSERT_EQ(expected.size(), kPlanarImageSize);
  struct Case {
    const char* name;
    std::vector<std::string> args;  // between the input and the output of convert
    std::size_t headerAt;           // where to check a header byte, or 0
    std::uint8_t headerByte;
  };
  const Case cases[] = {
      {"palette.gif", {"-type", "Palette"}, 0, 0},
      {"os2.bmp", {"-type", "Palette"}, 14, 12},    // BMP2: the 12-byte OS/2 header
      {"bitfields.bmp", {"-alpha", "on"}, 28, 32},  // 32 bits a pixel
      {"rle8.bmp", {"-type", "Palette", "-compress", "RLE"}, 30, 1},  // BI_RLE8
  };
  const char* const prefixes[] = {"", "BMP2:", "BMP:", "BMP3:"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {Disk("picture.png")};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(prefixes[i] + Disk(c.name));
    Magick(args);
    const Bytes file = Read(FromDisk(c.name));
    if (c.headerAt != 0) {
      ASSERT_GT(file.size(), c.headerAt);
      EXPECT_EQ(file[c.headerAt], c.headerByte) << "ImageMagick wrote another kind of bitmap";
    }
    const test::CliResult run = Cli({"image", File(c.name), File("out.tbl")});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Read("out.tbl") == expected);
  }
}

// A 480 x 240 photo: red bands 60 wide at both ends, a blue top and a green
// bottom between them. Each fit puts known colours in the corners.
TEST_F(ImageTest, JpegPhotoOfAnotherSizeUnderEachFit) {
  if (!HaveMagick()) GTEST_SKIP() << "ImageMagick's convert is not at hand in this build";
  Magick({"-size", "480x240", "xc:#00B400", "-fill", "#C80000", "-draw", "rectangle 0,0 59,239",
          "-draw", "rectangle 420,0 479,239", "-fill", "#0064DC", "-draw", "rectangle 60,0 419,119",
          "-quality", "95", Disk("photo.jpg")});
  FromDisk("photo.jpg");
  const Colour red = {200, 0, 0}, blue = {0, 100, 220}, green = {0, 180, 0},
               background = {0x10, 0x20, 0x30};
  struct Probe {
    int x, y;
    Colour colour;
    int tolerance;  // JPEG's own error inside flat areas; 0 where nothing was decoded
  };
  struct Case {
    const char* fit;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"stretch",
       {{0, 0, red, 12}, {319, 255, red, 12}, {160, 8, blue, 12}, {160, 248, green, 12}}},
      // 2:1 inside 5:4: 320 x 160 from line 48, the background above and below.
      {"contain",
       {{0, 0, background, 0},
        {319, 47, background, 0},
        {0, 208, background, 0},
        {319, 255, background, 0},
        {2, 52, red, 12},
        {317, 204, red, 12},
        {160, 56, blue, 12},
        {160, 200, green, 12}}},
      // The middle 300 columns of 480: the red bands are cut away.
      {"cover", {{0, 0, blue, 12}, {319, 0, blue, 12}, {0, 255, green, 12}, {319, 255, green, 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fit);
    const test::CliResult run = Cli(
        {"image", "--fit", c.fit, "--background", "102030", File("photo.jpg"), File("out.tbl")});
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes table = Read("out.tbl");
    ASSERT_EQ(table.size(), kPlanarImageSize);
    for (const Probe& p : c.probes) {
      const Colour got = PixelOf(table, p.x, p.y);
      for (int k = 0; k < 3; ++k)
        EXPECT_LE(std::abs(got[k] - p.colour[k]), p.tolerance)
            << "at " << p.x << "," << p.y << ": " << Show(got) << " not " << Show(p.colour);
    }
  }

  // Without --fit nothing is resized silently.
  const std::string out = Put("kept.tbl", kSentinel);
  const test::CliResult refused = Cli({"image", File("photo.jpg"), out});
  EXPECT_EQ(refused.status, 1);
  for (const char* says : {"480 x 240", "--fit stretch", "--fit contain", "--fit cover"})
    EXPECT_NE(refused.err.find(says), std::string::npos) << refused.err;
  EXPECT_EQ(Read(out), kSentinel);
}

TEST_F(ImageTest, OversizeDamagedAndMissingPicturesExitOneAndWriteNothing) {
  const Bytes png =
      test::Encode(test::Encoding::kPng, 320, 256, test::MakeRgba(320, 256, [](int x, int y) {
                     return Rgba{static_cast<std::uint8_t>(x * y), 0, 0, 255};
                   }));
  struct Case {
    const char* name;
    Bytes file;  // empty: no file at all
    const char* says;
  };
  const Case cases[] = {
      {"huge.png", test::PngHeaderOnly(20000, 20000),
       "20000 x 20000 pixels; at most 16384 x 16384"},
      {"heavy.png", test::PngHeaderOnly(10000, 10000), "at most 256 MiB"},
      {"cut.png", Bytes(png.begin(), png.begin() + 200), "damaged"},
      {"notes.txt", Bytes{'n', 'o', 't', 'e', 's'}, "not a PNG, JPEG, GIF, WebP or BMP"},
      {"missing.png", Bytes{}, "missing.png was not found."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string in = c.file.empty() ? File(c.name) : Put(c.name, c.file);
    const std::string out = Put("out.tbl", kSentinel);
    const test::CliResult run = Cli({"image", "--fit", "contain", in, out});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("error: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(Read(out), kSentinel);
  }
}

// 200 pictures in one call, number 137 damaged: 199 tables, one report.
TEST_F(ImageTest, ManyPicturesInOneCallReportTheOneThatFails) {
  Folder("tables");
  std::vector<std::string> args = {"image", "--out-dir", File("tables")};
  for (int i = 0; i < 200; ++i) {
    const std::uint8_t shade = static_cast<std::uint8_t>(i);
    Bytes png =
        test::Encode(test::Encoding::kPng, 320, 256, test::MakeRgba(320, 256, [&](int x, int) {
                       return Rgba{shade, static_cast<std::uint8_t>(x), 7, 255};
                     }));
    if (i == 137) png.resize(100);
    char name[32];
    std::snprintf(name, sizeof name, "p%03d.png", i);
    args.push_back(Put(name, png));
  }
  const test::CliResult run = Cli(args);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("p137.png"), std::string::npos) << run.err;
  int written = 0;
  for (int i = 0; i < 200; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "tables/p%03d.tbl", i);
    if (!Exists(name)) continue;
    ++written;
    const Bytes table = Read(name);
    ASSERT_EQ(table.size(), kPlanarImageSize) << name;
    EXPECT_EQ(PixelOf(table, 5, 9), (Colour{i, 5, 7})) << name;
  }
  EXPECT_EQ(written, 199);
  EXPECT_FALSE(Exists("tables/p137.tbl"));
}

TEST_F(ImageTest, BmpOutDirGivesTheWorstStatusAndRefusesATakenName) {
  Folder("out");
  Folder("other");
  test::BitmapLayout eightBit;
  eightBit.bitCount = 8;
  const std::string good = Put("good.bmp", test::MakeBitmapFile());
  const std::string warned = Put("warned.bmp", test::MakeBitmapFile(eightBit));
  const std::string twin = Put("other/good.bmp", test::MakeBitmapFile());
  Folder("third");
  const std::string shouted = Put("third/GOOD.bmp", test::MakeBitmapFile());
  struct Case {
    std::vector<std::string> inputs;
    int status;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {{good}, 0, {"good"}},
      {{good, warned}, 2, {"good", "warned"}},
      {{warned, File("absent.bmp"), good}, 1, {"warned", "good"}},
      {{good, twin}, 1, {"good"}},
#ifdef _WIN32
      // Names that differ only in case are one file there.
      {{good, shouted}, 1, {"good"}},
#else
      {{good, shouted}, 0, {"good", "GOOD"}},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs.size());
    EmptyFolder("out");
    std::vector<std::string> args = {"bmp", "--out-dir", File("out")};
    args.insert(args.end(), c.inputs.begin(), c.inputs.end());
    const test::CliResult run = Cli(args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(FilesIn("out").size(), c.written.size());
    EXPECT_EQ(files_.TemporaryFiles(), 0u);
    for (const std::string& name : c.written) {
      const Bytes table = Read("out/" + name + ".tbl");
      EXPECT_EQ(table.size(), kPlanarImageSize) << name;
    }
  }
  EXPECT_TRUE(Read("out/good.tbl") == BmpOf(good));
  const test::CliResult noFolder = Cli({"bmp", "--out-dir", File("nowhere"), good});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_NE(noFolder.err.find("is not a folder"), std::string::npos) << noFolder.err;
}

// A batch with bad inputs among good ones, slow ones first so that later
// ones finish first on several threads: -j 8 (and the default, one per core)
// gives the same messages, standard output, exit status and tables as -j 1,
// and the messages come in input order. For bmp too, whose warnings give 2.
TEST_F(ImageTest, ABatchOnManyThreadsReportsAsOneInputAtATime) {
  Folder("twin");
  auto png = [](int width, int height, int shade) {
    return test::Encode(
        test::Encoding::kPng, width, height, test::MakeRgba(width, height, [&](int x, int y) {
          return Rgba{static_cast<std::uint8_t>(shade), static_cast<std::uint8_t>(x ^ y), 9, 255};
        }));
  };
  std::vector<std::string> pictures, bitmaps;
  std::vector<std::string> bad;  // what the messages must say, in input order
  test::BitmapLayout eightBit;
  eightBit.bitCount = 8;
  for (int i = 0; i < 36; ++i) {
    if (i == 20) {  // a second in105, which the batch refuses before any work
      pictures.push_back(Put("twin/in105.png", png(320, 256, 5)));
      bitmaps.push_back(Put("twin/in105.bmp", test::MakeBitmapFile()));
      bad.push_back("in105%: its output");  // % stands for the extension
    }
    const std::string stem = "in" + std::to_string(100 + i);
    Bytes picture = i < 3 ? png(1600, 1200, i) : png(320, 256, i);
    Bytes bitmap = test::MakeBitmapFile(i % 5 == 1 ? eightBit : test::BitmapLayout{});
    if (i % 7 == 2) {  // cut short: damaged, or a bitmap with a short header
      picture.resize(picture.size() / 3);
      bitmap.resize(30);
    }
    if (i % 11 == 4) {  // missing
      pictures.push_back(File(stem + ".png"));
      bitmaps.push_back(File(stem + ".bmp"));
    } else {
      pictures.push_back(Put(stem + ".png", picture));
      bitmaps.push_back(Put(stem + ".bmp", bitmap));
    }
    if (i % 7 == 2 || i % 11 == 4) bad.push_back(stem + "%");
  }

  struct Case {
    std::vector<std::string> command;
    const std::vector<std::string>* inputs;
    const char* extension;
  };
  const Case cases[] = {{{"image", "--fit", "cover"}, &pictures, ".png"},
                        {{"bmp"}, &bitmaps, ".bmp"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command[0]);
    struct Run {
      test::CliResult result;
      std::vector<Bytes> tables;
    };
    std::vector<Run> runs;
    for (const char* jobs : {"1", "8", ""}) {
      const std::string out = File("out");  // the same folder, as the messages name it
      EmptyFolder("out");
      std::vector<std::string> args = c.command;
      args.insert(args.end(), {"--out-dir", out});
      if (*jobs) args.insert(args.end(), {"-j", jobs});
      args.insert(args.end(), c.inputs->begin(), c.inputs->end());
      Run run{Cli(args), {}};
      for (int i = 0; i < 36; ++i) {
        const std::string table = out + "/in" + std::to_string(100 + i) + ".tbl";
        run.tables.push_back(Exists(table) ? Read(table) : Bytes{});
      }
      runs.push_back(run);
    }
    const test::CliResult& one = runs[0].result;
    EXPECT_EQ(one.status, 1) << one.err;
    EXPECT_EQ(one.out, "");
    // Every bad input is named, in input order, and nothing else fails.
    std::size_t at = 0;
    for (std::string says : bad) {
      says.replace(says.find('%'), 1, c.extension);
      at = one.err.find(says, at);
      EXPECT_NE(at, std::string::npos) << says << " out of order or missing:\n" << one.err;
    }
    std::size_t errors = 0;
    for (std::size_t p = one.err.find("error: "); p != std::string::npos;
         p = one.err.find("error: ", p + 1))
      ++errors;
    EXPECT_EQ(errors, bad.size()) << one.err;
    for (std::size_t k = 1; k < runs.size(); ++k) {
      SCOPED_TRACE(k == 1 ? "-j 8" : "default -j");
      EXPECT_EQ(runs[k].result.status, one.status);
      EXPECT_EQ(runs[k].result.err, one.err);
      EXPECT_EQ(runs[k].result.out, one.out);
      EXPECT_TRUE(runs[k].tables == runs[0].tables);
    }
  }
  const test::CliResult zero = Cli({"image", "-j", "0", "--out-dir", File("out"), pictures[3]});
  EXPECT_EQ(zero.status, 64) << zero.err;
}

TEST_F(ImageTest, PreviewWritesPngWhenTheNameSaysSo) {
  const Bytes table = BmpOf(Put("in.bmp", test::MakeBitmapFile()));
  const std::string tbl = Put("in.tbl", table);
  for (const char* name : {"look.png", "LOOK.PNG"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Cli({"preview", tbl, File(name)}).status, 0);
    const Bytes png = Read(name);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
    // Back through image: the same table, so the PNG holds the same pixels.
    ASSERT_EQ(Cli({"image", File(name), File("back.tbl")}).status, 0);
    EXPECT_TRUE(Read("back.tbl") == table);
  }
  ASSERT_EQ(Cli({"preview", tbl, File("look.bmp")}).status, 0);
  EXPECT_EQ(Read("look.bmp")[0], 'B');
}

}  // namespace
}  // namespace kestrum
