// "Generate File" on the real dialog: each table kind written and compared
// byte for byte with what the generation core computes, the leftovers of
// earlier generations in one run, and the reports of unusable bitmaps.
#include <gtest/gtest.h>

#include "bitmap/bmp_conversion.h"
#include "bitmap/bmp_reader.h"
#include "bitmap/bmp_refusal.h"
#include "generation/tables.h"
#include "io/file_errors.h"
#include "tests/app/e2e_fixture.h"
#include "tests/support/bitmap_fixture.h"

namespace kestrum::e2e {
namespace {

using test::Bytes;

class Generation : public KestrumE2E {};

TEST_F(Generation, Table0) {
  const std::string out = File("table0.bin");
  KestrumApp& app = Launch({{kStrings, "m_DestFilePath", out}});
  app.Click(kGenerateFile);
  ExpectFileBecomes(out, Table0File());
  ExpectNoMessageBox();
}

TEST_F(Generation, Table1WithTheDefaultTexts) {
  const std::string out = File("table1.bin");
  KestrumApp& app = Launch({{kStrings, "m_DestFilePath", out}});
  app.Click(kTable1);
  app.Click(kGenerateFile);
  ExpectFileBecomes(out, Table1File(kDefaultHelp0, kDefaultHelp1));
  EXPECT_EQ(test::Crc32(test::ReadFileBytes(out)), 0xABBE5648u);
  ExpectNoMessageBox();
}

TEST_F(Generation, Table1CarriesTheTextTheBoxShowsAtTheClick) {
  const std::string out = File("typed.bin");
  KestrumApp& app = Launch({{kStrings, "m_DestFilePath", out}});
  app.Click(kHelpProgram1);
  ASSERT_TRUE(
      WaitFor("help text 1 in the box", [&] { return app.Text(kHelpEdit) == kDefaultHelp1; }));
  TypeAtEndOfBox(" and more");
  app.Click(kTable1);
  app.Click(kGenerateFile);
  ExpectFileBecomes(out, Table1File(kDefaultHelp0, std::string(kDefaultHelp1) + " and more"));
}

// Two generations in one run share the table image: the second file carries
// what the first left in the bytes the second does not write.
TEST_F(Generation, Table0ThenTable1KeepsTheLeftovers) {
  const std::string out = File("both.bin");
  KestrumApp& app = Launch({{kStrings, "m_DestFilePath", out}});
  app.Click(kGenerateFile);
  ExpectFileBecomes(out, Table0File());
  app.Click(kTable1);
  app.Click(kGenerateFile);
  TableImage image = FreshImage();
  MakeTable0(image);
  MakeTable1(image, kDefaultHelp0, kDefaultHelp1);
  ExpectFileBecomes(out, ToBytes(image));
  const Bytes file = test::ReadFileBytes(out);
  ASSERT_EQ(file.size(), kTableImageSize);
  const Bytes table0 = Table0File();
  EXPECT_EQ(Bytes(file.begin() + 128, file.begin() + 3072),
            Bytes(table0.begin() + 128, table0.begin() + 3072));
}

TEST_F(Generation, Table1ThenTable0KeepsTheEndOfHelpBlock1) {
  const std::string out = File("both.bin");
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "1"}, {kStrings, "m_DestFilePath", out}});
  app.Click(kGenerateFile);
  ExpectFileBecomes(out, Table1File(kDefaultHelp0, kDefaultHelp1));
  app.Click(kTable0);
  app.Click(kGenerateFile);
  TableImage image = FreshImage();
  MakeTable1(image, kDefaultHelp0, kDefaultHelp1);
  MakeTable0(image);
  ExpectFileBecomes(out, ToBytes(image));
}

TEST_F(Generation, BmpTableFromABitmapWithDistinctLinesAndPlanes) {
  const std::string bmp = File("picture.bmp");
  const std::string out = File("planes.bin");
  test::WriteFileBytes(bmp, test::MakeBitmapFile());
  KestrumApp& app = Launch({{kStrings, "m_DestFilePath", out}, {kStrings, "m_BMPFilePath", bmp}});
  app.Click(kBmpTable);
  app.Click(kGenerateFile);
  ExpectFileBecomes(out, ExpectedPlanesOfTestBitmap());
  ExpectNoMessageBox();
}

