// kestrum-cli run twice as a build tool runs it: an OUT that already holds
// the bytes of the run keeps its identity (inode, or volume and file index)
// and its modification time, for every writing command, every format and a
// batch; a changed input replaces it. Natively and under Wine.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "io/file_system.h"
#include "tests/cli/process_fixture.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

struct Output {
  const char* name;
  bool followsChange;  // whether changing the case's input changes this output
};

struct StillCase {
  const char* what;
  std::vector<std::string> args;
  std::vector<Output> outs;
  const char* input;  // the input the case then changes
};

class UnchangedOutputTest : public test::ProcessCliFixture {
 protected:
  void SetUp() override {
    PutText("help0.txt", "first program\r\n");
    PutText("help1.txt", "second program\r\n");
    Put("a.bmp", test::MakeBitmapFile());
    Put("b.bmp", test::MakeBitmapFile());
    Put("base.bin", test::Pattern(4096));
    ASSERT_EQ(Cli({"bmp", "a.bmp", "look.tbl"}).status, 0);
    fs::create_directory(fs::u8path(File("batch")));
  }

  // Flips one byte near the end of an input: past a help text's first line,
  // in a bitmap's top row, in the kept tail of a table file.
  void Change(const std::string& name) {
    Bytes bytes = Read(name);
    ASSERT_FALSE(bytes.empty());
    bytes[bytes.size() - 2] ^= 0x5A;
    Put(name, bytes);
  }

  struct Seen {
    std::optional<FileIdentity> identity;
    fs::file_time_type time;
    Bytes bytes;
  };

  // Sets the file's time a day back, to a whole second, so that a rewrite
  // shows however coarse the file system's clock, and says what it holds.
  Seen Settle(const std::string& name) {
    const fs::path path = fs::u8path(File(name));
    const auto dayAgo = std::chrono::time_point_cast<std::chrono::seconds>(
        fs::file_time_type::clock::now() - std::chrono::hours(24));
    fs::last_write_time(path, dayAgo);
    return Look(name);
  }

  Seen Look(const std::string& name) {
    return {PlatformFileSystem().Identity(File(name), false),
            fs::last_write_time(fs::u8path(File(name))), Read(name)};
  }
};

TEST_F(UnchangedOutputTest, ARepeatedRunLeavesOutAloneAndAChangedInputReplacesIt) {
  const std::vector<StillCase> cases = {
      {"table0 --onto, binary",
       {"table0", "t0.bin", "--onto", "base.bin"},
       {{"t0.bin", true}},
       "base.bin"},
      {"table0 --onto, Intel HEX",
       {"table0", "t0.hex", "--format", "ihex", "--onto", "base.bin"},
       {{"t0.hex", true}},
       "base.bin"},
      {"table1, S-records",
       {"table1", "t1.srec", "--format", "srec", "--help0", "help0.txt", "--help1", "help1.txt"},
       {{"t1.srec", true}},
       "help1.txt"},
      {"table1, C header",
       {"table1", "t1.h", "--format", "c", "--help0", "help0.txt", "--help1", "help1.txt"},
       {{"t1.h", true}},
       "help0.txt"},
      {"table1 onto itself",
       {"table1", "self.bin", "--onto", "self.bin", "--help0", "help0.txt"},
       {{"self.bin", true}},
       "help0.txt"},
      {"bmp", {"bmp", "--strict", "a.bmp", "a.tbl"}, {{"a.tbl", true}}, "a.bmp"},
      {"bmp, Intel HEX", {"bmp", "a.bmp", "a.hex", "--format", "ihex"}, {{"a.hex", true}}, "a.bmp"},
      {"image", {"image", "a.bmp", "img.tbl"}, {{"img.tbl", true}}, "a.bmp"},
      {"preview, bitmap", {"preview", "look.tbl", "look.bmp"}, {{"look.bmp", true}}, "look.tbl"},
      {"preview, PNG", {"preview", "look.tbl", "look.png"}, {{"look.png", true}}, "look.tbl"},
      {"bmp batch",
       {"bmp", "--out-dir", "batch", "a.bmp", "b.bmp"},
       {{"batch/a.tbl", true}, {"batch/b.tbl", false}},
       "a.bmp"},
      {"image batch on two threads",
       {"image", "--out-dir", "batch", "-j", "2", "--format", "srec", "a.bmp", "b.bmp"},
       {{"batch/a.srec", false}, {"batch/b.srec", true}},
       "b.bmp"},
  };
  for (const StillCase& c : cases) {
    SCOPED_TRACE(c.what);
    // "table1 onto itself" reads its own OUT: the first run makes it.
    if (c.args[1] == "self.bin") {
      ASSERT_EQ(Cli({"table0", "self.bin"}).status, 0);
    }
    const std::vector<std::string>& args = c.args;
    const test::ProcessResult first = Cli(args);
    ASSERT_EQ(first.status, 0) << first.err;

    std::vector<Seen> before;
    for (const Output& out : c.outs) before.push_back(Settle(out.name));
    const test::ProcessResult again = Cli(args);
    ASSERT_EQ(again.status, 0) << again.err;
    for (std::size_t i = 0; i < c.outs.size(); ++i) {
      SCOPED_TRACE(c.outs[i].name);
      const Seen after = Look(c.outs[i].name);
      ASSERT_TRUE(after.identity.has_value());
      EXPECT_EQ(after.identity, before[i].identity) << "the file was replaced";
      EXPECT_EQ(after.time, before[i].time) << "the file was written";
      EXPECT_EQ(after.bytes, before[i].bytes);
    }

    Change(c.input);
    const test::ProcessResult changed = Cli(args);
    ASSERT_EQ(changed.status, 0) << changed.err;
    for (std::size_t i = 0; i < c.outs.size(); ++i) {
      SCOPED_TRACE(c.outs[i].name);
      const Seen after = Look(c.outs[i].name);
      const bool replaced = !(after.identity == before[i].identity) || after.time != before[i].time;
      EXPECT_EQ(replaced, c.outs[i].followsChange);
      EXPECT_EQ(after.bytes != before[i].bytes, c.outs[i].followsChange);
    }
    Change(c.input);  // back as it was, for the next case
  }
}

// A shorter or longer file whose first bytes match is no match.
TEST_F(UnchangedOutputTest, AFileThatOnlyStartsOrEndsLikeOutIsReplaced) {
  ASSERT_EQ(Cli({"table0", "t0.bin"}).status, 0);
  const Bytes table = Read("t0.bin");
  const Bytes longer = [&] {
    Bytes b = table;
    b.push_back(0);
    return b;
  }();
  const Bytes shorter(table.begin(), table.end() - 1);
  for (const Bytes& old : {longer, shorter}) {
    SCOPED_TRACE(old.size());
    Put("t0.bin", old);
    const Seen before = Settle("t0.bin");
    ASSERT_EQ(Cli({"table0", "t0.bin"}).status, 0);
    const Seen after = Look("t0.bin");
    EXPECT_NE(after.time, before.time);
    EXPECT_EQ(after.bytes, table);
  }
}

}  // namespace
}  // namespace kestrum
