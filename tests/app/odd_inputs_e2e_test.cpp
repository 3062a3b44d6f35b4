// Large and odd inputs from the registry and the file system: help texts of
// every size around the help block and beyond, high ANSI bytes, long bitmap
// paths, and an output path with spaces and non-ASCII characters.
#include <gtest/gtest.h>

#include <cstdio>

#include "generation/tables.h"
#include "io/file_errors.h"
#include "tests/app/driver/host.h"
#include "tests/app/e2e_fixture.h"
#include "tests/support/bitmap_fixture.h"

namespace kestrum::e2e {
namespace {

using test::Bytes;

class OddInputs : public KestrumE2E {};

std::string HighBytes() {
  std::string text;
  for (int b = 0x80; b <= 0xFF; ++b) text.push_back(static_cast<char>(b));
  return "high: " + text;
}

std::string Filler(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>('a' + i % 26));
  return text;
}

// Text as a person types it: words, and a line break (CR LF, as Enter gives
// in the box) after every 64 characters, cut to `length` bytes. Wine's
// multi-line edit wraps a paragraph by measuring the rest of it again for
// each line it breaks off, so its time grows with the square of the longest
// paragraph: 70,000 bytes as one paragraph took Wine 17 s to lay out before
// the dialog could show (8.6 s with spaces but no line breaks; 0.4 s in short
// lines, as fast as 513 bytes), and over 120 s on two busy cores. Kestrum's
// own start is the same for every shape, so short lines keep the long case
// about the program, not about Wine's wrapping.
std::string Lines(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; text.size() < length; ++i) {
    text.push_back(i % 8 == 7 ? ' ' : static_cast<char>('a' + i % 26));
    if (i % 64 == 63) text += "\r\n";
  }
  text.resize(length);
  return text;
}

struct HelpTextCase {
  const char* name;
  std::string text;
};

class StoredHelpText : public KestrumE2E, public ::testing::WithParamInterface<HelpTextCase> {};

