// kestrum-cli run in process on an in-memory file system: its outputs against
// the generation core's and the known CRC-32s, every refusal and warning with
// its text and exit status, OUT left as it was after every refusal and after a
// fault at any step of a read or a write. What only a process shows is in
// cli_process_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <tuple>

#include "bitmap/bitmap_header.h"
#include "bitmap/planar_image.h"
#include "formats/detect.h"
#include "generation/table_generator.h"
#include "generation/tables.h"
#include "tests/cli/cli_fixture.h"
#include "tests/cli/dialog_generations.h"
#include "tests/cli/run_process.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using test::Bytes;
using test::FileStep;

// Both default texts are 22 bytes long. The whole-file CRC 0xABBE5648 and the "a text of 22 bytes"
// lines expected from info depend on these exact words, so changing them means changing those
// values as well.
const std::string kHelp0Default = "Enter Help 0 Text Here";
const std::string kHelp1Default = "Enter Help 1 Text Here";
// Put into OUT before a call that must be refused and compared afterwards. At 8 bytes it cannot be
// mistaken for a table file of 4096 bytes or a BMP Table file of 245760.
const Bytes kSentinel = {'o', 'l', 'd', ' ', 'O', 'U', 'T', '\n'};

// CRCs are compared as this text so that a mismatch prints in hexadecimal. The info tests also
// paste it into the expected output, so the 0x prefix, the eight digits and the capitals are part
// of what they check.
std::string Hex8(std::uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(value));
  return buf;
}

// Takes the half-open range from..to, so the result has to - from bytes. There is no bounds check:
// callers must keep from <= to <= b.size(), and assert the size first where a failed run could
// leave a shorter file.
Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
               b.begin() + static_cast<std::ptrdiff_t>(to));
}

using Dialog = test::DialogGenerations;

// Gives each test two ways to the same bytes: Cli runs the command, and the Core functions drive
// the dialog's generation on the same in-memory files_. Tests compare the two results, so a change
// in the core shows up here unless a CRC or a literal text pins it.
class CliTest : public test::CliFixture {
 public:
  // What the dialog writes for one generation on a fresh image.
  Bytes CoreOutput(int table, const std::string& help0 = "", const std::string& help1 = "",
                   const std::string& bitmap = "") {
    // The reporter and the dialog live for one call, so nothing of an earlier generation is left
    // in the image. A test that needs the leftovers must keep one Dialog of its own, as
    // OntoSequenceReproducesOneDialog does.
    test::RecordingReporter reporter;
    Dialog dialog(files_, reporter);
    // The counter gives every call its own output file (core-0.bin, core-1.bin and so on), so no
    // result can come from an earlier call's file. These files do appear in Listing().
    const std::string out = File("core-" + std::to_string(coreRuns_++) + ".bin");
    dialog.Generate(table, out, help0, help1, bitmap);
    return Read(out);
  }

  // What the dialog tells the user about a bitmap for a BMP Table.
  std::string CoreBitmapMessage(const std::string& bitmap) {
    test::RecordingReporter reporter;
    Dialog dialog(files_, reporter);
    // Generation 2 is the BMP Table. The bitmap must be one the dialog refuses: exactly one
    // message and no output file are expected, otherwise the calling test fails here.
    dialog.Generate(2, File("core-refused.bin"), "", "", bitmap);
    EXPECT_EQ(reporter.messages.size(), 1u);
    EXPECT_FALSE(Exists("core-refused.bin"));
    // EXPECT_EQ does not end the function, so an empty message list must be handled before element
    // 0 is read.
    return reporter.messages.empty() ? "" : reporter.messages[0].second;
  }

 private:
  int coreRuns_ = 0;
};

// --- table0 and table1 ------------------------------------------------------

struct TableCase {
  const char* name;
  std::vector<std::string> args;  // after the command and OUT; "@0"/"@1" name the help files
  // 0 or 1. It selects the command, the dialog's generation and the end of the samples that
  // samplesCrc covers.
  int table;
  // The help texts serve twice: they are written to files where args holds "@0" or "@1", and they
  // are passed to the dialog directly. An empty text without a marker means that the option is not
  // given at all.
  std::string help0;
  std::string help1;
  // Covers the bytes from 0 up to kTable0End or kTable1End. Table 1's samples end at byte 128, far
  // before the help blocks at 3072, which is why every table1 case has the same value whatever its
  // texts are.
  std::uint32_t samplesCrc;  // CRC-32 of the samples
  std::uint32_t wholeCrc;    // CRC-32 of the whole file, 0 when not known
};

