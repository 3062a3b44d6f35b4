// The comparison on pairs that the dialog's own sequences make: Table 1 after
// Table 0, a longer then a shorter help text, a cut-short bitmap; and a file
// against itself.
#include "cli/table_compare.h"

#include <gtest/gtest.h>

#include <memory>

#include "bitmap/bmp_conversion.h"
#include "generation/tables.h"
#include "tests/support/bitmap_fixture.h"

namespace kestrum::cli {
namespace {

Bytes Fresh() {
  return Bytes(kTableImageSize, kFreshImageByte);
}

// Runs generators on one table image, as one dialog does.
Bytes Generate(const std::vector<std::function<void(TableImage&)>>& steps) {
  TableImage image;
  image.fill(kFreshImageByte);
  for (const auto& step : steps) step(image);
  return Bytes(image.begin(), image.end());
}

const auto kTable0 = [](TableImage& image) { MakeTable0(image); };
std::function<void(TableImage&)> Table1(const std::string& help0, const std::string& help1) {
  return [=](TableImage& image) { MakeTable1(image, help0, help1); };
}

Bytes Converted(std::size_t pixelBytes) {
  test::BitmapLayout layout;
  layout.pixelBytes = pixelBytes;
  const Bytes file = test::MakeBitmapFile(layout);
  auto planes = std::make_unique<PlanarImage>();
  BmpFileHeader fileHeader{};
  BmpInfoHeader infoHeader{};
  ConvertBitmapBytes(BitmapBytesOfFile(file.data(), file.size()), *planes, fileHeader, infoHeader,
                     [] {});
  return Bytes(planes->begin(), planes->end());
}

TEST(TableCompareTest, Table1AfterTable0) {
  const Bytes alone = Generate({Table1("Enter Help 0 Text Here", "Enter Help 1 Text Here")});
  const Bytes after =
      Generate({kTable0, Table1("Enter Help 0 Text Here", "Enter Help 1 Text Here")});
  const Comparison c = CompareTableFiles(alone, after);
  EXPECT_FALSE(c.equal);
  // Table 0's samples 32-767 stand where the fresh image has 0xFF; behind
  // each text's zero byte lie Table 0's samples 773-946, whose top bytes are
  // 0xFF as those of every negative sample are.
  EXPECT_EQ(c.report,
            "Kind: table file, 4096 bytes\n"
            "Table 0 samples (bytes 0-3787): 903 of 947 differ: sample 32 is -1 and 1053, "
            "sample 33 is -1 and 1086, sample 34 is -1 and 1118, ...\n"
            "Table 1 samples (bytes 0-127): equal\n"
            "Help block 0 (bytes 3072-3583): the same text, \"Enter Help 0 Text Here\"; 244 bytes "
            "behind its zero byte differ, from byte 3096 on\n"
            "Help block 1 (bytes 3584-4095): the same text, \"Enter Help 1 Text Here\"; 83 bytes "
            "behind its zero byte differ, from byte 3608 on\n"
            "Other bytes (0 outside the above): equal\n"
            "Result: 2670 of 4096 bytes differ\n");
  EXPECT_EQ(c.brief,
            "region\tdiffering\ttotal\n"
            "table0_samples\t903\t947\n"
            "table1_samples\t0\t64\n"
            "help_block_0\t244\t512\n"
            "help_block_1\t83\t512\n"
            "other_bytes\t0\t0\n"
            "bytes\t2670\t4096\n");

  // Against the Table 0 it was written over: Table 1's samples and the texts.
  const Comparison over = CompareTableFiles(Generate({kTable0}), after);
  // B's first Table 0 sample reads Table 1's samples 0 and 1, 0x3FEB3FFF;
  // each text and its zero byte cut into six of Table 0's samples.
  EXPECT_EQ(
      over.report.substr(0, over.report.find("Help block 1")),
      "Kind: table file, 4096 bytes\n"
      "Table 0 samples (bytes 0-3787): 44 of 947 differ: sample 0 is 0 and 1072381951, "
      "sample 1 is 33 and 1062027184, sample 2 is 66 and 1041514180, ...\n"
      "Table 1 samples (bytes 0-127): 64 of 64 differ: sample 0 is 0 and 16383, sample 1 is 0 "
      "and 16363, sample 2 is 33 and 16304, ...\n"
      "Help block 0 (bytes 3072-3583): 23 of 512 bytes differ, from byte 3072 on: "
      "\"\\xE3\\xED\\xFF\\xFF\\xF0\\xED\\xFF\\xFF\\xFC\\xED\\xFF\\xFF\\t\\xEE\\xFF\\xFF\\x16"
      "\\xEE\\xFF\\xFF$\\xEE\\xFF\\xFF\"... and \"Enter Help 0 Text Here\"\n");
}

TEST(TableCompareTest, ALongerThenAShorterHelpText) {
  const Bytes shorter = Generate({Table1("Hi", "")});
  const Bytes both = Generate({Table1("Hello", ""), Table1("Hi", "")});
  const Comparison c = CompareTableFiles(shorter, both);
  // 48 69 00 FF FF FF against 48 69 00 6C 6F 00: "Hello"'s tail is left.
  EXPECT_EQ(c.report,
            "Kind: table file, 4096 bytes\n"
            "Table 1 samples (bytes 0-127): equal\n"
            "Help block 0 (bytes 3072-3583): the same text, \"Hi\"; 3 bytes behind its zero byte "
            "differ, from byte 3075 on\n"
            "Help block 1 (bytes 3584-4095): equal\n"
            "Other bytes (2944 outside the above): equal\n"
            "Result: 3 of 4096 bytes differ\n");
  EXPECT_EQ(c.brief,
            "region\tdiffering\ttotal\ntable1_samples\t0\t64\nhelp_block_0\t3\t512\n"
            "help_block_1\t0\t512\nother_bytes\t0\t2944\nbytes\t3\t4096\n");

  const Comparison texts = CompareTableFiles(Generate({Table1("Hello, world", "")}),
                                             Generate({Table1("Hello, there", "")}));
  EXPECT_NE(texts.report.find("Help block 0 (bytes 3072-3583): 5 of 512 bytes differ, from byte "
                              "3079 on: \"Hello, world\" and \"Hello, there\"\n"),
            std::string::npos)
      << texts.report;
  // A long text is shown 24 bytes either side of its first difference.
  const std::string x(60, 'x');
  const std::string y(40, 'y');
  const Comparison around = CompareTableFiles(Generate({Table1("", x + "A\r\n" + y)}),
                                              Generate({Table1("", x + "B\r\n" + y)}));
  EXPECT_NE(around.report.find("Help block 1 (bytes 3584-4095): 1 of 512 bytes differ, from byte "
                               "3644 on: ...\"" +
                               std::string(24, 'x') + "A\\r\\n" + std::string(21, 'y') +
                               "\"... and ...\"" + std::string(24, 'x') + "B\\r\\n" +
                               std::string(21, 'y') + "\"...\n"),
            std::string::npos)
      << around.report;
}

TEST(TableCompareTest, ACutShortBitmap) {
  const Bytes whole = Converted(kPlanarImageSize);
  const Bytes cut = Converted(100 * kLineSize);  // 100 full rows
  const Comparison c = CompareTableFiles(whole, cut);
  EXPECT_FALSE(c.equal);
  // Lines 156-255 hold the bottom 100 rows in both; line 155 starts with the
  // pixel read at the end (0xFF), and lines 0-155 are background in the cut
  // one but for the column where the picture holds 0x55 too (green 0xF0 ^ 0xA5).
  EXPECT_EQ(c.report,
            "Kind: BMP Table file, 245760 bytes\n"
            "Green plane: 49764 of 81920 pixels differ\n"
            "Blue plane: 49920 of 81920 pixels differ\n"
            "Red plane: 49725 of 81920 pixels differ\n"
            "Lines with a difference: 0-155\n"
            "Largest difference: 210, red plane, line 155, column 0 (0x2D and 0xFF)\n"
            "Result: 149409 of 245760 bytes differ\n");
  EXPECT_EQ(c.brief,
            "region\tdiffering\ttotal\ngreen_pixels\t49764\t81920\nblue_pixels\t49920\t81920\n"
            "red_pixels\t49725\t81920\nlines\t156\t256\nlargest_difference\t210\t255\n"
            "bytes\t149409\t245760\n");

  PlanarImage picture;
  DifferencePicture(whole, cut, picture);
  EXPECT_EQ(picture[PlanarOffset(100, 0, kRedPlane)], 210);   // line 155, column 0
  EXPECT_EQ(picture[PlanarOffset(100, 0, kBluePlane)], 155);  // 100 and 0xFF
  EXPECT_EQ(picture[PlanarOffset(99, 0, kBluePlane)], 0);     // line 156: both hold row 99
  EXPECT_EQ(picture[PlanarOffset(255, 0, kBluePlane)], 170);  // 255 and 0x55
  EXPECT_EQ(picture[PlanarOffset(254, 0, kBluePlane)], 169);
  EXPECT_EQ(picture[PlanarOffset(170, 0, kBluePlane)], 96);  // 170 and 0x55: 85, shown as 96
}

TEST(TableCompareTest, AFileEqualsItself) {
  for (const Bytes& file : {Fresh(), Generate({kTable0}), Converted(kPlanarImageSize)}) {
    const Comparison c = CompareTableFiles(file, file);
    EXPECT_TRUE(c.equal);
    EXPECT_NE(c.report.find("Result: equal\n"), std::string::npos) << c.report;
  }
}

}  // namespace
}  // namespace kestrum::cli
