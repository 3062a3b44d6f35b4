// The generation command with real files: what reaches the output file, what
// the user is told, and what stays in the state afterwards.
#include "generation/table_generator.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "bitmap/planar_image.h"
#include "generation/tables.h"
#include "tests/io/memory_file_system.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using test::Bytes;
using test::ReadFileBytes;
using test::WriteFileBytes;

// A folder is a bad path on both platforms (EISDIR; ERROR_ACCESS_DENIED on
// an existing folder).
constexpr FileErrorCause kFolderCause = FileErrorCause::kBadPath;
#ifdef _WIN32
// The same device reached through Wine's Z: drive, which maps to the root folder.
const char* const kFullDevice = "Z:\\dev\\full";
#else
// Linux lets this device be opened but fails writes to it with "no space left", so a full disk can
// be had without filling one.
const char* const kFullDevice = "/dev/full";
#endif

// The real generator on the real file system, with one seam: a test can make the planar image
// unavailable. Everything else runs the production path.
class Generator : public CTableGenerator {
 public:
  explicit Generator(Reporter& reporter) : CTableGenerator(PlatformFileSystem(), reporter) {}
  bool outOfMemory = false;

 protected:
  // A null pointer stands for the failed allocation; with the flag off the base class makes the
  // image as usual.
  std::unique_ptr<PlanarImage> NewPlanarImage() override {
    return outOfMemory ? nullptr : CTableGenerator::NewPlanarImage();
  }
};

// Holds one generator and the state it works on. State carries over between calls of Generate
// within a test, as it does between commands in the dialog, while the recorded messages are
// cleared before each run. The input and output paths lie in a temporary folder, and neither file
// exists until a test or the command writes it.
class GenerateFileTest : public ::testing::Test {
 protected:
  GenerateFileTest() : gen_(reporter_) {
    // Tests that look for untouched bytes rely on this fill: a byte that no table has written
    // still reads 0xFF.
    state_.m_TableImage.fill(0xFF);
    state_.m_DestFilePath = dir_.File("out.bin");
    state_.m_BMPFilePath = dir_.File("in.bmp");
    state_.m_Help0Text = "Enter Help 0 Text Here";
    state_.m_Help1Text = "Enter Help 1 Text Here";
  }

  // Runs the command as the dialog would after its exchange.
  void Generate(int table, const std::string& editText, int select) {
    // Without this, a message from an earlier run would be counted against the next one.
    reporter_.messages.clear();
    state_.m_TableSelected = table;
    state_.m_HelpEditSelect = select;
    gen_.GenerateFile(state_, editText);
    // Checked after each run, so the paths that end early, by a bad bitmap or lack of memory, must
    // release the image too.
    EXPECT_EQ(gen_.m_pBmpPlanes, nullptr) << "the planar image outlived the command";
  }

  // Messages name files by their absolute path, so expected texts have to be built from the same
  // form.
  std::string Absolute(const std::string& path) { return PlatformFileSystem().AbsolutePath(path); }

  void ExpectOneMessage(MessageKind kind, const std::string& text) {
    // The assertion guards the indexing below. It leaves this helper alone, so the calling test
    // goes on after a failure.
    ASSERT_EQ(reporter_.messages.size(), 1u);
    EXPECT_EQ(reporter_.messages[0].first, kind);
    EXPECT_EQ(reporter_.messages[0].second, text);
  }

  test::TempDir dir_;
  test::RecordingReporter reporter_;
  GenerationState state_;
  // Must stay declared after reporter_: members are built in order of declaration, and the
  // generator is given the reporter at construction.
  Generator gen_;
};

TEST_F(GenerateFileTest, TableFilesAreExactlyTheImageWhateverWasThere) {
  // Empty, shorter, equal and longer files: the last shows that old bytes beyond the new end are
  // cut off, not left behind.
  for (std::size_t oldLength : {0u, 10u, 4096u, 300000u}) {
    WriteFileBytes(state_.m_DestFilePath, Bytes(oldLength, 0xAB));
    Generate(0, "ignored by Table 0", 0);
    EXPECT_TRUE(reporter_.messages.empty());
    const Bytes out = ReadFileBytes(state_.m_DestFilePath);
    ASSERT_EQ(out.size(), 4096u) << oldLength;
    // Table 0 is pinned by the checksum of its first 3788 bytes; the other 308 must still show the
    // initial fill.
    EXPECT_EQ(test::Crc32(out.data(), 3788), 0xA0C04B74u);
    for (std::size_t i = 3788; i < 4096; ++i) ASSERT_EQ(out[i], 0xFF) << i;
  }
}

