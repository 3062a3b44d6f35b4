// kestrum-cli run as a process on files made here: its outputs against the
// generation core's and the known CRC-32s, every refusal and warning with its
// text and exit status, and OUT left as it was after every refusal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <tuple>

#include "generation/table_generator.h"
#include "generation/tables.h"
#include "tests/cli/run_process.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using test::Bytes;
using test::ReadFileBytes;
using test::WriteFileBytes;

#ifdef _WIN32
const char* const kFullDevice = "Z:\\dev\\full";
#else
const char* const kFullDevice = "/dev/full";
#endif

const std::string kHelp0Default = "Enter Help 0 Text Here";
const std::string kHelp1Default = "Enter Help 1 Text Here";
const Bytes kSentinel = {'o', 'l', 'd', ' ', 'O', 'U', 'T', '\n'};

std::string Hex8(std::uint32_t value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(value));
  return buf;
}

Bytes Slice(const Bytes& b, std::size_t from, std::size_t to) {
  return Bytes(b.begin() + static_cast<std::ptrdiff_t>(from),
               b.begin() + static_cast<std::ptrdiff_t>(to));
}

// The dialog's command on one table image, as a sequence of generations.
class Dialog : public CTableGenerator {
 public:
  explicit Dialog(Reporter& reporter) : CTableGenerator(PlatformFileSystem(), reporter) {
    m_TableImage.fill(0xFF);
  }

  // One "Generate File"; the edit box holds help text 0.
  void Generate(int table, const std::string& out, const std::string& help0 = "",
                const std::string& help1 = "", const std::string& bitmap = "") {
    m_TableSelected = table;
    m_Help0Text = help0;
    m_Help1Text = help1;
    m_HelpEditSelect = 0;
    m_HelpEditText = help0;
    m_DestFilePath = out;
    m_BMPFilePath = bitmap;
    GenerateFile();
  }
};

class CliTest : public ::testing::Test {
 public:
  test::ProcessResult Cli(const std::vector<std::string>& args,
                          const std::string& stdoutPath = "") {
    return test::RunProcess(KESTRUM_CLI_EXE, args, dir_.path(), stdoutPath);
  }
  std::string File(const std::string& name) const { return dir_.File(name); }
  std::string Put(const std::string& name, const Bytes& bytes) {
    WriteFileBytes(File(name), bytes);
    return File(name);
  }
  std::string PutText(const std::string& name, const std::string& text) {
    return Put(name, Bytes(text.begin(), text.end()));
  }
  static std::string Absolute(const std::string& path) {
    return PlatformFileSystem().AbsolutePath(path);
  }

  // What the dialog writes for one generation on a fresh image.
  Bytes CoreOutput(int table, const std::string& help0 = "", const std::string& help1 = "",
                   const std::string& bitmap = "") {
    test::RecordingReporter reporter;
    Dialog dialog(reporter);
    const std::string out = File("core-" + std::to_string(coreRuns_++) + ".bin");
    dialog.Generate(table, out, help0, help1, bitmap);
    return ReadFileBytes(out);
  }

  // What the dialog tells the user about a bitmap for a BMP Table.
  std::string CoreBitmapMessage(const std::string& bitmap) {
    test::RecordingReporter reporter;
    Dialog dialog(reporter);
    dialog.Generate(2, File("core-refused.bin"), "", "", bitmap);
    EXPECT_EQ(reporter.messages.size(), 1u);
    EXPECT_FALSE(test::FileExists(File("core-refused.bin")));
    return reporter.messages.empty() ? "" : reporter.messages[0].second;
  }

  test::TempDir dir_;

 private:
  int coreRuns_ = 0;
};

// --- table0 and table1 ------------------------------------------------------

struct TableCase {
  const char* name;
  std::vector<std::string> args;  // after the command and OUT; "@0"/"@1" name the help files
  int table;
  std::string help0;
  std::string help1;
  std::uint32_t samplesCrc;  // CRC-32 of the samples
  std::uint32_t wholeCrc;    // CRC-32 of the whole file, 0 when not known
};