// Checks each output twice, against the dialog's bytes and against fixed CRCs. The first catches a
// command that departs from the core, the second a core that has itself changed, which the
// comparison alone would let through.
TEST_F(CliTest, TablesEqualTheCoreAndTheKnownCrcs) {
  const std::string crlf = "line one\r\nline two\r\n";
  // Help block 1 runs from byte 3584 to 4095 and holds 512 bytes, so 600 bytes overrun it. The
  // case shows that the text is cut at the end of the file and that the output stays at 4096
  // bytes.
  const std::string longText(600, 'x');
  const TableCase cases[] = {
      {"table0", {}, 0, "", "", 0xA0C04B74, 0},
      {"table1 without help files", {}, 1, "", "", 0xFF81720C, 0},
      {"table1 with the default texts",
       {"--help0", "@0", "--help1", "@1"},
       1,
       kHelp0Default,
       kHelp1Default,
       0xFF81720C,
       0xABBE5648},
      {"table1 with help 0 only", {"--help0", "@0"}, 1, "AB", "", 0xFF81720C, 0},
      {"table1 with CR LF and a long text",
       {"--help1", "@1", "--help0", "@0"},
       1,
       crlf,
       longText,
       0xFF81720C,
       0},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {c.table == 0 ? "table0" : "table1", File("out.bin")};
    // The markers are replaced by paths while the arguments are copied, so each help file exists
    // before the command runs and the options keep the order of the case. One case gives --help1
    // before --help0 to show that the order does not matter.
    for (const std::string& a : c.args) {
      if (a == "@0")
        args.push_back(PutText("help0.txt", c.help0));
      else if (a == "@1")
        args.push_back(PutText("help1.txt", c.help1));
      else
        args.push_back(a);
    }
    Put("out.bin", Bytes(300000, 0xAB));  // an old, longer file is replaced whole
    const test::CliResult run = Cli(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    const Bytes out = Read(File("out.bin"));
    // Must be an ASSERT: the CRC below reads up to 3788 bytes from out.data(), which would run
    // past the end of a shorter file. It also catches a tail left over from the 300000 old bytes.
    ASSERT_EQ(out.size(), kTableImageSize);
    EXPECT_EQ(out, CoreOutput(c.table, c.help0, c.help1));
    const std::size_t end = c.table == 0 ? kTable0End : kTable1End;
    EXPECT_EQ(Hex8(test::Crc32(out.data(), end)), Hex8(c.samplesCrc));
    if (c.wholeCrc != 0) {
      EXPECT_EQ(Hex8(test::Crc32(out)), Hex8(c.wholeCrc));
    }
  }
}

// The two texts hold bytes that a text-mode read on Windows would alter: CR LF pairs, and 0x1A,
// which ends such a read. A leading zero byte also shows that the length comes from the file and
// not from a search for a terminator.
TEST_F(CliTest, HelpTextsAreTheFilesBytesUnchanged) {
  const std::string help0 = "two\r\nlines";
  // The length 4 is needed because the text starts with a zero byte; without it the string would
  // be empty.
  const std::string help1("\x00\x01\xFF\x1A", 4);
  ASSERT_EQ(Cli({"table1", File("out.bin"), "--help0", PutText("a.txt", help0), "--help1",
                 PutText("b.txt", help1)})
                .status,
            0);
  const Bytes out = Read(File("out.bin"));
  // The slice is one byte longer than the text (10 + 1) so that the terminating zero is compared
  // too.
  EXPECT_EQ(Slice(out, kHelpBlock0Start, kHelpBlock0Start + help0.size() + 1),
            Bytes({'t', 'w', 'o', '\r', '\n', 'l', 'i', 'n', 'e', 's', 0}));
  // The first 0x00 belongs to the text; the terminator is the fifth byte.
  EXPECT_EQ(Slice(out, kHelpBlock1Start, kHelpBlock1Start + 5), Bytes({0x00, 0x01, 0xFF, 0x1A, 0}));
}

// Table 0, then Table 1, then Table 0 in one dialog leaves the same bytes as
// three runs, each onto the file that the run before it wrote.
TEST_F(CliTest, OntoSequenceReproducesOneDialog) {
  // A help text 1 long enough to reach past Table 0's end at byte 3788.
  const std::string longHelp1(400, 'q');
  // 3584 + 400 = 3984, so the text's last 196 bytes lie behind Table 0's samples, and the third
  // run cannot overwrite them.
  const std::string table = File("table.bin");
  const std::string help0 = PutText("h0.txt", kHelp0Default);
  const std::string help1 = PutText("h1.txt", longHelp1);
  // Here OUT and the --onto file are one path. That is allowed, unlike for --help0, --help1,
  // BITMAP and BMPTABLE, because the old table is meant to be replaced by its successor.
  const std::vector<std::vector<std::string>> runs = {
      {"table0", table},
      {"table1", table, "--onto", table, "--help0", help0, "--help1", help1},
      {"table0", table, "--onto", table},
  };
  const int kinds[] = {0, 1, 0};

  test::RecordingReporter reporter;
  // One dialog serves all three steps, so its image carries over from one generation to the next
  // just as --onto carries the file over. Making it inside the loop would start each step from a
  // fresh image and lose the leftovers.
  Dialog dialog(files_, reporter);
  std::vector<Bytes> files;
  for (std::size_t step = 0; step < runs.size(); ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const test::CliResult run = Cli(runs[step]);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string coreOut = File("dialog.bin");
    // The help texts are passed at every step, though the table0 commands have none. The equality
    // below therefore also expects that Table 0's generation does not use them.
    dialog.Generate(kinds[step], coreOut, kHelp0Default, longHelp1);
    EXPECT_TRUE(reporter.messages.empty());
    // Each state is copied because the next step overwrites the same file; the checks after the
    // loop look back at the second and the third.
    files.push_back(Read(table));
    EXPECT_EQ(files.back(), Read(coreOut));
  }
  // The leftovers are there: Table 0's samples 32-767 under Table 1, and
  // help text 1's tail behind Table 0's end in the last file.
  const Bytes fresh0 = CoreOutput(0);
  // Table 1 writes bytes 0 to 127 and the help blocks from 3072 on, so bytes 128 to 3071 must
  // still be Table 0's.
  EXPECT_EQ(Slice(files[1], kTable1End, kHelpBlock0Start),
            Slice(fresh0, kTable1End, kHelpBlock0Start));
  EXPECT_EQ(Slice(files[2], 0, kTable0End), Slice(fresh0, 0, kTable0End));
  // Bytes 3788 to 3983, 3584 + 400 - 3788 = 196 of them, are the part of help text 1 that the
  // second Table 0 does not reach.
  EXPECT_EQ(Slice(files[2], kTable0End, kHelpBlock1Start + 400),
            Bytes(kHelpBlock1Start + 400 - kTable0End, 'q'));
  // Byte 3984 is the text's terminating zero, and the 111 bytes from 3985 to 4095 were never
  // written by any of the three steps.
  EXPECT_EQ(files[2][kHelpBlock1Start + 400], 0);
  EXPECT_EQ(Slice(files[2], kHelpBlock1Start + 401, kTableImageSize),
            Bytes(kTableImageSize - kHelpBlock1Start - 401, 0xFF));
}

// --- bmp ----------------------------------------------------------------------

TEST_F(CliTest, BitmapEqualsTheCore) {
  // The default layout gives a bitmap that converts without a warning, which is why an empty
  // stderr and status 0 are expected.
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  const test::CliResult run = Cli({"bmp", bitmap, File("out.tbl")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const Bytes out = Read(File("out.tbl"));
  ASSERT_EQ(out.size(), kPlanarImageSize);
  EXPECT_EQ(out, CoreOutput(2, "", "", bitmap));
  // File row 0, column 0: blue, green, red of the bottom-left pixel.
  EXPECT_EQ(out[245120], test::StoredBlue(0, 0));
  EXPECT_EQ(out[244800], test::StoredGreen(0, 0));
  EXPECT_EQ(out[245440], test::StoredRed(0, 0));
}

// Exactly what ImageMagick gives for the same job, on a picture whose bytes
// differ from line to line and from plane to plane.
TEST_F(CliTest, BitmapMatchesImageMagick) {
  // An empty path means that the build found no ImageMagick.
  const std::string convert = KESTRUM_IMAGEMAGICK_CONVERT;
  if (convert.empty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  test::TempDir dir;  // ImageMagick reads and writes real files
  // A program called convert need not be ImageMagick; Windows has a disk tool of that name. The
  // version text decides, and the test is skipped rather than failed for another program.
  const test::ProcessResult version = test::RunProcess(convert, {"-version"}, dir.path());
  if (version.status != 0 || version.out.find("ImageMagick") == std::string::npos)
    GTEST_SKIP() << convert << " is not a working ImageMagick";

  const Bytes bitmap = test::MakeBitmapFile();
  ASSERT_EQ(Cli({"bmp", Put("in.bmp", bitmap), File("ours.tbl")}).status, 0);
  test::WriteFileBytes(dir.File("in.bmp"), bitmap);
  // The swaps turn the channels from red, green, blue into green, red, blue and then into green,
  // blue, red. With line interlacing, raw output then writes each line as three runs of 320 bytes
  // in that order, top line first, which is the layout of a BMP Table file.
  const test::ProcessResult magick =
      test::RunProcess(convert,
                       {dir.File("in.bmp"), "-separate", "-swap", "0,1", "-swap", "1,2", "-combine",
                        "-depth", "8", "-interlace", "line", "rgb:" + dir.File("magick.tbl")},
                       dir.path());
  ASSERT_EQ(magick.status, 0) << magick.err;
  const Bytes ours = Read("ours.tbl");
  const Bytes theirs = test::ReadFileBytes(dir.File("magick.tbl"));
  ASSERT_EQ(theirs.size(), kPlanarImageSize);
  // EXPECT_TRUE instead of EXPECT_EQ keeps two arrays of 245760 bytes out of the failure message;
  // the offset of the first difference is printed instead. The size of theirs must be asserted
  // before this, since mismatch walks it for the length of ours.
  EXPECT_TRUE(ours == theirs) << "first difference at byte "
                              << std::mismatch(ours.begin(), ours.end(), theirs.begin()).first -
                                     ours.begin();
}

// One bitmap that converts with warnings, and the words that must be said about it. The same cases
// serve the plain run, which writes and exits with 2, and the --strict run, which writes nothing
// and exits with 1.
struct WarningCase {
  const char* name;
  test::BitmapLayout layout;
  // Runs after the file is built, for changes that the layout has no field for, such as the
  // signature or the offset of the pixel data.
  std::function<void(Bytes&)> mend;   // changes to the built file, or empty
  bool endOfFile;                     // the core's notice comes first
  // In the order in which they must be printed. The text starts after the path because the path
  // and the level are known only when the test runs.
  std::vector<std::string> findings;  // the texts after "<path>: "

  Bytes Bitmap() const {
    Bytes file = test::MakeBitmapFile(layout);
    // Calling an empty std::function throws, so cases without a change must skip this.
    if (mend) mend(file);
    return file;
  }

  // What stderr says about the bitmap at path, each finding at the given
  // level; the end of the data is a warning, which --strict leaves out.
  std::string Messages(const std::string& path, const std::string& level) const {
    // The notice stands before all findings and names no path. Any level other than "warning"
    // drops it, so the expected text for --strict starts with the first finding.
    std::string text = endOfFile && level == "warning" ? "kestrum-cli: warning: End of file\n" : "";
    for (const std::string& f : findings)
      text += "kestrum-cli: " + level + ": " + path + ": " + f + "\n";
    return text;
  }
};

// The texts are compared to the letter, so they are written out here and not built from the
// program's own constants. Each single case shows one finding, and the last one shows that several
// findings come in the order of their byte positions in the file.
std::vector<WarningCase> WarningCases() {
  const std::string resave = "re-save it as a 24-bit uncompressed BMP";
  const std::string partial =
      "; the partial image holds 0xFF where the data run out and the background 0x55 after that; " +
      resave + " of 320 x 256 pixels, or copy the whole file again.";
  test::BitmapLayout eightBit;
  eightBit.bitCount = 8;
  test::BitmapLayout smallHeader;
  smallHeader.infoSize = 12;
  test::BitmapLayout cut;
  // 100 rows of 960 bytes, which gives the 96000 that the finding reports.
  cut.pixelBytes = 100 * kLineSize;
  test::BitmapLayout lastByte;
  // The closest miss there is: one byte short must still warn and count as a partial image.
  lastByte.pixelBytes = kPlanarImageSize - 1;
  test::BitmapLayout noData;
  // The headers are complete and the pixel data are empty. This is a warning, while a file cut
  // inside its 54 header bytes is refused.
  noData.pixelBytes = 0;
  test::BitmapLayout everything;
  // Four findings from one file: 8 bits a pixel, a 12-byte information header and 1000 bytes of
  // pixels from the layout, and the signature "BA" from the change to the built file.
  everything.bitCount = 8;
  everything.infoSize = 12;
  everything.pixelBytes = 1000;
  return {
      {"signature",
       {},
       [](Bytes& b) {
         // 0x01 cannot be printed, so the expected text also checks that the message shows it as
         // \x01.
         b[0] = 'X';
         b[1] = 0x01;
       },
       false,
       {"signature (bytes 0-1): expected \"BM\", found \"X\\x01\"; the file may not be a bitmap at "
        "all; " +
        resave + "."}},
      {"bit count",
       eightBit,
       {},
       false,
       {"bit count (biBitCount, bytes 28-29): expected 24, found 8; the pixel data were read as 3 "
        "bytes per pixel, so the colours are wrong; " +
        resave + "."}},
      {"information header size",
       smallHeader,
       {},
       false,
       {"information header size (biSize, bytes 14-17): expected 40 or more, found 12; its 40 "
        "bytes were read as the 40-byte header anyway; " +
        resave + "."}},
      {"cut after 100 rows",
       cut,
       {},
       true,
       {"pixel data (from byte 54, bfOffBits): expected 245760 bytes, found 96000" + partial}},
      {"last byte missing",
       lastByte,
       {},
       true,
       {"pixel data (from byte 54, bfOffBits): expected 245760 bytes, found 245759" + partial}},
      {"pixel data offset at the end",
       noData,
       {},
       true,
       {"pixel data (from byte 54, bfOffBits): expected 245760 bytes, found 0" + partial}},
      {"pixel data offset past the end",
       {},
       [](Bytes& b) { StoreLE32(&b[kBfOffBits], 1000000); },
       true,
       {"pixel data (from byte 1000000, bfOffBits): expected 245760 bytes, found 0" + partial}},
      {"all at once",
       everything,
       [](Bytes& b) { b[1] = 'A'; },
       true,
       {"signature (bytes 0-1): expected \"BM\", found \"BA\"; the file may not be a bitmap at "
        "all; " +
            resave + ".",
        "information header size (biSize, bytes 14-17): expected 40 or more, found 12; its 40 "
        "bytes were read as the 40-byte header anyway; " +
            resave + ".",
        "bit count (biBitCount, bytes 28-29): expected 24, found 8; the pixel data were read as 3 "
        "bytes per pixel, so the colours are wrong; " +
            resave + ".",
        "pixel data (from byte 54, bfOffBits): expected 245760 bytes, found 1000" + partial}},
  };
}

// A warning does not stop the conversion: the file is written in full, byte for byte as the dialog
// would write it, and status 2 tells a script apart from both success and failure.
TEST_F(CliTest, BitmapWarningsWriteTheImageAndExitTwo) {
  for (const WarningCase& c : WarningCases()) {
    SCOPED_TRACE(c.name);
    const std::string bitmap = Put("warned.bmp", c.Bitmap());
    // The messages show the absolute path whatever way it was given, so the expected text is built
    // from Absolute.
    const std::string expected = c.Messages(Absolute(bitmap), "warning");

    const test::CliResult run = Cli({"bmp", bitmap, File("out.tbl")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, expected);
    // Reads the output of the run above and then converts the same bitmap through the dialog, so
    // partial images are compared as well, with their 0xFF and background bytes.
    EXPECT_EQ(Read(File("out.tbl")), CoreOutput(2, "", "", bitmap));
  }
}

// Under --strict the same findings come at the level of an error, followed by one closing line
// that says nothing was written. The sentinel shows that the refusal comes before OUT is touched.
TEST_F(CliTest, StrictTurnsWarningsIntoErrorsAndWritesNothing) {
  for (const WarningCase& c : WarningCases()) {
    SCOPED_TRACE(c.name);
    const std::string bitmap = Put("warned.bmp", c.Bitmap());
    std::string expected = c.Messages(Absolute(bitmap), "error");
    expected += "kestrum-cli: error: --strict makes these warnings errors; nothing was written.\n";

    const std::string out = Put("out.tbl", kSentinel);
    const test::CliResult run = Cli({"bmp", "--strict", bitmap, out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(Read(out), kSentinel);
  }
  // A sound bitmap passes --strict untouched.
  const std::string good = Put("good.bmp", test::MakeBitmapFile());
  const test::CliResult run = Cli({"bmp", "--strict", good, File("good.tbl")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(Read(File("good.tbl")), CoreOutput(2, "", "", good));
}

// --- refusals -------------------------------------------------------------------

// A folder is a bad path, as an input and as OUT (the platforms' own file
// systems answer it so too: tests/io's contract).
std::string FolderText(const std::string& path) {
  return test::CliFixture::Absolute(path) + " contains an invalid path.";
}

// Adds helpers for commands that must fail. They are public because the case lambdas reach them
// through a RefusalTest&, and a test class derived from it could not use protected members through
// such a reference.
class RefusalTest : public CliTest {
 public:
  // Starts from the default layout and changes it in place, so a case names the one field that it
  // spoils and everything else stays valid.
  test::BitmapLayout Changed(std::function<void(test::BitmapLayout&)> change) {
    test::BitmapLayout layout;
    change(layout);
    return layout;
  }
  // Numbered names keep the bitmaps of different cases apart, so a later one does not replace a
  // file that an earlier case named.
  std::string Bitmap(const test::BitmapLayout& layout) {
    return Put("refused-" + std::to_string(bitmaps_++) + ".bmp", test::MakeBitmapFile(layout));
  }
  // Hides the fixture's function of the same name that takes a folder name, so the call has to be
  // qualified.
  std::string Folder() { return CliFixture::Folder("folder"); }
  // Names a path and creates nothing; no test may put a file there.
  std::string Missing() const { return File("missing.bin"); }

 private:
  int bitmaps_ = 0;
};

// Each case has a function for its arguments and one for its message. Both run inside the loop,
// because the files must exist before the command does and the texts contain paths of the running
// fixture.
TEST_F(RefusalTest, EveryRefusalLeavesOutAsItWas) {
  const std::string kOntoLength = " bytes long; --onto takes a table file of 4096 bytes.";
  const std::string kPreviewLength = " bytes long; a BMP Table file is 245760 bytes.";
  // Written by a case's argument function and read by dialogText, so the arguments must be built
  // before the text is asked for. The loop keeps that order: Cli first, then the expected message.
  std::string last;  // the bitmap of the latest case, for the dialog's text
  auto bitmapCase = [&](std::function<void(test::BitmapLayout&)> change) {
    // change is captured by copy because the parameter is gone when the returned lambda runs; last
    // is a local of the test and outlives all cases, so a reference is enough.
    return [change, &last](RefusalTest& t, const std::string& out) {
      last = t.Bitmap(t.Changed(change));
      return std::vector<std::string>{"bmp", last, out};
    };
  };
  // For these bitmaps the expected text is what the dialog reports for the same file, so the
  // command and the dialog cannot drift apart in wording.
  auto dialogText = [&last](RefusalTest& t) { return t.CoreBitmapMessage(last); };
  using Args = std::function<std::vector<std::string>(RefusalTest&, const std::string&)>;
  using Text = std::function<std::string(RefusalTest&)>;
  const std::vector<std::tuple<const char*, Args, Text>> cases = {
      {"--onto too short",
       [](RefusalTest& t, const std::string& out) {
         // One byte short of the 4096 that --onto needs.
         return std::vector<std::string>{"table0", out, "--onto", t.Put("s.bin", Bytes(4095, 0))};
       },
       [&](RefusalTest& t) { return Absolute(t.File("s.bin")) + " is 4095" + kOntoLength; }},
      {"--onto a BMP Table file",
       [](RefusalTest& t, const std::string& out) {
         // A valid table file of the other kind; its length alone makes --onto refuse it.
         return std::vector<std::string>{"table1", out, "--onto",
                                         t.Put("p.tbl", Bytes(kPlanarImageSize, 0x55))};
       },
       [&](RefusalTest& t) { return Absolute(t.File("p.tbl")) + " is 245760" + kOntoLength; }},
      {"--onto missing",
       [](RefusalTest& t, const std::string& out) {
         return std::vector<std::string>{"table0", out, "--onto", t.Missing()};
       },
       [](RefusalTest& t) { return Absolute(t.Missing()) + " was not found."; }},
      {"--onto a folder",
       [](RefusalTest& t, const std::string& out) {
         return std::vector<std::string>{"table0", out, "--onto", t.Folder()};
       },
       [](RefusalTest& t) { return FolderText(t.File("folder")); }},
      {"--help0 missing",
       [](RefusalTest& t, const std::string& out) {
         return std::vector<std::string>{"table1", out, "--help0", t.Missing()};
       },
       [](RefusalTest& t) { return Absolute(t.Missing()) + " was not found."; }},
      {"--help1 a folder",
       [](RefusalTest& t, const std::string& out) {
         return std::vector<std::string>{"table1",  out,       "--help0", t.PutText("h.txt", "ok"),
                                         "--help1", t.Folder()};
       },
       [](RefusalTest& t) { return FolderText(t.File("folder")); }},
      {"--help1 empty path",
       [](RefusalTest&, const std::string& out) {
         // An empty argument counts as a path that was given, not as an option left out. With no
         // name to show, the message says "an unnamed file".
         return std::vector<std::string>{"table1", out, "--help1", ""};
       },
       [](RefusalTest&) { return std::string("an unnamed file contains an invalid path."); }},
      {"bitmap missing",
       [](RefusalTest& t, const std::string& out) {
         return std::vector<std::string>{"bmp", t.Missing(), out};
       },
       [](RefusalTest& t) { return Absolute(t.Missing()) + " was not found."; }},
      {"bitmap a folder: the dialog's text",
       [&last](RefusalTest& t, const std::string& out) {
         last = t.Folder();
         return std::vector<std::string>{"bmp", last, out};
       },
       dialogText},
      {"bitmap too short for its headers",
       [&last](RefusalTest& t, const std::string& out) {
         // 53 bytes, one short of the two headers together (14 + 40 = 54), so the second header
         // cannot be read whole.
         last = t.Put("short.bmp", Slice(test::MakeBitmapFile(), 0, 53));
         return std::vector<std::string>{"bmp", last, out};
       },
       dialogText},
      {"bitmap 321 wide", bitmapCase([](test::BitmapLayout& s) { s.width = 321; }), dialogText},
      {"bitmap 240 high", bitmapCase([](test::BitmapLayout& s) { s.height = 240; }), dialogText},
      {"bitmap top-down", bitmapCase([](test::BitmapLayout& s) { s.height = -256; }), dialogText},
      {"bitmap compressed", bitmapCase([](test::BitmapLayout& s) { s.compression = 1; }),
       dialogText},
      {"preview of a table file",
       [](RefusalTest& t, const std::string& out) {
         // The reverse of the --onto case above: a file with the length of a table file where a
         // BMP Table file is expected.
         return std::vector<std::string>{"preview", t.Put("t.bin", Bytes(4096, 0xFF)), out};
       },
       [&](RefusalTest& t) { return Absolute(t.File("t.bin")) + " is 4096" + kPreviewLength; }},
      {"preview of a missing file",
       [](RefusalTest& t, const std::string& out) {
         return std::vector<std::string>{"preview", t.Missing(), out};
       },
       [](RefusalTest& t) { return Absolute(t.Missing()) + " was not found."; }},
  };
  for (const auto& [name, args, text] : cases) {
    SCOPED_TRACE(name);
    // Written anew for every case, so damage done by one refusal cannot be blamed on the next.
    const std::string out = Put("out.bin", kSentinel);
    const test::CliResult run = Cli(args(*this, out));
    EXPECT_EQ(run.status, 1);
    // The whole of stderr is compared: one line, one prefix, no second message after the first
    // refusal.
    EXPECT_EQ(run.err, "kestrum-cli: error: " + text(*this) + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Read(out), kSentinel);
  }
}

// Every command that writes OUT meets every kind of bad OUT, 4 by 4 runs, and the message must not
// depend on the command. The inputs are valid throughout, so the failure can come from OUT alone.
TEST_F(RefusalTest, OutputFailuresUseTheFileErrorTexts) {
  struct Case {
    const char* name;
    std::string out;
    std::string text;
  };
  const std::string missingFolder = File("no-such-folder/out.bin");
  const Case cases[] = {
      {"OUT is a folder", Folder(), Absolute(File("folder")) + " contains an invalid path."},
      {"OUT in a missing folder", missingFolder,
       Absolute(missingFolder) + " contains an invalid path."},
      {"OUT empty", "", "an unnamed file contains an invalid path."},
      {"OUT on a full medium", File("full"), "Disk full while accessing " + File("full") + "."},
  };
  // A device that takes no byte, written in place as devices are.
  files_.devices.insert(File("full"));
  files_.Fail("full", FileStep::kWrite, FileErrorCause::kDiskFull);
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  // preview needs a valid BMP Table file as its input, and the dialog's output provides one
  // without relying on the bmp command.
  const std::string table = Put("in.tbl", CoreOutput(2, "", "", bitmap));
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"table0", c.out},
                                               {"table1", c.out},
                                               {"bmp", bitmap, c.out},
                                               {"preview", table, c.out}}) {
      SCOPED_TRACE(std::string(c.name) + ": " + args[0]);
      const test::CliResult run = Cli(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "kestrum-cli: error: " + c.text + "\n");
    }
  }
  // The failed write must not have created the folder or the file on its way.
  EXPECT_FALSE(Exists(missingFolder));
  // Standard output on a full medium.
  files_.standardOutputFault = FileErrorCause::kDiskFull;
  // Set after the loop, because the fault stays in force for all later standard output of this
  // fixture.
  const test::CliResult run = Cli({"table0", "-"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kestrum-cli: error: Disk full while accessing standard output.\n");
}

TEST_F(RefusalTest, InfoRefusesOtherLengthsAndMissingFiles) {
  // Lengths around the two valid ones: empty, a bitmap's headers alone (54), one below and one
  // above 4096, one below 245760, and 245814, a whole bitmap file (54 + 245760) given in place of
  // a table.
  for (std::size_t length : {0u, 54u, 4095u, 4097u, 245759u, 245814u}) {
    SCOPED_TRACE(length);
    const std::string file = Put("odd.bin", Bytes(length, 0x55));
    const test::CliResult run = Cli({"info", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kestrum-cli: error: " + Absolute(file) + " is " + std::to_string(length) +
                           " bytes long; a table file is 4096 bytes and a BMP Table file 245760 "
                           "bytes.\n");
  }
  const test::CliResult run = Cli({"info", Missing()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kestrum-cli: error: " + Absolute(Missing()) + " was not found.\n");
}

// --- standard output, preview, info ---------------------------------------------

TEST_F(CliTest, StandardOutputCarriesTheSameBytes) {
  // Holds a CR LF and a single LF, so a standard output that translates line ends would give other
  // bytes than the file.
  const std::string help0 = PutText("h0.txt", "line\r\none\n");
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  const std::string table = Put("in.tbl", CoreOutput(2, "", "", bitmap));
  // "@" stands for OUT.
  const std::vector<std::vector<std::string>> commands = {{"table0", "@"},
                                                          {"table1", "@", "--help0", help0},
                                                          {"bmp", bitmap, "@"},
                                                          {"preview", table, "@"}};
  for (const std::vector<std::string>& args : commands) {
    SCOPED_TRACE(args[0]);
    // Replaces arguments that equal "@" as a whole, so a path that contains the character would be
    // left alone.
    auto withOut = [&](const std::string& out) {
      std::vector<std::string> a = args;
      std::replace(a.begin(), a.end(), std::string("@"), out);
      return a;
    };
    ASSERT_EQ(Cli(withOut(File("to-file"))).status, 0);
    // As OUT, "-" means standard output. The run into the file comes first and gives the bytes to
    // compare with.
    const test::CliResult piped = Cli(withOut("-"));
    EXPECT_EQ(piped.status, 0);
    // Anything said about progress would have to go to stderr, and there must be none; in standard
    // output it would damage the table.
    EXPECT_EQ(piped.err, "");
    const Bytes file = Read(File("to-file"));
    EXPECT_TRUE(Bytes(piped.out.begin(), piped.out.end()) == file)
        << "standard output held " << piped.out.size() << " bytes, the file " << file.size();
  }
}

// preview is the inverse of bmp as far as pixels go: bitmap to table to bitmap gives the same
// pixel bytes, and converting once more gives the same table. Unlike the comparisons with the
// dialog, this needs no second implementation.
TEST_F(CliTest, PreviewRoundTrip) {
  const Bytes original = test::MakeBitmapFile();
  const std::string bitmap = Put("in.bmp", original);
  ASSERT_EQ(Cli({"bmp", bitmap, File("first.tbl")}).status, 0);
  ASSERT_EQ(Cli({"preview", File("first.tbl"), File("preview.bmp")}).status, 0);
  const Bytes preview = Read(File("preview.bmp"));
  // 54 + 245760 = 245814 bytes. The fixed offsets read below depend on this assertion.
  ASSERT_EQ(preview.size(), kBmpHeadersSize + kPlanarImageSize);
  // A plain 24-bit bottom-up bitmap whose pixels are the original's.
  EXPECT_EQ(preview[0], 'B');
  EXPECT_EQ(preview[1], 'M');
  EXPECT_EQ(LoadLE32(&preview[kBfOffBits]), kBmpHeadersSize);
  const std::uint8_t* info = &preview[kBmpFileHeaderSize];
  EXPECT_EQ(LoadLE32(&info[kBiSize]), 40u);
  EXPECT_EQ(LoadLE32(&info[kBiWidth]), 320u);
  // The field is signed in the format, and a positive height means bottom-up. A top-down bitmap
  // would hold -256, read here as 4294967040.
  EXPECT_EQ(LoadLE32(&info[kBiHeight]), 256u);
  EXPECT_EQ(LoadLE16(&info[kBiBitCount]), 24u);
  EXPECT_EQ(LoadLE32(&info[kBiCompression]), 0u);
  EXPECT_TRUE(Slice(preview, kBmpHeadersSize, preview.size()) ==
              Slice(original, kBmpHeadersSize, original.size()));

  // The preview is a complete bitmap, so it must convert with no warning at all.
  const test::CliResult again = Cli({"bmp", File("preview.bmp"), File("second.tbl")});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(Read(File("second.tbl")), Read(File("first.tbl")));

  // A partial image, background and 0xFF bytes included, comes back as well.
  test::BitmapLayout cut;
  // 96001 bytes end one byte into the first pixel of row 100, so the cut falls inside a pixel and
  // not between two rows.
  cut.pixelBytes = 100 * kLineSize + 1;
  const std::string partial = Put("partial.bmp", test::MakeBitmapFile(cut));
  ASSERT_EQ(Cli({"bmp", partial, File("partial.tbl")}).status, 2);
  ASSERT_EQ(Cli({"preview", File("partial.tbl"), File("partial-preview.bmp")}).status, 0);
  // The partial conversion exits with 2, but its preview holds every pixel, filler included, so
  // this one exits with 0.
  ASSERT_EQ(Cli({"bmp", File("partial-preview.bmp"), File("partial-again.tbl")}).status, 0);
  EXPECT_EQ(Read(File("partial-again.tbl")), Read(File("partial.tbl")));
}

// Follows files through several states and checks the byte counts of the report. Samples and
// texts, untouched bytes and other bytes must add up to 4096 each time, which is a quick check
// when an expected number has to change.
TEST_F(CliTest, InfoDescribesTableFiles) {
  const std::string help0 = PutText("h0.txt", kHelp0Default);
  const std::string help1 = PutText("h1.txt", kHelp1Default);
  const std::string defaults = File("defaults.bin");
  ASSERT_EQ(Cli({"table1", defaults, "--help0", help0, "--help1", help1}).status, 0);
  // 174 = 128 bytes of samples and twice 22 + 1 for a text with its zero. The rest is untouched:
  // 4096 - 174 = 3922.
  test::CliResult run = Cli({"info", defaults});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Untouched: bytes 128-3071, 3095-3583 and 3607-4095.
  EXPECT_EQ(run.outText(),
            Absolute(defaults) +
                "\n"
                "Format: binary\n"
                "Kind: table file, 4096 bytes\n"
                "Table 0 samples (bytes 0-3787): no (0 of 947 samples match)\n"
                "Table 1 samples (bytes 0-127): yes\n"
                "Help block 0 (bytes 3072-3583): a text of 22 bytes: \"Enter Help 0 Text Here\"\n"
                "Help block 1 (bytes 3584-4095): a text of 22 bytes: \"Enter Help 1 Text Here\"\n"
                "Bytes of the samples and texts above: 174\n"
                "Untouched bytes (0xFF outside them): 3922\n"
                "Other bytes (left from earlier contents): 0\n"
                "CRC-32: 0xABBE5648\n");

  // A fresh Table 0: its samples hold help block 0 and the start of help
  // block 1, and only bytes 3788-4095 were never written.
  const std::string mixed = File("mixed.bin");
  // Table 0 fills 947 samples of 4 bytes, 3788 in all, which leaves 4096 - 3788 = 308 bytes at
  // 0xFF. It also covers both help blocks' first bytes, so info must recognise them as samples and
  // not show them as text.
  ASSERT_EQ(Cli({"table0", mixed}).status, 0);
  run = Cli({"info", mixed});
  EXPECT_EQ(run.outText(),
            Absolute(mixed) +
                "\n"
                "Format: binary\n"
                "Kind: table file, 4096 bytes\n"
                "Table 0 samples (bytes 0-3787): yes\n"
                "Table 1 samples (bytes 0-127): no (0 of 64 samples match)\n"
                "Help block 0 (bytes 3072-3583): Table 0's samples, no help text\n"
                "Help block 1 (bytes 3584-4095): Table 0's samples in bytes 3584-3787, no help "
                "text\n"
                "Bytes of the samples and texts above: 3788\n"
                "Untouched bytes (0xFF outside them): 308\n"
                "Other bytes (left from earlier contents): 0\n"
                "CRC-32: " +
                Hex8(test::Crc32(Read(mixed))) + "\n");
  // Table 1 onto it, with a help text 0 that ends inside a sample: Table 0's
  // samples 32-767 stay, and so do the bytes behind the text.
  ASSERT_EQ(Cli({"table1", mixed, "--onto", mixed, "--help0", help0}).status, 0);
  // Table 1 overwrites samples 0 to 31 (128 bytes). Help text 0 with its zero takes bytes 3072 to
  // 3094, which touch samples 768 to 773. That is 32 + 6 = 38 lost samples, and 947 - 38 = 909. No
  // byte behind 3787 is written, so the two totals stay at 3788 and 308.
  run = Cli({"info", mixed});
  EXPECT_NE(run.outText().find("\nTable 0 samples (bytes 0-3787): no (909 of 947 samples match)\n"
                               "Table 1 samples (bytes 0-127): yes\n"
                               "Help block 0 (bytes 3072-3583): a text of 22 bytes: \"Enter Help 0 "
                               "Text Here\"\n"
                               "Help block 1 (bytes 3584-4095): Table 0's samples in bytes "
                               "3584-3787, no help text\n"
                               "Bytes of the samples and texts above: 3788\n"
                               "Untouched bytes (0xFF outside them): 308\n"),
            std::string::npos)
      << run.outText();

  // Escapes, a block without a zero byte, a block never written, and what an
  // earlier, longer text left behind.
  const std::string odd = File("odd.bin");
  // The text starts with 11 bytes that need care (a quote, a backslash, control characters and
  // bytes above 0x7E among them), then 600 of 'z'. The block takes 512 bytes, so 512 - 11 = 501 of
  // the 'z' remain and no room is left for the zero.
  ASSERT_EQ(Cli({"table1", odd, "--help1",
                 PutText("e.txt", "a\"b\\c\r\n\t\x01\x7F\xE9" + std::string(600, 'z'))})
                .status,
            0);
  run = Cli({"info", odd});
  // Without --help0 the block keeps the 0xFF of a fresh image, which info reports as untouched and
  // not as an empty text.
  EXPECT_NE(run.outText().find("\nHelp block 0 (bytes 3072-3583): untouched (all 0xFF)\n"),
            std::string::npos)
      << run.outText();
  EXPECT_NE(run.outText().find("\nHelp block 1 (bytes 3584-4095): a text of 512 bytes, no zero "
                               "byte: \"a\\\"b\\\\c\\r\\n\\t\\x01\\x7F\\xE9" +
                               std::string(512 - 11, 'z') + "\"\n"),
            std::string::npos)
      << run.outText();
  // "short" and its zero replace 6 of the 512 bytes. So 128 + 6 = 134 bytes are accounted for, 512
  // - 6 = 506 are left from the longer text, and 4096 - 134 - 506 = 3456 were never written.
  ASSERT_EQ(Cli({"table1", odd, "--onto", odd, "--help1", PutText("s.txt", "short")}).status, 0);
  run = Cli({"info", odd});
  EXPECT_NE(run.outText().find("\nHelp block 1 (bytes 3584-4095): a text of 5 bytes: \"short\"\n"
                               "Bytes of the samples and texts above: 134\n"
                               "Untouched bytes (0xFF outside them): 3456\n"
                               "Other bytes (left from earlier contents): 506\n"),
            std::string::npos)
      << run.outText();
}

TEST_F(CliTest, InfoDescribesBmpTableFiles) {
  // Pixel bytes of 0 never look like background, so the count tells the cut.
  auto blackBitmap = [](std::size_t pixelBytes) {
    test::BitmapLayout layout;
    layout.pixelBytes = pixelBytes;
    Bytes file = test::MakeBitmapFile(layout);
    // Overwrites the pixel data alone; the headers stay as built, so the length of the data still
    // decides how the conversion ends.
    std::fill(file.begin() + kBmpHeadersSize, file.end(), 0);
    return file;
  };
  const struct {
    const char* name;
    std::size_t pixelBytes;
    int status;
    std::size_t background;
    const char* plainLines;
  } cases[] = {
      {"whole", kPlanarImageSize, 0, 0, "none"},
      // The first pixel of line 155 is 0xFF where the data ran out.
      {"cut after 100 rows", 100 * kLineSize, 2, 156 * kLineSize - 3, "0-154"},
      {"no pixel data", 0, 2, kPlanarImageSize - 3, "0-254"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bitmap = Put("black.bmp", blackBitmap(c.pixelBytes));
    // The cut bitmaps give status 2 and still write the table that info reads next.
    ASSERT_EQ(Cli({"bmp", bitmap, File("black.tbl")}).status, c.status);
    const test::CliResult run = Cli({"info", File("black.tbl")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.outText(),
              Absolute(File("black.tbl")) +
                  "\nFormat: binary\nKind: BMP Table file, 245760 bytes\n" +
                  "Bytes of the background value 0x55 (a picture may hold it too): " +
                  std::to_string(c.background) +
                  " of 245760\nLines holding only 0x55 (as lines a conversion never reached): " +
                  c.plainLines + "\nCRC-32: " + Hex8(test::Crc32(Read(File("black.tbl")))) + "\n");
  }
  const std::string background = Put("background.tbl", Bytes(kPlanarImageSize, kBackgroundByte));
  EXPECT_NE(Cli({"info", background})
                .outText()
                .find("\nLines holding only 0x55 (as lines a conversion never reached): all "
                      "(0-255)\n"),
            std::string::npos);
  // Every byte value, the background's among them and in two whole lines:
  // the count and the lines as counted here, a byte at a time.
  Bytes mixed(kPlanarImageSize);
  for (std::size_t i = 0; i < mixed.size(); ++i)
    mixed[i] = static_cast<std::uint8_t>((i * 7919) >> 3);
  // Two whole lines that are not neighbours must be listed as "3, 200", where a run of lines is
  // given as a range such as 0-154.
  std::fill(mixed.begin() + 3 * kLineSize, mixed.begin() + 4 * kLineSize, kBackgroundByte);
  std::fill(mixed.begin() + 200 * kLineSize, mixed.begin() + 201 * kLineSize, kBackgroundByte);
  // The count is taken from the finished array, after the two lines were filled, so it includes
  // the 0x55 bytes scattered through the pattern.
  const std::string counted =
      std::to_string(std::count(mixed.begin(), mixed.end(), kBackgroundByte));
  const std::string mixedText = Cli({"info", Put("mixed.tbl", mixed)}).outText();
  EXPECT_NE(mixedText.find("(a picture may hold it too): " + counted +
                           " of 245760\nLines holding only 0x55 (as lines a conversion never "
                           "reached): 3, 200\n"),
            std::string::npos)
      << mixedText;
}

// --- the command line itself ------------------------------------------------------

TEST_F(CliTest, HelpOnEveryCommandWithAnExample) {
  // The empty name stands for --help without a command. That text must show an example too, and it
  // is looked for under table1.
  for (const char* command : {"", "table0", "table1", "bmp", "preview", "info"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args;
    if (*command) args.push_back(command);
    args.push_back("--help");
    const test::CliResult run = Cli(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.outText().find("Usage: kestrum-cli"), std::string::npos) << run.outText();
    EXPECT_NE(run.outText().find("Example"), std::string::npos) << run.outText();
    EXPECT_NE(run.outText().find(std::string("kestrum-cli ") + (*command ? command : "table1")),
              std::string::npos)
        << run.outText();
  }
}

// Status 64 is the usual code for a wrong command line and keeps it apart from 1, which stands for
// a failed job. The cases include no command, an unknown one, missing and extra arguments, and
// --help0 on table0, which does not take it.
TEST_F(CliTest, UsageErrorsExit64AndWriteNothing) {
  const std::string out = Put("out.bin", kSentinel);
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"table2", out},
      {"table0"},
      {"table0", out, "--bogus"},
      {"table0", out, "extra"},
      {"table0", out, "--help0", "x"},
      {"bmp", out},
      {"info"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.empty() ? std::string("no arguments") : args[0]);
    const test::CliResult run = Cli(args);
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.err.rfind("kestrum-cli: error: ", 0), 0u) << run.err;
    std::size_t line = 0;
    // Visits the start of every line after the first. The increment steps past the line end that
    // was found, and the loop stops when that was the last character, so the empty rest is not
    // taken for a line. The prefix "kestrum-cli: " is 13 characters long.
    while ((line = run.err.find('\n', line)) != std::string::npos && ++line < run.err.size())
      EXPECT_EQ(run.err.compare(line, 13, "kestrum-cli: "), 0) << run.err;
    EXPECT_EQ(Read(out), kSentinel);
  }
}

// --- trust at the edges -----------------------------------------------------------

const std::string kInfoRefusal = "; a table file is 4096 bytes and a BMP Table file 245760 bytes.";
const std::string kOntoRefusal = "; --onto takes a table file of 4096 bytes.";
const std::string kPreviewRefusal = "; a BMP Table file is 245760 bytes.";

// Each input read through "-" must give the file that the same bytes give through a path. Then
// come the messages, which say "standard input" where a path would stand.
TEST_F(CliTest, DashAsAnInputReadsStandardInput) {
  const Bytes table0 = CoreOutput(0);
  const std::string table = Put("t0.bin", table0);
  const std::string help = PutText("h.txt", "from a pipe");
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  const std::string planes = Put("in.tbl", CoreOutput(2, "", "", bitmap));
  struct Case {
    const char* name;
    std::vector<std::string> viaStdin;  // "@" is OUT
    std::vector<std::string> viaPath;
    std::string input;  // what standard input holds
  };
  const Case cases[] = {
      {"--onto", {"table1", "@", "--onto", "-"}, {"table1", "@", "--onto", table}, table},
      {"--help0", {"table1", "@", "--help0", "-"}, {"table1", "@", "--help0", help}, help},
      {"--help1", {"table1", "@", "--help1", "-"}, {"table1", "@", "--help1", help}, help},
      {"preview", {"preview", "-", "@"}, {"preview", planes, "@"}, planes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The arguments are taken by value, so the replacement works on a copy and the case stays as
    // it is.
    auto withOut = [&](std::vector<std::string> args, const std::string& out) {
      std::replace(args.begin(), args.end(), std::string("@"), out);
      return args;
    };
    // Set anew before each run that reads it, so no run depends on what an earlier one left in the
    // stream.
    files_.standardInput = Read(c.input);
    const test::CliResult run = Cli(withOut(c.viaStdin, File("stdin.out")));
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(Cli(withOut(c.viaPath, File("path.out"))).status, 0);
    EXPECT_EQ(Read(File("stdin.out")), Read(File("path.out")));
  }

  files_.standardInput = table0;
  test::CliResult run = Cli({"info", "-"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(
      run.outText().rfind("standard input\nFormat: binary\nKind: table file, 4096 bytes\n", 0), 0u)
      << run.outText();

  files_.standardInput = Bytes(4095, 0);
  run = Cli({"table0", File("x.bin"), "--onto", "-"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kestrum-cli: error: standard input is 4095 bytes long" + kOntoRefusal + "\n");
  // A pipe has no size: a longer one is known by the byte beyond the limit
  // (an endless device as standard input: cli_process_test).
  files_.standardInput = Bytes(formats::kMaxTableFileText + 1, 0);
  run = Cli({"info", "-"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "kestrum-cli: error: standard input is longer than 245760 bytes" + kInfoRefusal + "\n");
  files_.standardInput = table0;
  // One stream cannot supply two texts: the first read would take everything and the second would
  // find nothing. The command is refused instead of writing an empty help text.
  run = Cli({"table1", File("x.bin"), "--help0", "-", "--help1", "-"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "kestrum-cli: error: standard input can be read only once: give - for one input at "
            "most.\n");
  // x.bin was OUT in both refused runs above, so one check covers the two.
  EXPECT_FALSE(Exists(File("x.bin")));
}

// Writing OUT would destroy an input that is a different kind of file. The check must compare
// files and not spellings, and --onto is exempt, as other tests here use it with OUT itself.
TEST_F(RefusalTest, AnInputThatIsOutIsRefused) {
  const std::string bitmap = Put("a.bmp", test::MakeBitmapFile());
  const std::string help = PutText("h.txt", "help text");
  const std::string other = PutText("other.txt", "other text");
  const std::string planes = Put("p.tbl", CoreOutput(2, "", "", bitmap));
  const std::string alias = File("h-alias.txt");  // another name of h.txt
  // Two names for one file: comparing the paths as text would find them different and let the help
  // text be overwritten.
  files_.Link(help, alias);
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string out;
    // The input as the command line names it, an option or an operand, so that the user can tell
    // which argument clashes.
    const char* role;
    std::string input;
  };
  const Case cases[] = {
      {"bmp", {"bmp", bitmap, bitmap}, bitmap, "BITMAP", bitmap},
      {"--help0", {"table1", help, "--help0", help}, help, "--help0", help},
      {"--help1 by another name",
       {"table1", alias, "--help0", other, "--help1", help},
       alias,
       "--help1",
       help},
      {"preview", {"preview", planes, planes}, planes, "BMPTABLE", planes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read before the run, because here OUT is itself the input and cannot be filled with the
    // sentinel.
    const Bytes before = Read(c.out);
    const test::CliResult run = Cli(c.args);
    EXPECT_EQ(run.status, 1);
    // Both paths are shown, each as it was given and made absolute, so in the alias case the
    // message names two different files as the same.
    EXPECT_EQ(run.err, "kestrum-cli: error: OUT (" + Absolute(c.out) + ") is the same file as " +
                           c.role + " (" + Absolute(c.input) +
                           "); writing OUT would replace what is read from it. Choose another "
                           "OUT.\n");
    EXPECT_EQ(Read(c.out), before);
  }
}

// A path from the root, "/dir/x.bin" (on Windows "\dir\x.bin" too, from the
// root of the current drive: cli_process_test), is no option.
TEST_F(CliTest, ArgumentsThatStartWithASlashArePaths) {
  const std::string absolute = File("slash.bin");
  std::vector<std::string> spellings = {absolute};
#ifdef _WIN32
  spellings.push_back(absolute);
  std::replace(spellings[1].begin(), spellings[1].end(), '/', '\\');
#endif
  const std::string help = PutText("h.txt", "slash");
  for (const std::string& out : spellings) {
    SCOPED_TRACE(out);
    // Cuts "slash.bin" off the end and adds the help file's name, so the help path has the same
    // kind of slashes as OUT and both arguments test the spelling.
    std::string helpPath = out.substr(0, out.size() - std::string("slash.bin").size()) + "h.txt";
    const test::CliResult run = Cli({"table1", out, "--help0", helpPath});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Read(File("slash.bin")), CoreOutput(1, "slash"));
    // Without this, the next spelling would find the file of the run before it and pass even if it
    // wrote somewhere else.
    files_.files.erase(File("slash.bin"));
  }
  // Taken as an extra argument, not as --help0: a usage error.
  const test::CliResult run = Cli({"table1", File("x.bin"), "/help0", help});
  EXPECT_EQ(run.status, 64);
  EXPECT_EQ(run.err.rfind("kestrum-cli: error: ", 0), 0u) << run.err;
  // The message must quote the argument, which shows that it was seen as a surplus operand.
  EXPECT_NE(run.err.find("/help0"), std::string::npos) << run.err;
  EXPECT_FALSE(Exists(File("x.bin")));
}

// Windows file names cannot hold control characters, but the names a user
// gives are shown escaped there too.
TEST_F(CliTest, NamesReachTheTerminalEscaped) {
  // Holds sequences that would set a terminal's title and clear its screen, a line end that would
  // let the name pose as a second message, and a byte that is not valid UTF-8.
  const std::string name = "x\x1b]0;title\a\x1b[2J\nforged\xff.bin";
  const std::string shown = "x\\x1B]0;title\\x07\\x1B[2J\\nforged\\xFF.bin";
  // Taking the last letter off a path in the folder leaves the folder with its separator, so the
  // expected text can join it to the escaped name.
  std::string folder = File("a");
  folder.pop_back();
  // 10 bytes is no valid length, so the name appears in an error on stderr; the valid table put
  // under the same name below makes it appear on standard output.
  Put(name, Bytes(10, 0));
  test::CliResult run = Cli({"info", File(name)});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "kestrum-cli: error: " + folder + shown + " is 10 bytes long" + kInfoRefusal + "\n");
  Put(name, CoreOutput(0));
  run = Cli({"info", File(name)});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.outText().rfind(folder + shown + "\nFormat: binary\nKind: table file", 0), 0u)
      << run.outText();
  run = Cli({"table0", File("t\x1b.bin"), "--onto", File("missing\r.bin")});
  // OUT's name holds an escape character too, but the missing --onto file is what gets reported. A
  // carriage return, which could move the cursor over the start of the line, is shown as \r.
  EXPECT_EQ(run.err, "kestrum-cli: error: " + folder + "missing\\r.bin was not found.\n");
}

// --- faults at each step of a read or a write ----------------------------------

const char* StepName(FileStep step) {
  // Used for the trace of a failing case. There is no default branch, so a compiler that checks
  // switches over enumerations can point out a step added later; the return at the end serves
  // values outside the list.
  switch (step) {
    case FileStep::kOpen:
      return "open";
    case FileStep::kWrite:
      return "write";
    case FileStep::kClose:
      return "close";
    case FileStep::kFlush:
      return "flush";
    case FileStep::kCommit:
      return "rename";
    case FileStep::kRead:
      return "read";
    case FileStep::kTemporary:
      return "temporary file";
  }
  return "";
}

// The replacing write of OUT fails at its open (another writer holds it, or
// the medium is full), its write, its flush or the rename that moves it into
// place: OUT is as it was, a new OUT is not made, and nothing is left beside it.
TEST_F(RefusalTest, AFaultAtAnyStepOfTheWriteLeavesOutAsItWas) {
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  const std::string planes = Put("in.tbl", CoreOutput(2, "", "", bitmap));
  // As long as a table file, so the same bytes are a valid input for the --onto case and the
  // content that must survive in all others.
  const Bytes old = test::Pattern(kTableImageSize);
  const std::string out = File("out.bin");
  const std::string fresh = File("fresh.bin");
  // Each command comes with the path on which the fault is set. The last two write to a file that
  // does not exist yet, where success means that it still does not exist afterwards.
  const std::vector<std::pair<std::vector<std::string>, std::string>> commands = {
      {{"table0", out, "--onto", out}, out},
      {{"table1", out}, out},
      {{"bmp", bitmap, out}, out},
      {{"preview", planes, out}, out},
      {{"table0", fresh}, fresh},
      {{"bmp", bitmap, fresh}, fresh}};
  const struct {
    FileStep step;
    FileErrorCause cause;
    const char* text;
  } faults[] = {
      {FileStep::kOpen, FileErrorCause::kSharingViolation, "A sharing violation occurred"},
      {FileStep::kOpen, FileErrorCause::kDiskFull, "Disk full"},
      {FileStep::kWrite, FileErrorCause::kDiskFull, "Disk full"},
      {FileStep::kFlush, FileErrorCause::kHardIO, "A hardware I/O error was reported"},
      {FileStep::kCommit, FileErrorCause::kSharingViolation, "A sharing violation occurred"},
  };
  for (const auto& fault : faults) {
    for (const auto& [args, target] : commands) {
      SCOPED_TRACE(args[0] + " " + target + ", " + StepName(fault.step));
      // The state is rebuilt for each of the 5 by 6 runs: no fault of the last round, no new file,
      // OUT with its old bytes. Clearing must come before Fail, or it would remove the fault just
      // set.
      files_.ClearFaults();
      files_.files.erase(fresh);
      Put("out.bin", old);
      files_.Fail(target, fault.step, fault.cause);
      // Taken last before the run, so any file that appears or vanishes is due to the command
      // alone.
      const std::vector<std::string> before = Listing();
      const test::CliResult run = Cli(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "kestrum-cli: error: " + std::string(fault.text) + " while accessing " +
                             target + ".\n");
      EXPECT_EQ(Read(out), old);
      EXPECT_FALSE(Exists(fresh));
      // Catches files left beside OUT under any name, while the count of temporary files covers
      // those that the file system itself made for the write.
      EXPECT_EQ(Listing(), before);
      EXPECT_EQ(files_.TemporaryFiles(), 0u);
    }
  }
}

// A read that fails, at the start of an input or inside it, is that input's
// error; nothing is written, and no partial input is taken for a short one.
TEST_F(RefusalTest, AFailedReadIsReportedAndNothingIsWritten) {
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  const std::string planes = Put("in.tbl", CoreOutput(2, "", "", bitmap));
  const std::string table = Put("t0.bin", CoreOutput(0));
  const std::string help = PutText("h.txt", std::string(300, 'h'));
  const std::string out = Put("out.bin", kSentinel);
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    // Offset of the byte at which reading fails. 0 fails at once and 54 right after a bitmap's
    // headers; the larger offsets fail when part of the content has already been read.
    std::size_t at;
  } cases[] = {
      {"--onto at its start", {"table0", out, "--onto", table}, table, 0},
      {"--onto inside it", {"table1", out, "--onto", table}, table, 100},
      {"--help0", {"table1", out, "--help0", help}, help, 10},
      {"a bitmap after its headers", {"bmp", bitmap, out}, bitmap, kBmpHeadersSize},
      {"a bitmap inside its pixels", {"bmp", bitmap, out}, bitmap, 100000},
      {"a BMP Table file", {"preview", planes, out}, planes, 4096},
      {"info", {"info", planes}, planes, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    files_.ClearFaults();
    // A bitmap whose data merely end at this place would give a warning, a partial image and
    // status 2. A failed read must not be taken for that, so status 1 and the hardware error are
    // expected alone.
    files_.FailReadAt(c.input, c.at, FileErrorCause::kHardIO);
    const test::CliResult run = Cli(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestrum-cli: error: A hardware I/O error was reported while accessing " +
                           c.input + ".\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Read(out), kSentinel);
  }
}

// Text commands are held to the same rule as tables: if --help or --version cannot deliver its
// text, the command has failed and must exit with 1, with the cause on stderr.
TEST_F(CliTest, StandardOutputFailuresAreReportedWithTheirCause) {
  const std::string table = Put("t.bin", CoreOutput(0));
  const std::string full = "Disk full while accessing standard output.";
  const std::string closed = "standard output is closed, so nothing could be written to it.";
  const std::string broken =
      "standard output is a pipe whose reader went away before everything was written (broken "
      "pipe).";
  const struct {
    const char* name;
    std::vector<std::string> args;
    FileErrorCause cause;
    const std::string& text;
  } cases[] = {
      {"info, full", {"info", table}, FileErrorCause::kDiskFull, full},
      {"--help, full", {"--help"}, FileErrorCause::kDiskFull, full},
      {"table1 --help, full", {"table1", "--help"}, FileErrorCause::kDiskFull, full},
      {"--version, full", {"--version"}, FileErrorCause::kDiskFull, full},
      {"info, closed", {"info", table}, FileErrorCause::kClosedForWriting, closed},
      {"table0 -, closed", {"table0", "-"}, FileErrorCause::kClosedForWriting, closed},
      {"--help, closed", {"--help"}, FileErrorCause::kClosedForWriting, closed},
      {"info, broken pipe", {"info", table}, FileErrorCause::kBrokenPipe, broken},
      {"table1 -, broken pipe", {"table1", "-"}, FileErrorCause::kBrokenPipe, broken},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the fault of the case before; each run meets exactly the cause that its text
    // describes.
    files_.standardOutputFault = c.cause;
    const test::CliResult run = Cli(c.args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestrum-cli: error: " + c.text + "\n");
  }
}

}  // namespace
}  // namespace kestrum