TEST_F(GenerateFileTest, Table1WithTheDefaultTextsAndTheEditTextStored) {
  Generate(1, "Enter Help 0 Text Here", 0);
  EXPECT_TRUE(reporter_.messages.empty());
  EXPECT_EQ(test::Crc32(ReadFileBytes(state_.m_DestFilePath)), 0xABBE5648u);

  // The edit box's text goes into help text 0 for selector 0, help text 1 otherwise.
  const struct {
    // The value of m_HelpEditSelect, which is not limited to 0 and 1: -1 and 7 count as help text
    // 1.
    int select;
    bool intoHelp0;
  } cases[] = {{0, true}, {1, false}, {-1, false}, {7, false}};
  for (const auto& c : cases) {
    // Both texts are reset for each case, so a text stored by the case before cannot satisfy the
    // checks.
    state_.m_Help0Text = "zero";
    state_.m_Help1Text = "one";
    Generate(1, "AB", c.select);
    EXPECT_EQ(state_.m_Help0Text, c.intoHelp0 ? "AB" : "zero") << c.select;
    EXPECT_EQ(state_.m_Help1Text, c.intoHelp0 ? "one" : "AB") << c.select;
    const Bytes out = ReadFileBytes(state_.m_DestFilePath);
    // Help text 0 starts at byte 3072 of the file and help text 1 at 3584. Neither "zero" nor
    // "one" begins with an A, so the letter proves that the edit text reached the right slot in
    // the same run.
    EXPECT_EQ(out[c.intoHelp0 ? 3072 : 3584], 'A') << c.select;
  }
}

TEST_F(GenerateFileTest, FirstTable1OnAFreshImage) {
  state_.m_Help1Text = "";
  Generate(1, "AB", 0);
  const Bytes out = ReadFileBytes(state_.m_DestFilePath);
  ASSERT_EQ(out.size(), 4096u);
  EXPECT_EQ(test::Crc32(out.data(), 128), 0xFF81720Cu);
  // Table 1 leaves the stretch between its first 128 bytes and the help texts alone, which is what
  // lets leftovers of another table show there.
  for (std::size_t i = 128; i < 3072; ++i) ASSERT_EQ(out[i], 0xFF) << i;
  EXPECT_EQ(out[3072], 0x41);
  EXPECT_EQ(out[3073], 0x42);
  // The text is stored with its terminating zero and nothing after it: the byte at 3075 keeps the
  // fill.
  EXPECT_EQ(out[3074], 0);
  for (std::size_t i = 3075; i < 4096; ++i) ASSERT_EQ(out[i], 0xFF) << i;
}

// The generator does not clear the image between commands. The expected image is therefore taken
// through the same sequence of tables by calling MakeTable0 and MakeTable1 directly, and the two
// must agree after each table.
TEST_F(GenerateFileTest, LeftoversCarryFromOneGenerationToTheNext) {
  TableImage expected;
  expected.fill(0xFF);
  MakeTable0(expected);
  Generate(0, "", 1);
  // Help text 0 can be read from the state before the run, since selector 1 sends the edit text to
  // help text 1 and leaves text 0 as it is.
  MakeTable1(expected, state_.m_Help0Text, "xyz");
  Generate(1, "xyz", 1);
  Bytes out = ReadFileBytes(state_.m_DestFilePath);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.begin()));
  // Index 200 lies in the stretch from 128 to 3071 that Table 1 does not write.
  EXPECT_EQ(out[200], expected[200]);  // a Table 0 sample kept by Table 1

  // Applied on top of Table 1's result, not on a fresh image, in step with the command below.
  MakeTable0(expected);
  Generate(0, "", 1);
  out = ReadFileBytes(state_.m_DestFilePath);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.begin()));
}

TEST_F(GenerateFileTest, TableKindsOtherThanZeroToTwoWriteTheImageUntouched) {
  // The bitmap is missing and too short in turn: no message for these kinds.
  for (int kind : {-1, 3, 7}) {
    Generate(kind, "edit", 0);
    EXPECT_TRUE(reporter_.messages.empty()) << kind;
    // The edit text is stored for these kinds as well, although no table uses it.
    EXPECT_EQ(state_.m_Help0Text, "edit");
    const Bytes out = ReadFileBytes(state_.m_DestFilePath);
    EXPECT_EQ(out, Bytes(4096, 0xFF)) << kind;
  }
  test::BitmapLayout layout;
  // The pixel data stop after 10 bytes, so the file opens and then ends early.
  layout.pixelBytes = 10;
  WriteFileBytes(state_.m_BMPFilePath, test::MakeBitmapFile(layout));
  Generate(-1, "edit", 0);
  // The notice shows that kind -1 still reads the bitmap, even though the output holds the table
  // image and nothing of the conversion.
  ExpectOneMessage(MessageKind::kNotice, "End of file");
  EXPECT_EQ(ReadFileBytes(state_.m_DestFilePath), Bytes(4096, 0xFF));
}