TEST_F(CliTest, TablesEqualTheCoreAndTheKnownCrcs) {
  const std::string crlf = "line one\r\nline two\r\n";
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
    for (const std::string& a : c.args) {
      if (a == "@0")
        args.push_back(PutText("help0.txt", c.help0));
      else if (a == "@1")
        args.push_back(PutText("help1.txt", c.help1));
      else
        args.push_back(a);
    }
    Put("out.bin", Bytes(300000, 0xAB));  // an old, longer file is replaced whole
    const test::ProcessResult run = Cli(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "");
    const Bytes out = ReadFileBytes(File("out.bin"));
    ASSERT_EQ(out.size(), kTableImageSize);
    EXPECT_EQ(out, CoreOutput(c.table, c.help0, c.help1));
    const std::size_t end = c.table == 0 ? kTable0End : kTable1End;
    EXPECT_EQ(Hex8(test::Crc32(out.data(), end)), Hex8(c.samplesCrc));
    if (c.wholeCrc != 0) {
      EXPECT_EQ(Hex8(test::Crc32(out)), Hex8(c.wholeCrc));
    }
  }
}

TEST_F(CliTest, HelpTextsAreTheFilesBytesUnchanged) {
  const std::string help0 = "two\r\nlines";
  const std::string help1("\x00\x01\xFF\x1A", 4);
  ASSERT_EQ(Cli({"table1", File("out.bin"), "--help0", PutText("a.txt", help0), "--help1",
                 PutText("b.txt", help1)})
                .status,
            0);
  const Bytes out = ReadFileBytes(File("out.bin"));
  EXPECT_EQ(Slice(out, kHelpBlock0Start, kHelpBlock0Start + help0.size() + 1),
            Bytes({'t', 'w', 'o', '\r', '\n', 'l', 'i', 'n', 'e', 's', 0}));
  EXPECT_EQ(Slice(out, kHelpBlock1Start, kHelpBlock1Start + 5), Bytes({0x00, 0x01, 0xFF, 0x1A, 0}));
}

// Table 0, then Table 1, then Table 0 in one dialog leaves the same bytes as
// three runs, each onto the file that the run before it wrote.
TEST_F(CliTest, OntoSequenceReproducesOneDialog) {
  // A help text 1 long enough to reach past Table 0's end at byte 3788.
  const std::string longHelp1(400, 'q');
  const std::string table = File("table.bin");
  const std::string help0 = PutText("h0.txt", kHelp0Default);
  const std::string help1 = PutText("h1.txt", longHelp1);
  const std::vector<std::vector<std::string>> runs = {
      {"table0", table},
      {"table1", table, "--onto", table, "--help0", help0, "--help1", help1},
      {"table0", table, "--onto", table},
  };
  const int kinds[] = {0, 1, 0};

  test::RecordingReporter reporter;
  Dialog dialog(reporter);
  std::vector<Bytes> files;
  for (std::size_t step = 0; step < runs.size(); ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    const test::ProcessResult run = Cli(runs[step]);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string coreOut = File("dialog.bin");
    dialog.Generate(kinds[step], coreOut, kHelp0Default, longHelp1);
    EXPECT_TRUE(reporter.messages.empty());
    files.push_back(ReadFileBytes(table));
    EXPECT_EQ(files.back(), ReadFileBytes(coreOut));
  }
  // The leftovers are there: Table 0's samples 32-767 under Table 1, and
  // help text 1's tail behind Table 0's end in the last file.
  const Bytes fresh0 = CoreOutput(0);
  EXPECT_EQ(Slice(files[1], kTable1End, kHelpBlock0Start),
            Slice(fresh0, kTable1End, kHelpBlock0Start));
  EXPECT_EQ(Slice(files[2], 0, kTable0End), Slice(fresh0, 0, kTable0End));
  EXPECT_EQ(Slice(files[2], kTable0End, kHelpBlock1Start + 400),
            Bytes(kHelpBlock1Start + 400 - kTable0End, 'q'));
  EXPECT_EQ(files[2][kHelpBlock1Start + 400], 0);
  EXPECT_EQ(Slice(files[2], kHelpBlock1Start + 401, kTableImageSize),
            Bytes(kTableImageSize - kHelpBlock1Start - 401, 0xFF));
}

// --- bmp ----------------------------------------------------------------------

