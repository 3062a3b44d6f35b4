// kestrum-cli bmp at the edges of its input: one open of the bitmap, pixel
// data read where the offset points also from inputs that cannot seek, "-"
// for standard input, failed reads, folders in place of files, and the mode
// of a batch's outputs under many threads. Messages
// are matched by their substance, whatever prefix the command puts before them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "bitmap/bmp_conversion.h"
#include "tests/cli/process_fixture.h"
#include "tests/cli/run_process.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using test::Bytes;
using test::ReadFileBytes;
using test::WriteFileBytes;

class BmpCommandTest : public test::ProcessCliFixture {
 protected:
  // The planar image the core makes of these bytes.
  static Bytes Converted(const Bytes& file) {
    auto planes = std::make_unique<PlanarImage>();
    BmpFileHeader fh;
    BmpInfoHeader ih;
    ConvertBitmapBytes(BitmapBytesOfFile(file.data(), file.size()), *planes, fh, ih, nullptr);
    return Bytes(planes->begin(), planes->end());
  }

  static Bytes BitmapAt138() {
    test::BitmapLayout layout;
    layout.offBits = 138;  // behind a 124-byte information header
    layout.infoSize = 124;
    return test::MakeBitmapFile(layout);
  }
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(BmpCommandTest, AFolderAsTheBitmapOrTheOutputIsABadPath) {
  const std::string folder = dir_.File("folder");
  std::filesystem::create_directory(folder);
  const std::string bitmap = dir_.File("in.bmp");
  WriteFileBytes(bitmap, test::MakeBitmapFile());
  const std::string out = dir_.File("out.tbl");

  const test::ProcessResult asBitmap = Cli({"bmp", folder, out});
  EXPECT_EQ(asBitmap.status, 1);
  EXPECT_TRUE(Contains(asBitmap.err, Absolute(folder) + " contains an invalid path."))
      << asBitmap.err;
  EXPECT_FALSE(Contains(asBitmap.err, "0 bytes")) << asBitmap.err;
  EXPECT_FALSE(test::FileExists(out));

  const test::ProcessResult asOut = Cli({"bmp", bitmap, folder});
  EXPECT_EQ(asOut.status, 1);
  EXPECT_TRUE(Contains(asOut.err, Absolute(folder) + " contains an invalid path.")) << asOut.err;
}

#ifndef _WIN32
// Runs a shell command line in the test's folder; the CLI is $CLI there.
test::ProcessResult Shell(const std::string& dir, const std::string& line) {
  return test::RunProcess("/bin/sh", {"-c", "CLI='" KESTRUM_CLI_EXE "'; " + line}, dir);
}

TEST_F(BmpCommandTest, PipesAreReadFromThePixelOffset) {
  const Bytes file = BitmapAt138();
  WriteFileBytes(dir_.File("in.bmp"), file);
  const Bytes want = Converted(file);
  Bytes from54 = file;  // what reading on from the headers would give
  StoreLE32(&from54[kBfOffBits], 54);
  ASSERT_NE(want, Converted(from54));
  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"stdin as -", "cat in.bmp | \"$CLI\" bmp - out.tbl"},
      {"/dev/stdin", "cat in.bmp | \"$CLI\" bmp /dev/stdin out.tbl"},
      {"- from a file", "\"$CLI\" bmp - out.tbl < in.bmp"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir_.File("out.tbl"));
    const test::ProcessResult r = Shell(dir_.path(), c.line);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(ReadFileBytes(dir_.File("out.tbl")), want) << c.name;
  }
}