TEST_F(GenerateFileTest, BmpTableWritesTheConversion) {
  WriteFileBytes(state_.m_DestFilePath, Bytes(5, 1));
  WriteFileBytes(state_.m_BMPFilePath, test::MakeBitmapFile());
  Generate(2, "", 0);
  EXPECT_TRUE(reporter_.messages.empty());
  const Bytes out = ReadFileBytes(state_.m_DestFilePath);
  // 320 x 256 pixels at three bytes each.
  ASSERT_EQ(out.size(), 245760u);
  // In rows of 960 bytes (3 x 320), offset 959 ends the first row and 244800, which is 255 x 960,
  // begins the last. The expected values come from 255 and 0 in turn, so an image stored the wrong
  // way up would show.
  EXPECT_EQ(out[959], test::StoredRed(255, 319));
  EXPECT_EQ(out[244800], test::StoredGreen(0, 0));

  // The early end is told, then the partial image is written all the same.
  Bytes shortFile = test::MakeBitmapFile();
  shortFile.pop_back();
  WriteFileBytes(state_.m_BMPFilePath, shortFile);
  Generate(2, "", 0);
  ExpectOneMessage(MessageKind::kNotice, "End of file");
  const Bytes partial = ReadFileBytes(state_.m_DestFilePath);
  ASSERT_EQ(partial.size(), 245760u);
  // The whole file put StoredRed(255, 319) at this offset; with the file's last byte gone, it
  // reads 0xFF instead.
  EXPECT_EQ(partial[959], 0xFF);
}