TEST_F(CliTest, BitmapEqualsTheCore) {
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  const test::ProcessResult run = Cli({"bmp", bitmap, File("out.tbl")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const Bytes out = ReadFileBytes(File("out.tbl"));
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
  const std::string convert = KESTRUM_IMAGEMAGICK_CONVERT;
  if (convert.empty()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const test::ProcessResult version = test::RunProcess(convert, {"-version"}, dir_.path());
  if (version.status != 0 || version.out.find("ImageMagick") == std::string::npos)
    GTEST_SKIP() << convert << " is not a working ImageMagick";

  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  ASSERT_EQ(Cli({"bmp", bitmap, File("ours.tbl")}).status, 0);
  const test::ProcessResult magick =
      test::RunProcess(convert,
                       {bitmap, "-separate", "-swap", "0,1", "-swap", "1,2", "-combine", "-depth",
                        "8", "-interlace", "line", "rgb:" + File("magick.tbl")},
                       dir_.path());
  ASSERT_EQ(magick.status, 0) << magick.err;
  const Bytes ours = ReadFileBytes(File("ours.tbl"));
  const Bytes theirs = ReadFileBytes(File("magick.tbl"));
  ASSERT_EQ(theirs.size(), kPlanarImageSize);
  EXPECT_TRUE(ours == theirs) << "first difference at byte "
                              << std::mismatch(ours.begin(), ours.end(), theirs.begin()).first -
                                     ours.begin();
}

struct WarningCase {
  const char* name;
  test::BitmapLayout layout;
  std::function<void(Bytes&)> mend;   // changes to the built file, or empty
  bool endOfFile;                     // the core's notice comes first
  std::vector<std::string> findings;  // the texts after "<path>: "

  Bytes Bitmap() const {
    Bytes file = test::MakeBitmapFile(layout);
    if (mend) mend(file);
    return file;
  }

  // What stderr says about the bitmap at path, each finding at the given level.
  std::string Messages(const std::string& path, const std::string& level) const {
    std::string text = endOfFile ? "kestrum-cli: End of file\n" : "";
    for (const std::string& f : findings)
      text += "kestrum-cli: " + level + ": " + path + ": " + f + "\n";
    return text;
  }
};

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
  cut.pixelBytes = 100 * kLineSize;
  test::BitmapLayout lastByte;
  lastByte.pixelBytes = kPlanarImageSize - 1;
  test::BitmapLayout noData;
  noData.pixelBytes = 0;
  test::BitmapLayout everything;
  everything.bitCount = 8;
  everything.infoSize = 12;
  everything.pixelBytes = 1000;
  return {
      {"signature",
       {},
       [](Bytes& b) {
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

TEST_F(CliTest, BitmapWarningsWriteTheImageAndExitTwo) {
  for (const WarningCase& c : WarningCases()) {
    SCOPED_TRACE(c.name);
    const std::string bitmap = Put("warned.bmp", c.Bitmap());
    const std::string expected = c.Messages(Absolute(bitmap), "warning");

    const test::ProcessResult run = Cli({"bmp", bitmap, File("out.tbl")});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(ReadFileBytes(File("out.tbl")), CoreOutput(2, "", "", bitmap));
  }
}

TEST_F(CliTest, StrictTurnsWarningsIntoErrorsAndWritesNothing) {
  for (const WarningCase& c : WarningCases()) {
    SCOPED_TRACE(c.name);
    const std::string bitmap = Put("warned.bmp", c.Bitmap());
    std::string expected = c.Messages(Absolute(bitmap), "error");
    expected += "kestrum-cli: error: --strict makes these warnings errors; nothing was written.\n";

    const std::string out = Put("out.tbl", kSentinel);
    const test::ProcessResult run = Cli({"bmp", "--strict", bitmap, out});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(ReadFileBytes(out), kSentinel);
  }
  // A sound bitmap passes --strict untouched.
  const std::string good = Put("good.bmp", test::MakeBitmapFile());
  const test::ProcessResult run = Cli({"bmp", "--strict", good, File("good.tbl")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFileBytes(File("good.tbl")), CoreOutput(2, "", "", good));
}

// --- refusals -------------------------------------------------------------------

#ifdef _WIN32
// CreateFile on a folder: ERROR_ACCESS_DENIED.
std::string FolderText(const std::string& path) {
  return "Access to " + PlatformFileSystem().AbsolutePath(path) + " was denied.";
}
#else
// A folder opens for reading and then fails with EISDIR.
std::string FolderText(const std::string& path) {
  return PlatformFileSystem().AbsolutePath(path) + " contains an invalid path.";
}
#endif

class RefusalTest : public CliTest {
 public:
  test::BitmapLayout Changed(std::function<void(test::BitmapLayout&)> change) {
    test::BitmapLayout layout;
    change(layout);
    return layout;
  }
  std::string Bitmap(const test::BitmapLayout& layout) {
    return Put("refused-" + std::to_string(bitmaps_++) + ".bmp", test::MakeBitmapFile(layout));
  }
  std::string Folder() {
    std::filesystem::create_directories(File("folder"));
    return File("folder");
  }
  std::string Missing() const { return File("missing.bin"); }

 private:
  int bitmaps_ = 0;
};

TEST_F(RefusalTest, EveryRefusalLeavesOutAsItWas) {
  const std::string kOntoLength = " bytes long; --onto takes a table file of 4096 bytes.";
  const std::string kPreviewLength = " bytes long; a BMP Table file is 245760 bytes.";
  std::string last;  // the bitmap of the latest case, for the dialog's text
  auto bitmapCase = [&](std::function<void(test::BitmapLayout&)> change) {
    return [change, &last](RefusalTest& t, const std::string& out) {
      last = t.Bitmap(t.Changed(change));
      return std::vector<std::string>{"bmp", last, out};
    };
  };
  auto dialogText = [&last](RefusalTest& t) { return t.CoreBitmapMessage(last); };
  using Args = std::function<std::vector<std::string>(RefusalTest&, const std::string&)>;
  using Text = std::function<std::string(RefusalTest&)>;
  const std::vector<std::tuple<const char*, Args, Text>> cases = {
      {"--onto too short",
       [](RefusalTest& t, const std::string& out) {
         return std::vector<std::string>{"table0", out, "--onto", t.Put("s.bin", Bytes(4095, 0))};
       },
       [&](RefusalTest& t) { return Absolute(t.File("s.bin")) + " is 4095" + kOntoLength; }},
      {"--onto a BMP Table file",
       [](RefusalTest& t, const std::string& out) {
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
    const std::string out = Put("out.bin", kSentinel);
    const test::ProcessResult run = Cli(args(*this, out));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "kestrum-cli: error: " + text(*this) + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFileBytes(out), kSentinel);
  }
}

TEST_F(RefusalTest, OutputFailuresUseTheFileErrorTexts) {
  struct Case {
    const char* name;
    std::string out;
    std::string text;
  };
  const std::string missingFolder = File("no-such-folder/out.bin");
  const Case cases[] = {
      {"OUT is a folder", Folder(),
#ifdef _WIN32
       "Access to " + Absolute(File("folder")) + " was denied."},
#else
       Absolute(File("folder")) + " contains an invalid path."},
#endif
      {"OUT in a missing folder", missingFolder,
       Absolute(missingFolder) + " contains an invalid path."},
      {"OUT on a full medium", kFullDevice,
       std::string("Disk full while accessing ") + kFullDevice + "."},
  };
  const std::string bitmap = Put("in.bmp", test::MakeBitmapFile());
  const std::string table = Put("in.tbl", CoreOutput(2, "", "", bitmap));
  for (const Case& c : cases) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"table0", c.out},
                                               {"table1", c.out},
                                               {"bmp", bitmap, c.out},
                                               {"preview", table, c.out}}) {
      SCOPED_TRACE(std::string(c.name) + ": " + args[0]);
      const test::ProcessResult run = Cli(args);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "kestrum-cli: error: " + c.text + "\n");
    }
  }
  EXPECT_FALSE(test::FileExists(missingFolder));
  // Standard output on a full medium.
  const test::ProcessResult run = Cli({"table0", "-"}, kFullDevice);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kestrum-cli: error: Disk full while accessing standard output.\n");
}

TEST_F(RefusalTest, InfoRefusesOtherLengthsAndMissingFiles) {
  for (std::size_t length : {0u, 54u, 4095u, 4097u, 245759u, 245814u}) {
    SCOPED_TRACE(length);
    const std::string file = Put("odd.bin", Bytes(length, 0x55));
    const test::ProcessResult run = Cli({"info", file});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kestrum-cli: error: " + Absolute(file) + " is " + std::to_string(length) +
                           " bytes long; a table file is 4096 bytes and a BMP Table file 245760 "
                           "bytes.\n");
  }
  const test::ProcessResult run = Cli({"info", Missing()});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kestrum-cli: error: " + Absolute(Missing()) + " was not found.\n");
}

// --- standard output, preview, info ---------------------------------------------

TEST_F(CliTest, StandardOutputCarriesTheSameBytes) {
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
    auto withOut = [&](const std::string& out) {
      std::vector<std::string> a = args;
      std::replace(a.begin(), a.end(), std::string("@"), out);
      return a;
    };
    ASSERT_EQ(Cli(withOut(File("to-file"))).status, 0);
    const test::ProcessResult piped = Cli(withOut("-"));
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(piped.err, "");
    const Bytes file = ReadFileBytes(File("to-file"));
    EXPECT_TRUE(Bytes(piped.out.begin(), piped.out.end()) == file)
        << "standard output held " << piped.out.size() << " bytes, the file " << file.size();
  }
}