// No table button checked (a stored kind of 3 reads back as -1): the file is
// the table image as it stands, here still fresh.
TEST_F(Generation, NoKindCheckedWritesTheImageAsItStands) {
  const std::string out = File("none.bin");
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "3"},
                            {kStrings, "m_DestFilePath", out},
                            {kStrings, "m_BMPFilePath", File("absent.bmp")}});
  app.Click(kGenerateFile);
  ExpectFileBecomes(out, ToBytes(FreshImage()));
  ExpectNoMessageBox();
}

// A bitmap that cannot be used: an exclamation box names it and what is
// wrong, and the output file is left as it was.
struct UnusableBitmap {
  const char* name;
  bool exists;
  test::BitmapLayout layout;
};

class UnusableBitmapCase : public KestrumE2E,
                           public ::testing::WithParamInterface<UnusableBitmap> {};

TEST_P(UnusableBitmapCase, IsReportedAndWritesNothing) {
  const UnusableBitmap& c = GetParam();
  const std::string bmp = File("input.bmp");
  const std::string out = File("out.bin");
  const Bytes earlier = {'e', 'a', 'r', 'l', 'i', 'e', 'r'};
  test::WriteFileBytes(out, earlier);
  std::string expected = FileErrorText(FileErrorCause::kFileNotFound, bmp);
  if (c.exists) {
    const Bytes file = test::MakeBitmapFile(c.layout);
    test::WriteFileBytes(bmp, file);
    BmpInfoHeader info{};
    std::copy(file.begin() + kBmpFileHeaderSize, file.begin() + kBmpHeadersSize, info.begin());
    expected = BmpRefusalText(CheckBmpHeaders(kBmpHeadersSize, info), kBmpHeadersSize, info, bmp);
  }
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "2"},
                            {kStrings, "m_DestFilePath", out},
                            {kStrings, "m_BMPFilePath", bmp}});
  app.Click(kGenerateFile);
  ExpectMessageBox(expected);
  EXPECT_EQ(test::ReadFileBytes(out), earlier);

  // Usable again once the bitmap is.
  test::WriteFileBytes(bmp, test::MakeBitmapFile());
  app.Click(kGenerateFile);
  ExpectFileBecomes(out, ExpectedPlanesOfTestBitmap());
}

test::BitmapLayout Narrow() {
  test::BitmapLayout s;
  s.width = 319;
  return s;
}
test::BitmapLayout TopDown() {
  test::BitmapLayout s;
  s.height = -256;
  return s;
}
test::BitmapLayout Compressed() {
  test::BitmapLayout s;
  s.compression = 1;
  return s;
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, UnusableBitmapCase,
                         ::testing::Values(UnusableBitmap{"Missing", false, {}},
                                           UnusableBitmap{"Narrow", true, Narrow()},
                                           UnusableBitmap{"TopDown", true, TopDown()},
                                           UnusableBitmap{"Compressed", true, Compressed()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pixel data that end early: "End of file", and the file still gets the
// whole planar image as the conversion left it.
TEST_F(Generation, BitmapEndingEarlyShowsEndOfFileAndWritesTheImage) {
  const std::string bmp = File("short.bmp");
  const std::string out = File("short.bin");
  test::BitmapLayout layout;
  layout.pixelBytes = 1000;
  test::WriteFileBytes(bmp, test::MakeBitmapFile(layout));
  PlanarImage planes{};
  BmpFileHeader fileHeader{};
  BmpInfoHeader infoHeader{};
  ConvertBitmap(PlatformFileSystem(), bmp, planes, fileHeader, infoHeader, {});
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "2"},
                            {kStrings, "m_DestFilePath", out},
                            {kStrings, "m_BMPFilePath", bmp}});
  app.Click(kGenerateFile);
  ExpectMessageBox("End of file");
  ExpectFileBecomes(out, Bytes(planes.begin(), planes.end()));
}

}  // namespace
}  // namespace kestrum::e2e