// Shown whole in the box, and Table 1 carries what fits of it in its block.
TEST_P(StoredHelpText, IsShownWholeAndFillsTheBlock) {
  const std::string& text = GetParam().text;
  const std::string out = File("help.bin");
  ASSERT_TRUE(SetRawValue(AppName(), kStrings, "m_Help0Text", REG_SZ, text));
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "1"}, {kStrings, "m_DestFilePath", out}});
  const std::string shown = app.Text(kHelpEdit);
  EXPECT_EQ(shown.size(), text.size());
  EXPECT_TRUE(shown == text) << "the box does not show the stored text byte for byte";
  app.Click(kGenerateFile);
  ExpectFileBecomes(out, Table1File(text, kDefaultHelp1));
  ExpectNoMessageBox();
  CloseWithCloseBox();
  EXPECT_TRUE(ReadValue(AppName(), kStrings, "m_Help0Text").text == text);
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoredHelpText,
                         ::testing::Values(HelpTextCase{"Empty", ""},
                                           HelpTextCase{"Bytes511", Filler(511)},
                                           HelpTextCase{"Bytes512", Filler(512)},
                                           HelpTextCase{"Bytes513", Filler(513)},
                                           HelpTextCase{"Bytes70000", Lines(70000)},
                                           HelpTextCase{"HighBytes", HighBytes()}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bitmap path of exactly `length` characters below the test's folder:
// folders of up to 200 characters, then the file name.
std::string PathOfLength(const std::string& base, std::size_t length) {
  std::string path = base;
  while (length - path.size() > 210) path += "\\" + std::string(200, 'd');
  const std::size_t nameLength = length - path.size() - 1;
  path += "\\" + std::string(nameLength - 4, 'p') + ".bmp";
  return path;
}

class LongBitmapPath : public KestrumE2E, public ::testing::WithParamInterface<std::size_t> {};

// The program opens the bitmap as far as the platform's C runtime can; so
// does this test, with the same runtime, to learn which outcome is due:
// the converted image, or the exclamation box with the cause, output untouched.
TEST_P(LongBitmapPath, ConvertsOrReportsWithoutCrashing) {
  const std::size_t length = GetParam();
  const std::string bmp = PathOfLength(Folder(), length);
  ASSERT_EQ(bmp.size(), length);
  const std::string picture = File("picture.bmp");
  test::WriteFileBytes(picture, test::MakeBitmapFile());
  const std::string bmpDir = bmp.substr(0, bmp.rfind('\\'));
  const HostResult placed = RunHostShell("mkdir -p '" + UnixPath(bmpDir) + "' && cp '" +
                                             UnixPath(picture) + "' '" + UnixPath(bmp) + "'",
                                         Folder());
  ASSERT_TRUE(placed.finished && placed.status == 0) << placed.output;

  const std::string out = File("out.bin");
  const Bytes earlier = {'k', 'e', 'p', 't'};
  test::WriteFileBytes(out, earlier);
  ASSERT_TRUE(SetRawValue(AppName(), kStrings, "m_BMPFilePath", REG_SZ, bmp));
  KestrumApp& app = Launch({{kInts, "m_TableSelected", "2"}, {kStrings, "m_DestFilePath", out}});

  // The chooser starts from the path cut to what it holds, and can be left.
  app.Click(kSelectBmpFile);
  EXPECT_TRUE(app.CancelChooser("Open"));
  ASSERT_TRUE(app.Flush());

  std::FILE* probe = std::fopen(bmp.c_str(), "rb");
  const bool opens = probe != nullptr;
  if (probe) std::fclose(probe);
  app.Click(kGenerateFile);
  if (opens) {
    ExpectFileBecomes(out, ExpectedPlanesOfTestBitmap());
    ExpectNoMessageBox();
  } else {
    ScopedWin32Handle probeHandle(::CreateFileA(bmp.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    const DWORD error = ::GetLastError();
    probeHandle.Close();
    const MessageBoxInfo box = app.WaitForMessageBox();
    ASSERT_NE(box.hwnd, nullptr) << "no report for a bitmap path of " << length;
    EXPECT_EQ(box.text, FileErrorText(CauseFromWin32Error(error), WinPath(bmp)));
    EXPECT_TRUE(app.Dismiss(box));
    EXPECT_EQ(test::ReadFileBytes(out), earlier);
  }
  ASSERT_TRUE(app.Flush());
  EXPECT_TRUE(app.Running());
}

INSTANTIATE_TEST_SUITE_P(Lengths, LongBitmapPath, ::testing::Values(259u, 260u, 1000u),
                         [](const auto& info) { return "Chars" + std::to_string(info.param); });

// Spaces and characters of the ANSI code page beyond ASCII, in the folder
// and in the file name, seeded and chosen.
TEST_F(OddInputs, OutputPathWithSpacesAndNonAsciiCharacters) {
  const std::string folder = File("out dir \xC4\xD6\xDC \xE9t\xE9");
  ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr));
  const std::string seeded = folder +
                             "\\t\xE2"
                             "ble \xF1 \xDF.bin";
  KestrumApp& app = Launch({{kStrings, "m_DestFilePath", seeded}});
  EXPECT_EQ(app.Text(kOutFileLabel), seeded);
  app.Click(kGenerateFile);
  ExpectFileBecomes(seeded, Table0File());

  const std::string chosen = folder + "\\\xE6\xF8\xE5 chosen.bin";
  ChooseOutputFile(chosen);
  app.Click(kTable1);
  app.Click(kGenerateFile);
  TableImage image = FreshImage();
  MakeTable0(image);
  MakeTable1(image, kDefaultHelp0, kDefaultHelp1);
  ExpectFileBecomes(chosen, ToBytes(image));
  ExpectNoMessageBox();
}

}  // namespace
}  // namespace kestrum::e2e