TEST_F(CliTest, PreviewRoundTrip) {
  const Bytes original = test::MakeBitmapFile();
  const std::string bitmap = Put("in.bmp", original);
  ASSERT_EQ(Cli({"bmp", bitmap, File("first.tbl")}).status, 0);
  ASSERT_EQ(Cli({"preview", File("first.tbl"), File("preview.bmp")}).status, 0);
  const Bytes preview = ReadFileBytes(File("preview.bmp"));
  ASSERT_EQ(preview.size(), kBmpHeadersSize + kPlanarImageSize);
  // A plain 24-bit bottom-up bitmap whose pixels are the original's.
  EXPECT_EQ(preview[0], 'B');
  EXPECT_EQ(preview[1], 'M');
  EXPECT_EQ(LoadLE32(&preview[kBfOffBits]), kBmpHeadersSize);
  const std::uint8_t* info = &preview[kBmpFileHeaderSize];
  EXPECT_EQ(LoadLE32(&info[kBiSize]), 40u);
  EXPECT_EQ(LoadLE32(&info[kBiWidth]), 320u);
  EXPECT_EQ(LoadLE32(&info[kBiHeight]), 256u);
  EXPECT_EQ(LoadLE16(&info[kBiBitCount]), 24u);
  EXPECT_EQ(LoadLE32(&info[kBiCompression]), 0u);
  EXPECT_TRUE(Slice(preview, kBmpHeadersSize, preview.size()) ==
              Slice(original, kBmpHeadersSize, original.size()));

  const test::ProcessResult again = Cli({"bmp", File("preview.bmp"), File("second.tbl")});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(ReadFileBytes(File("second.tbl")), ReadFileBytes(File("first.tbl")));

  // A partial image, background and 0xFF bytes included, comes back as well.
  test::BitmapLayout cut;
  cut.pixelBytes = 100 * kLineSize + 1;
  const std::string partial = Put("partial.bmp", test::MakeBitmapFile(cut));
  ASSERT_EQ(Cli({"bmp", partial, File("partial.tbl")}).status, 2);
  ASSERT_EQ(Cli({"preview", File("partial.tbl"), File("partial-preview.bmp")}).status, 0);
  ASSERT_EQ(Cli({"bmp", File("partial-preview.bmp"), File("partial-again.tbl")}).status, 0);
  EXPECT_EQ(ReadFileBytes(File("partial-again.tbl")), ReadFileBytes(File("partial.tbl")));
}

