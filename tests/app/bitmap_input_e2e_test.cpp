// The bitmap at the edges of Kestrum.exe's input: a folder in place of the
// bitmap or of the output file, and pixel data that start 2 GiB and more into
// a (sparse) bitmap file.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

#include "bitmap/bitmap_header.h"
#include "tests/app/driver/host.h"
#include "tests/app/e2e_fixture.h"
#include "tests/support/bitmap_fixture.h"

namespace kestrum::e2e {
namespace {

using test::Bytes;

// Starts the program with stored paths at the edges of what it accepts, clicks the generate button
// and judges the outcome by message box and by file. Each test prepares its files before Launch,
// because the paths reach the program as stored settings. The two folder tests expect the same
// message, naming the folder, and a program that keeps running; the third expects a complete
// conversion.
class BitmapInput : public KestrumE2E {};

TEST_F(BitmapInput, AFolderAsTheBitmapIsABadPathAndNothingIsWritten) {
  const std::string folder = File("pictures.bmp");
  std::filesystem::create_directory(folder);
  const std::string out = File("out.bin");
  // The output file exists beforehand with four known bytes, so truncating or replacing it before
  // the bitmap is rejected would show in the comparison.
  const Bytes earlier = {'k', 'e', 'p', 't'};
  test::WriteFileBytes(out, earlier);
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "2"},
                            {kStrings, "m_DestFilePath", out},
                            {kStrings, "m_BMPFilePath", folder}});
  app.Click(kGenerateFile);
  ExpectMessageBox(folder + " contains an invalid path.");
  ASSERT_TRUE(app.Flush());
  EXPECT_EQ(test::ReadFileBytes(out), earlier);
  EXPECT_TRUE(app.Running());
}

TEST_F(BitmapInput, AFolderAsTheOutputIsABadPath) {
  const std::string bitmap = File("in.bmp");
  // A valid bitmap leaves the output folder as the one cause of the message.
  test::WriteFileBytes(bitmap, test::MakeBitmapFile());
  const std::string folder = File("out.bin");
  std::filesystem::create_directory(folder);
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "2"},
                            {kStrings, "m_DestFilePath", folder},
                            {kStrings, "m_BMPFilePath", bitmap}});
  app.Click(kGenerateFile);
  ExpectMessageBox(folder + " contains an invalid path.");
  ASSERT_TRUE(app.Flush());
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(app.Running());
}

// A 32-bit signed seek would take 2^31 for a negative offset.
TEST_F(BitmapInput, PixelDataTwoGibibytesIntoTheFileAreConverted) {
  const std::uint32_t offBits = 0x80000000u;
  Bytes headers = test::MakeBitmapFile();
  // The pixels are copied out before headers is cut to kBmpHeadersSize, which drops them.
  const Bytes pixels(headers.begin() + kBmpHeadersSize, headers.end());
  headers.resize(kBmpHeadersSize);
  StoreLE32(&headers[kBfOffBits], offBits);
  const std::string bitmap = File("far.bmp");
  test::WriteFileBytes(bitmap, headers);
  // This lengthens the file to exactly 0x80000000 = 2,147,483,648 bytes, so the append below puts
  // the first pixel byte at the offset the header names.
  std::filesystem::resize_file(bitmap, offBits);
  std::FILE* f = std::fopen(bitmap.c_str(), "ab");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(std::fwrite(pixels.data(), 1, pixels.size(), f), pixels.size());
  // Buffered bytes may reach the file only here, so a failed write can still surface in fclose.
  ASSERT_EQ(std::fclose(f), 0);

  const std::string out = File("out.bin");
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "2"},
                            {kStrings, "m_DestFilePath", out},
                            {kStrings, "m_BMPFilePath", bitmap}});
  app.Click(kGenerateFile);
  ExpectFileBecomes(out, ExpectedPlanesOfTestBitmap());
  ExpectNoMessageBox();
  std::filesystem::remove(bitmap);
}

}  // namespace
}  // namespace kestrum::e2e