TEST_F(BmpCommandTest, AShortBitmapFromAFifoIsReadOnce) {
  test::BitmapLayout layout;
  layout.pixelBytes = 1000;
  WriteFileBytes(dir_.File("in.bmp"), test::MakeBitmapFile(layout));
  // A second open of the FIFO would wait for a writer that never comes; the
  // timeout turns that into exit status 124.
  const test::ProcessResult r = Shell(dir_.path(),
                                      "mkfifo pipe.bmp && { cat in.bmp > pipe.bmp & } && "
                                      "timeout 30 \"$CLI\" bmp pipe.bmp out.tbl");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_TRUE(Contains(r.err, "End of file")) << r.err;
  EXPECT_TRUE(Contains(r.err, "expected 245760 bytes, found 1000;")) << r.err;
  EXPECT_EQ(ReadFileBytes(dir_.File("out.tbl")).size(), kPlanarImageSize);
}

TEST_F(BmpCommandTest, StandardInputIsNamedAsSuch) {
  test::BitmapLayout wide;
  wide.width = 640;
  WriteFileBytes(dir_.File("wide.bmp"), test::MakeBitmapFile(wide));
  const test::ProcessResult r = Shell(dir_.path(), "\"$CLI\" bmp - out.tbl < wide.bmp");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(Contains(r.err, "standard input cannot be converted: it is 640 pixels wide"))
      << r.err;
  EXPECT_FALSE(test::FileExists(dir_.File("out.tbl")));
}

// A real failed read: strace makes the second read of the bitmap fail with
// EIO, after the headers were read.
TEST_F(BmpCommandTest, AFailedReadIsReportedAndNothingIsWritten) {
  WriteFileBytes(dir_.File("in.bmp"), test::MakeBitmapFile());
  const test::ProcessResult r =
      Shell(dir_.path(),
            "exec strace -qq -o /dev/null -P in.bmp -e trace=read "
            "-e inject=read:error=EIO:when=2 \"$CLI\" bmp in.bmp out.tbl");
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(Contains(r.err, "A hardware I/O error was reported while accessing " +
                                  Absolute(dir_.File("in.bmp")) + "."))
      << r.err;
  EXPECT_FALSE(Contains(r.err, "End of file")) << r.err;
  EXPECT_FALSE(test::FileExists(dir_.File("out.tbl")));
}

// Every new output of a batch gets 0666 less the umask the command started
// with, however many threads make them at once. A thread that changed the
// process's umask, even for a moment, would give the outputs made meanwhile
// (and, were it left changed, every later one) another mode. Each batch runs
// ten times, as such a race shows in some runs only.
TEST_F(BmpCommandTest, ABatchAtSixtyFourJobsGivesEveryOutputTheUmasksMode) {
  constexpr int kInputs = 400;
  std::filesystem::create_directory(dir_.File("in"));
  WriteFileBytes(dir_.File("in/0.bmp"), test::MakeBitmapFile());
  for (int i = 1; i < kInputs; ++i)
    std::filesystem::create_hard_link(dir_.File("in/0.bmp"),
                                      dir_.File("in/" + std::to_string(i) + ".bmp"));
  const struct {
    const char* umask;
    std::filesystem::perms mode;
  } cases[] = {
      {"022", static_cast<std::filesystem::perms>(0644)},
      {"077", static_cast<std::filesystem::perms>(0600)},
  };
  for (const auto& c : cases) {
    for (int run = 0; run < 10; ++run) {
      SCOPED_TRACE(std::string("umask ") + c.umask + ", run " + std::to_string(run));
      const std::string out = dir_.File("out");
      std::filesystem::remove_all(out);
      std::filesystem::create_directory(out);
      const test::ProcessResult r =
          Shell(dir_.path(), std::string("umask ") + c.umask +
                                 " && exec \"$CLI\" bmp -j 64 --out-dir out in/*.bmp");
      ASSERT_EQ(r.status, 0) << r.err;
      int outputs = 0, wrong = 0;
      for (const auto& entry : std::filesystem::directory_iterator(out)) {
        ++outputs;
        if ((entry.status().permissions() & std::filesystem::perms::mask) != c.mode) ++wrong;
      }
      ASSERT_EQ(outputs, kInputs);
      ASSERT_EQ(wrong, 0) << wrong << " of " << kInputs << " outputs have another mode";
    }
  }
}
#endif

}  // namespace
}  // namespace kestrum