TEST_F(CliTest, InfoDescribesTableFiles) {
  const std::string help0 = PutText("h0.txt", kHelp0Default);
  const std::string help1 = PutText("h1.txt", kHelp1Default);
  const std::string defaults = File("defaults.bin");
  ASSERT_EQ(Cli({"table1", defaults, "--help0", help0, "--help1", help1}).status, 0);
  test::ProcessResult run = Cli({"info", defaults});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.outText(),
            Absolute(defaults) +
                "\n"
                "Kind: table file, 4096 bytes\n"
                "Table 0 samples (bytes 0-3787): no (0 of 947 samples match)\n"
                "Table 1 samples (bytes 0-127): yes\n"
                "Help block 0 (bytes 3072-3583): 22 bytes: \"Enter Help 0 Text Here\"\n"
                "Help block 1 (bytes 3584-4095): 22 bytes: \"Enter Help 1 Text Here\"\n"
                "Bytes still 0xFF: 3923 of 4096\n"
                "CRC-32: 0xABBE5648\n");

  // Table 0, then Table 1 with no texts onto it: Table 0's samples 32-946
  // stay, and the help blocks hold Table 0's bytes.
  const std::string mixed = File("mixed.bin");
  ASSERT_EQ(Cli({"table0", mixed}).status, 0);
  run = Cli({"info", mixed});
  EXPECT_NE(run.outText().find("\nTable 0 samples (bytes 0-3787): yes\n"), std::string::npos)
      << run.outText();
  EXPECT_NE(run.outText().find("\nTable 1 samples (bytes 0-127): no (0 of 64 samples match)\n"),
            std::string::npos)
      << run.outText();
  const Bytes table0 = ReadFileBytes(mixed);
  EXPECT_NE(run.outText().find("\nBytes still 0xFF: " +
                               std::to_string(std::count(table0.begin(), table0.end(), 0xFF)) +
                               " of 4096\nCRC-32: " + Hex8(test::Crc32(table0)) + "\n"),
            std::string::npos)
      << run.outText();
  ASSERT_EQ(Cli({"table1", mixed, "--onto", mixed}).status, 0);
  run = Cli({"info", mixed});
  EXPECT_NE(run.outText().find("\nTable 0 samples (bytes 0-3787): no (915 of 947 samples match)\n"),
            std::string::npos)
      << run.outText();
  EXPECT_NE(run.outText().find("\nTable 1 samples (bytes 0-127): yes\n"), std::string::npos)
      << run.outText();

  // Escapes, a block without a zero byte, and a block never written.
  const std::string odd = File("odd.bin");
  ASSERT_EQ(Cli({"table1", odd, "--help1",
                 PutText("e.txt", "a\"b\\c\r\n\t\x01\x7F\xE9" + std::string(600, 'z'))})
                .status,
            0);
  run = Cli({"info", odd});
  EXPECT_NE(run.outText().find("\nHelp block 0 (bytes 3072-3583): never written (all 0xFF)\n"),
            std::string::npos)
      << run.outText();
  EXPECT_NE(run.outText().find("\nHelp block 1 (bytes 3584-4095): 512 bytes, no zero byte: "
                               "\"a\\\"b\\\\c\\r\\n\\t\\x01\\x7F\\xE9" +
                               std::string(512 - 11, 'z') + "\"\n"),
            std::string::npos)
      << run.outText();
}