// A missing, a wrongly sized and a truncated bitmap in turn. The output file must keep its old
// bytes each time, so the bitmap has to be judged before the output is replaced.
TEST_F(GenerateFileTest, UnusableBitmapIsReportedAndNothingIsWritten) {
  const Bytes old = {1, 2, 3};
  WriteFileBytes(state_.m_DestFilePath, old);

  Generate(2, "", 0);
  ExpectOneMessage(MessageKind::kNotice,
                   FileErrorText(FileErrorCause::kFileNotFound, Absolute(state_.m_BMPFilePath)));
  EXPECT_EQ(ReadFileBytes(state_.m_DestFilePath), old);

  test::BitmapLayout wide;
  // One pixel more than the required width; the rest of the layout stays at its defaults.
  wide.width = 321;
  WriteFileBytes(state_.m_BMPFilePath, test::MakeBitmapFile(wide));
  Generate(2, "", 0);
  ExpectOneMessage(MessageKind::kNotice, Absolute(state_.m_BMPFilePath) +
                                             " cannot be converted: it is 321 pixels wide; a BMP "
                                             "Table needs a 320 x 256 bitmap.");
  EXPECT_EQ(ReadFileBytes(state_.m_DestFilePath), old);

  // Too short even for the two headers of a bitmap file, which take 14 and at least 12 bytes.
  WriteFileBytes(state_.m_BMPFilePath, Bytes(20, 0));
  Generate(2, "", 0);
  ASSERT_EQ(reporter_.messages.size(), 1u);
  EXPECT_NE(reporter_.messages[0].second.find("only 20 bytes"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(state_.m_DestFilePath), old);
}

TEST_F(GenerateFileTest, AFolderAsTheBitmapIsABadPathAndNothingIsWritten) {
  const Bytes old = {4, 5, 6};
  WriteFileBytes(state_.m_DestFilePath, old);
  state_.m_BMPFilePath = dir_.File("pictures");
  // The path exists but is a folder, which must be told apart from the missing file in the test
  // above: a bad path, not a file not found.
  std::filesystem::create_directory(state_.m_BMPFilePath);
  Generate(2, "", 0);
  ExpectOneMessage(MessageKind::kNotice,
                   FileErrorText(FileErrorCause::kBadPath, Absolute(state_.m_BMPFilePath)));
  EXPECT_EQ(ReadFileBytes(state_.m_DestFilePath), old);
}

// A real failed read: the first bytes of the process's own memory file lie
// in no mapping, and reading them gives EIO (under Wine too, through Z:).
TEST_F(GenerateFileTest, AFailedReadOfTheBitmapIsReportedAndNothingIsWritten) {
  const Bytes old = {7, 8};
  WriteFileBytes(state_.m_DestFilePath, old);
#ifdef _WIN32
  state_.m_BMPFilePath = "Z:\\proc\\self\\mem";
#else
  state_.m_BMPFilePath = "/proc/self/mem";
#endif
  Generate(2, "", 0);
  // Unlike an early end of file, which still writes the partial image, a read error ends the
  // command before the output is touched.
  ExpectOneMessage(MessageKind::kNotice, "A hardware I/O error was reported while accessing " +
                                             Absolute(state_.m_BMPFilePath) + ".");
  EXPECT_EQ(ReadFileBytes(state_.m_DestFilePath), old);
}

TEST_F(GenerateFileTest, FailedOpensAreReportedAndTheOtherStepsStand) {
  std::filesystem::create_directory(dir_.File("folder"));
  const struct {
    std::string path;
    FileErrorCause cause;
    std::string shown;  // %1 as the user sees it
  } cases[] = {
      {"", FileErrorCause::kBadPath, ""},
      {dir_.File("missing/t.bin"), FileErrorCause::kBadPath, Absolute(dir_.File("missing/t.bin"))},
      {dir_.File("folder"), kFolderCause, Absolute(dir_.File("folder"))},
  };
  // The reset of the image matters here: it makes the check of byte 4 below prove that this very
  // run built Table 0, not the one before.
  for (const auto& c : cases) {
    state_.m_DestFilePath = c.path;
    state_.m_TableImage.fill(0xFF);
    Generate(0, "kept", 0);
    ExpectOneMessage(MessageKind::kFileError, FileErrorText(c.cause, c.shown));
    // The edit text is stored and the table built before the output is opened, so a failed open
    // leaves both in the state.
    EXPECT_EQ(state_.m_Help0Text, "kept") << c.path;
    EXPECT_EQ(state_.m_TableImage[4], 0x21) << "Table 0 ran for " << c.path;
  }
  // A missing folder in the path is reported, not created.
  EXPECT_FALSE(test::FileExists(dir_.File("missing")));
  // With no path to show, the text falls back to "an unnamed file"; this is what the first case
  // above expects.
  EXPECT_EQ(FileErrorText(FileErrorCause::kBadPath, ""),
            "an unnamed file contains an invalid path.");
}

TEST_F(GenerateFileTest, FullMediumIsReportedAsDiskFull) {
  // The open succeeds and the write fails, which sets this test apart from the failed opens above.
  state_.m_DestFilePath = kFullDevice;
  Generate(0, "", 0);
  ExpectOneMessage(MessageKind::kFileError,
                   std::string("Disk full while accessing ") + Absolute(kFullDevice) + ".");
  WriteFileBytes(state_.m_BMPFilePath, test::MakeBitmapFile());
  Generate(2, "", 0);
  ASSERT_EQ(reporter_.messages.size(), 1u);
  EXPECT_EQ(reporter_.messages[0].first, MessageKind::kFileError);
}

TEST_F(GenerateFileTest, OutOfMemoryWritesNothing) {
  const Bytes old = {9, 9};
  WriteFileBytes(state_.m_DestFilePath, old);
  WriteFileBytes(state_.m_BMPFilePath, test::MakeBitmapFile());
  gen_.outOfMemory = true;
  // Kind -1 asks for the planar image just as the BMP table does, so it fails in the same way and
  // must also leave the old output alone.
  for (int kind : {2, -1}) {
    Generate(kind, "", 0);
    ExpectOneMessage(MessageKind::kOutOfMemory, "Out of memory.");
    EXPECT_EQ(ReadFileBytes(state_.m_DestFilePath), old) << kind;
  }
  // Table kinds that need no planar image are not affected.
  Generate(0, "", 0);
  EXPECT_TRUE(reporter_.messages.empty());
  EXPECT_EQ(ReadFileBytes(state_.m_DestFilePath).size(), 4096u);
}

#ifndef _WIN32
TEST(AbsolutePath, RelativePathsResolveAgainstTheCurrentFolder) {
  FileSystem& files = PlatformFileSystem();
  const std::string cwd = std::filesystem::current_path().string();
  EXPECT_EQ(files.AbsolutePath("out.bin"), cwd + "/out.bin");
  EXPECT_EQ(files.AbsolutePath("/tmp/x.bin"), "/tmp/x.bin");
  // An empty path stays empty instead of becoming the current folder, so that messages can speak
  // of an unnamed file.
  EXPECT_EQ(files.AbsolutePath(""), "");
}
#endif

// The write's own steps, on the in-memory file system, over an older file:
// a failure names the file, or none when the new content could not be
// brought to the medium after it was all written (as a failed close), and
// leaves the older file as it was; only where the folder takes no temporary
// file is the file written in place. A device is always written in place.
TEST(GenerateFileSteps, EachFailureIsReportedAsTheDialogReportsItAndKeepsTheOldFile) {
  const Bytes old = {'o', 'l', 'd'};
  // One row for each failure: the step that fails, its cause, whether the target is a device, and
  // the message expected. The two kTemporary rows differ by cause alone: a full directory is
  // reported, while refused access leads to writing in place.
  const struct {
    test::FileStep step;
    FileErrorCause cause;
    bool device;
    const char* text;  // empty: no message, the new table written
  } cases[] = {
      {test::FileStep::kOpen, FileErrorCause::kSharingViolation, false,
       "A sharing violation occurred while accessing /memory/out.tbl."},
      {test::FileStep::kWrite, FileErrorCause::kDiskFull, false,
       "Disk full while accessing /memory/out.tbl."},
      {test::FileStep::kFlush, FileErrorCause::kHardIO, false,
       "A hardware I/O error was reported while accessing an unnamed file."},
      {test::FileStep::kCommit, FileErrorCause::kSharingViolation, false,
       "A sharing violation occurred while accessing /memory/out.tbl."},
      {test::FileStep::kTemporary, FileErrorCause::kDirectoryFull, false,
       "/memory/out.tbl could not be created because the directory is full."},
      {test::FileStep::kTemporary, FileErrorCause::kAccessDenied, false, ""},
      {test::FileStep::kWrite, FileErrorCause::kDiskFull, true,
       "Disk full while accessing /memory/out.tbl."},
      {test::FileStep::kClose, FileErrorCause::kHardIO, true,
       "A hardware I/O error was reported while accessing an unnamed file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.device ? " (a device)" : ""));
    // A new file system, reporter and state for each row, so that neither a planned failure nor a
    // message carries over.
    test::MemoryFileSystem files;
    files.files["/memory/out.tbl"] = old;
    if (c.device) files.devices.insert("/memory/out.tbl");
    // The bare name is enough: this file system resolves it to /memory/out.tbl, the form that the
    // messages show.
    files.Fail("out.tbl", c.step, c.cause);
    test::RecordingReporter reporter;
    CTableGenerator gen(files, reporter);
    GenerationState state;
    state.m_TableImage.fill(0xFF);
    state.m_TableSelected = 0;
    state.m_DestFilePath = "out.tbl";
    gen.GenerateFile(state, "");
    // Holds for each outcome: a temporary file left behind after a failure would be as wrong as
    // one left after success.
    EXPECT_EQ(files.TemporaryFiles(), 0u);
    // The row where the temporary file was denied: the table must have arrived in full all the
    // same, and without a message.
    if (*c.text == '\0') {
      EXPECT_TRUE(reporter.messages.empty());
      EXPECT_EQ(files.files["/memory/out.tbl"],
                Bytes(state.m_TableImage.begin(), state.m_TableImage.end()));
      continue;
    }
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].first, MessageKind::kFileError);
    EXPECT_EQ(reporter.messages[0].second, c.text);
    // A device is written directly, with no older content to fall back on, so only ordinary files
    // are held to this.
    if (!c.device) {
      EXPECT_EQ(files.files["/memory/out.tbl"], old) << "the old file was lost";
    }
  }
  // The other side of the command: the bitmap exists but its open is denied.
  test::MemoryFileSystem files;
  files.files["/memory/in.bmp"] = test::MakeBitmapFile();
  files.Fail("in.bmp", test::FileStep::kOpen, FileErrorCause::kAccessDenied);
  test::RecordingReporter reporter;
  CTableGenerator gen(files, reporter);
  GenerationState state;
  state.m_TableSelected = 2;
  state.m_DestFilePath = "out.tbl";
  state.m_BMPFilePath = "in.bmp";
  gen.GenerateFile(state, "");
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].second, "Access to /memory/in.bmp was denied.");
  // There was no output file before, and the failed command must not have created one, not even an
  // empty one.
  EXPECT_EQ(files.files.count("/memory/out.tbl"), 0u);
}

}  // namespace
}  // namespace kestrum