TEST_F(CliTest, InfoDescribesBmpTableFiles) {
  // Pixel bytes of 0 never look like background, so the count tells the cut.
  auto blackBitmap = [](std::size_t pixelBytes) {
    test::BitmapLayout layout;
    layout.pixelBytes = pixelBytes;
    Bytes file = test::MakeBitmapFile(layout);
    std::fill(file.begin() + kBmpHeadersSize, file.end(), 0);
    return file;
  };
  const struct {
    const char* name;
    std::size_t pixelBytes;
    int status;
    std::size_t background;
  } cases[] = {
      {"whole", kPlanarImageSize, 0, 0},
      {"cut after 100 rows", 100 * kLineSize, 2, 156 * kLineSize - 3},
      {"no pixel data", 0, 2, kPlanarImageSize - 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bitmap = Put("black.bmp", blackBitmap(c.pixelBytes));
    ASSERT_EQ(Cli({"bmp", bitmap, File("black.tbl")}).status, c.status);
    const test::ProcessResult run = Cli({"info", File("black.tbl")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.outText(),
              Absolute(File("black.tbl")) + "\nKind: BMP Table file, 245760 bytes\n" +
                  "Background bytes (0x55): " + std::to_string(c.background) +
                  " of 245760\nCRC-32: " + Hex8(test::Crc32(ReadFileBytes(File("black.tbl")))) +
                  "\n");
  }
}

// --- the command line itself ------------------------------------------------------

TEST_F(CliTest, HelpOnEveryCommandWithAnExample) {
  for (const char* command : {"", "table0", "table1", "bmp", "preview", "info"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> args;
    if (*command) args.push_back(command);
    args.push_back("--help");
    const test::ProcessResult run = Cli(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.outText().find("Usage: kestrum-cli"), std::string::npos) << run.outText();
    EXPECT_NE(run.outText().find("Example"), std::string::npos) << run.outText();
    EXPECT_NE(run.outText().find(std::string("kestrum-cli ") + (*command ? command : "table1")),
              std::string::npos)
        << run.outText();
  }
}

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
    const test::ProcessResult run = Cli(args);
    EXPECT_EQ(run.status, 64);
    EXPECT_NE(run.err, "");
    EXPECT_EQ(ReadFileBytes(out), kSentinel);
  }
}

}  // namespace
}  // namespace kestrum
