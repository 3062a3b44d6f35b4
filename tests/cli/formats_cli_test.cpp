// kestrum-cli's output formats and compare, run in process natively and
// under Wine: every writing command in every format, the same bytes as bin;
// what other tools make of them (natively: gcc, g++, srec_cat); --onto, info
// and compare reading every format and refusing malformed ones by line; and
// compare's reports on pairs the dialog's sequences make.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "formats/c_array.h"
#include "formats/detect.h"
#include "formats/intel_hex.h"
#include "formats/srec.h"
#include "io/file_system.h"
#include "kestrum_version.h"
#include "tests/cli/cli_fixture.h"
#include "tests/formats/elf_fixture.h"
#include "tests/formats/sample_bytes.h"
#include "tests/support/bitmap_fixture.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using formats::TableFormat;
using test::Bytes;

// Put at OUT before runs that must fail. Reading the same four bytes afterwards shows that the
// refusal left the file as it was.
const Bytes kSentinel = {'o', 'l', 'd', '\n'};

struct FormatCase {
  const char* arg;
  const char* extension;
  TableFormat format;
};
// The order matters: WriteAll takes the first file as the bin output, and the tests pick the C
// array, Intel HEX and S-records by the indexes 1, 2 and 3. A reordering here must be followed
// there.
const FormatCase kFormats[] = {
    {"bin", ".bin", TableFormat::kBinary},
    {"c", ".h", TableFormat::kCArray},
    {"ihex", ".hex", TableFormat::kIntelHex},
    {"srec", ".srec", TableFormat::kSrec},
};

std::string Text(const Bytes& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

class FormatsCliTest : public test::CliFixture {
 protected:
  // Writes the table with args in bin and in each other format; returns bin's bytes.
  struct Written {
    // A copy of files[0], which the other formats' expected texts are computed from.
    Bytes bin;
    std::vector<Bytes> files;  // in kFormats' order
  };
  // The arguments come without OUT, and outAt is the index where it goes in. With {"bmp", in} and
  // 2 the run becomes bmp, in, OUT, --format and the format. A failed run is reported with its
  // format and error text, and the loop goes on to the next format.
  Written WriteAll(std::vector<std::string> args, std::size_t outAt, const std::string& stem,
                   const std::vector<std::string>& extra = {}) {
    Written written;
    for (const FormatCase& f : kFormats) {
      std::vector<std::string> run = args;
      run.insert(run.begin() + static_cast<std::ptrdiff_t>(outAt), File(stem + f.extension));
      run.insert(run.end(), {"--format", f.arg});
      // extra carries --address, which the command line refuses for bin and c, so only the two
      // formats with addresses get it.
      if (f.format == TableFormat::kIntelHex || f.format == TableFormat::kSrec)
        run.insert(run.end(), extra.begin(), extra.end());
      const test::CliResult result = Cli(run);
      EXPECT_EQ(result.status, 0) << f.arg << ": " << result.err;
      written.files.push_back(Read(stem + f.extension));
    }
    written.bin = written.files[0];
    return written;
  }

  // The length is part of the file name, so a whole picture and a shortened one can lie side by
  // side in one test without the second replacing the first.
  std::string Bitmap(std::size_t pixelBytes = kPlanarImageSize) {
    test::BitmapLayout layout;
    layout.pixelBytes = pixelBytes;
    return Put("picture" + std::to_string(pixelBytes) + ".bmp", test::MakeBitmapFile(layout));
  }
};

// Every writing command in every format: the file is the formats' own
// encoding of the bin output, byte for byte and LF line ends, on both
// platforms; the default is exactly today's bytes.
TEST_F(FormatsCliTest, EveryWritingCommandWritesEveryFormat) {
  const std::string help0 = PutText("h0.txt", "Help\r\nzero");
  struct Command {
    const char* kind;
    std::vector<std::string> args;
    std::size_t outAt;
  };
  // The kind is what the C header and the S0 header record must name. bmp and image are two
  // commands with one kind, and OUT follows their input, hence index 2 instead of 1.
  const Command commands[] = {
      {"Table 0", {"table0"}, 1},
      {"Table 1", {"table1", "--help0", help0}, 1},
      {"BMP Table", {"bmp", Bitmap()}, 2},
      {"BMP Table", {"image", Bitmap()}, 2},
  };
  for (const Command& command : commands) {
    SCOPED_TRACE(command.args[0]);
    // 0x1FFF0 lies 16 bytes below 0x20000, so the output crosses a 64 KiB boundary right after its
    // first 16 bytes. Intel HEX data records hold only 16 address bits, so the upper half has to
    // be written anew there.
    const Written w =
        WriteAll(command.args, command.outAt, "out-" + command.args[0], {"--address", "0x1FFF0"});
    std::vector<std::string> plain = command.args;
    plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(command.outAt), File("plain.bin"));
    ASSERT_EQ(Cli(plain).status, 0);
    EXPECT_EQ(w.bin, Read("plain.bin"));  // --format bin is the default's bytes
    // The stem has a hyphen, which no C identifier may hold, so the default array name has an
    // underscore in its place: out-table0.h declares out_table0.
    const std::string name = "out_" + command.args[0];
    const std::string c =
        formats::WriteCArray(w.bin.data(), w.bin.size(),
                             {name, "Kestrum " KESTRUM_VERSION, command.kind, test::Crc32(w.bin),
                              formats::kDefaultCAlignment, ""});
    EXPECT_EQ(Text(w.files[1]), c);
    EXPECT_EQ(Text(w.files[2]), formats::WriteIntelHex(w.bin.data(), w.bin.size(), 0x1FFF0));
    EXPECT_EQ(Text(w.files[3]),
              formats::WriteSrec(w.bin.data(), w.bin.size(), 0x1FFF0, command.kind));
    // The check starts at 1 because the bin file may hold the byte 0x0D as data. In the three text
    // formats a carriage return could only come from a line end.
    for (std::size_t i = 1; i < 4; ++i)
      EXPECT_EQ(Text(w.files[i]).find('\r'), std::string::npos) << kFormats[i].arg;
  }
}

TEST_F(FormatsCliTest, NameAndAddressOptions) {
  ASSERT_EQ(Cli({"table0", File("t.h"), "--format", "c", "--name", "sine_table"}).status, 0);
  EXPECT_NE(Text(Read("t.h")).find(" sine_table[4096] = {\n"), std::string::npos);
  // --format without an extension of OUT's says nothing; the name comes from OUT.
  const test::CliResult run = Cli({"table0", File("9-lives"), "--format", "c"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // A C identifier cannot start with a digit or hold a hyphen, so 9-lives gets a prefix and an
  // underscore and becomes table_9_lives.
  EXPECT_NE(Text(Read("9-lives")).find("enum { table_9_lives_size = 4096 };"), std::string::npos);
  // A file name that names a C library function is no default name.
  ASSERT_EQ(Cli({"table0", File("sin.h"), "--format", "c"}).status, 0);
  EXPECT_NE(Text(Read("sin.h")).find(" sin_table[4096] = {\n"), std::string::npos);
  // --align and --section reach the header.
  ASSERT_EQ(Cli({"table1", File("p.h"), "--format", "c", "--align", "64", "--section", ".kestrum"})
                .status,
            0);
  const std::string placed = Text(Read("p.h"));
  EXPECT_NE(placed.find("#define P_ALIGNED alignas(64)\n"), std::string::npos);
  EXPECT_NE(placed.find("__attribute__((__section__(\".kestrum\")))"), std::string::npos);
  // An address in hexadecimal with 0x, in decimal, and 0 itself.
  const std::pair<const char*, const char*> addresses[] = {{"65536", ":020000040001F9\n"},
                                                           {"0x10000", ":020000040001F9\n"},
                                                           {"0X00010000", ":020000040001F9\n"},
                                                           {"0", ":10000000"}};
  // 65536 is 0x10000, whose upper 16 bits are 0x0001, so the file opens with an extended address
  // record holding 0001. Its checksum is the negated sum of its bytes: 02 + 04 + 01 = 07, hence
  // F9. At address 0 no such record is needed, and the file starts with the first 16 data bytes.
  for (const auto& [address, start] : addresses) {
    ASSERT_EQ(Cli({"table0", File("t.hex"), "--format", "ihex", "--address", address}).status, 0)
        << address;
    EXPECT_EQ(Text(Read("t.hex")).substr(0, std::string(start).size()), start) << address;
  }
}

// A batch writes each input into DIR/NAME and the format's extension, each
// array named after its own file.
TEST_F(FormatsCliTest, BatchesTakeTheFormatsExtension) {
  Folder("od");
  const std::string a = Put("a.bmp", test::MakeBitmapFile());
  const std::string b = Put("b-2.bmp", test::MakeBitmapFile());
  ASSERT_EQ(Cli({"bmp", "--format", "c", "--out-dir", File("od"), a, b}).status, 0);
  ASSERT_EQ(Cli({"bmp", "--format", "srec", "--out-dir", File("od"), a}).status, 0);
  // The same picture written singly as bin gives the bytes that the batch's C array and S-records
  // are checked against.
  ASSERT_EQ(Cli({"bmp", a, File("a.bin")}).status, 0);
  const Bytes bin = Read("a.bin");
  EXPECT_EQ(Text(Read("od/a.h")),
            formats::WriteCArray(bin.data(), bin.size(),
                                 {"a", "Kestrum " KESTRUM_VERSION, "BMP Table", test::Crc32(bin),
                                  formats::kDefaultCAlignment, ""}));
  EXPECT_NE(Text(Read("od/b-2.h")).find(" b_2[245760] = {"), std::string::npos);
  EXPECT_EQ(Text(Read("od/a.srec")), formats::WriteSrec(bin.data(), bin.size(), 0, "BMP Table"));
  // The format's extension replaces the .tbl one; nothing may be left under that name beside the
  // other outputs.
  EXPECT_FALSE(Exists(File("od/a.tbl")));
}

TEST_F(FormatsCliTest, ContradictingOptionsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string text;
  };
  // OUT ends in .hex and exists already, so one file serves both the cases where the extension
  // contradicts --format and the check that nothing was overwritten.
  const std::string out = Put("out.hex", kSentinel);
  // The address limit is tried one byte too far: 4096 bytes from 0xFFFFF001 end at 0x100000000,
  // while from 0xFFFFF000 they would end exactly at 0xFFFFFFFF. 4294967296 is 2^32, the first
  // value that no longer fits 32 bits. The bmp case names an input this test does not create, yet
  // expects a usage error about the address, so that must be found before the input is missed.
  const Case cases[] = {
      {{"table0", out, "--format", "srec"},
       "OUT's extension .hex stands for Intel HEX, not for --format srec; name OUT to match"},
      {{"table0", out, "--format", "bin"},
       "OUT's extension .hex stands for Intel HEX, not for --format bin; name OUT to match"},
      {{"table0", out, "--format", "hex"}, "'hex' is none of bin, c, ihex, srec"},
      {{"table0", out, "--format", "ihex", "--address", "0xFFFFF001"},
       "--address 0xFFFFF001 puts the table's 4096 bytes past 0xFFFFFFFF"},
      {{"bmp", "in.bmp", out, "--format", "ihex", "--address", "4294967296"},
       "--address '4294967296' is no address"},
      {{"table0", out, "--address", "16"}, "--address applies to --format ihex and srec only"},
      {{"table0", out, "--format", "ihex", "--name", "x"}, "--name applies to --format c only"},
      {{"table0", File("o.h"), "--format", "c", "--name", "int"},
       "--name 'int' is a C or C++ keyword; give another name"},
      {{"table0", File("o.h"), "--format", "c", "--name", "sin"},
       "--name 'sin' is a name <math.h> declares or defines; give another name"},
      {{"table0", File("o.h"), "--format", "c", "--name", "UINT8_MAX"},
       "--name 'UINT8_MAX' is a name <stdint.h> declares or defines"},
      {{"table0", File("o.h"), "--format", "c", "--name", "main"},
       "--name 'main' is the program's entry point"},
      {{"table0", File("o.h"), "--format", "c", "--name", "x-y"},
       "--name 'x-y' is no C identifier"},
      {{"table0", File("o.h"), "--format", "c", "--align", "3"},
       "--align '3' is no alignment: a power of two from 1 to 268435456"},
      {{"table0", File("o.h"), "--format", "c", "--section", ".a b"},
       "--section '.a b' is no section name"},
      {{"table0", out, "--format", "ihex", "--align", "4"}, "--align applies to --format c only"},
      {{"table0", out, "--format", "ihex", "--section", ".s"},
       "--section applies to --format c only"},
      {{"table0", out, "--format", "ihex", "--address", "08040000"},
       "--address '08040000' starts with 0 but not 0x: write 0x08040000 for a hexadecimal "
       "address"},
      {{"table0", out, "--format", "ihex", "--address", "010"},
       "--address '010' starts with 0 but not 0x: write 0x010"},
      {{"table0", out, "--format", "ihex", "--address", "0x"}, "--address '0x' is no address"},
      {{"table0", out, "--format", "ihex", "--address", "0x100000000"},
       "--address '0x100000000' is no address: it is past 0xFFFFFFFF"},
  };
  // The cases write either to out.hex or to o.h, so after each run the first must still hold the
  // sentinel and the second must not exist.
  for (const Case& c : cases) {
    const test::CliResult run = Cli(c.args);
    EXPECT_EQ(run.status, 64) << c.text;
    EXPECT_NE(run.err.find(c.text), std::string::npos) << run.err;
    EXPECT_EQ(Read("out.hex"), kSentinel);
    EXPECT_FALSE(Exists(File("o.h")));
  }
}

// The text of a hex file without the lines that start with any of drop.
std::string Without(const std::string& text, const std::vector<std::string>& drop) {
  // Each pass takes one line with its newline, so the kept lines join up again unchanged. The text
  // must end with a newline, since finding one is what moves the position on.
  std::string kept;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at) + 1;
    const std::string line = text.substr(at, end - at);
    bool dropped = false;
    // Only the line's first characters are compared, so S5 drops a count record whatever its count
    // and checksum are. A line shorter than the prefix compares unequal and is kept.
    for (const std::string& d : drop) dropped = dropped || line.compare(0, d.size(), d) == 0;
    if (!dropped) kept += line;
    at = end;
  }
  return kept;
}

// A firmware image in each form that holds a table among other data: code at
// the start of flash, the table at 0x08040000 (its own section in the ELF).
TEST_F(FormatsCliTest, TablesComeOutOfFirmwareImages) {
  ASSERT_EQ(Cli({"table1", File("t.bin")}).status, 0);
  const Bytes table = Read("t.bin");
  const Bytes code = formats::test::SampleBytes(200);
  const std::string codeHex = formats::WriteIntelHex(code.data(), code.size(), 0x08000000);
  const std::string tableHex = formats::WriteIntelHex(table.data(), table.size(), 0x08040000);
  const std::string codeSrec = formats::WriteSrec(code.data(), code.size(), 0x08000000, "fw");
  const std::string tableSrec = formats::WriteSrec(table.data(), table.size(), 0x08040000, "t");
  struct Image {
    const char* name;
    Bytes file;
    std::string format;  // what info says it read
  };
  // The code's end record has to go, or the file would end before the table. The table's part
  // brings its own extended address record for 0x0804 and the one end record.
  const std::string hex = Without(codeHex, {":00000001"}) + tableHex;
  // The joined file keeps the code's S0 header, which is why info must report "fw", and the
  // table's S7 as its end. Both S5 records go, since each counts only its own part's data records
  // and would be wrong for the whole.
  const std::string srec = Without(codeSrec, {"S5", "S7"}) + Without(tableSrec, {"S0", "S5"});
  const Image images[] = {
      {"fw.hex", Bytes(hex.begin(), hex.end()), "Intel HEX at 0x08040000"},
      {"fw.srec", Bytes(srec.begin(), srec.end()), "S-records at 0x08040000, header \"fw\""},
      {"fw.elf",
       formats::test::MakeElf(false, false, {{0x08000000, code}, {0x08040000, table}},
                              {{".text", 0x08000000, code}, {".kestrum", 0x08040000, table}}),
       "ELF segments at 0x08040000"},
  };
  // The reference for the --onto runs below: the same command over the plain bin table. Taking the
  // table out of an image must give the same bytes.
  const std::string expectedOnto = File("expected.bin");
  ASSERT_EQ(Cli({"table1", expectedOnto, "--onto", File("t.bin"), "--help0", "-"}).status, 0);
  for (const Image& image : images) {
    SCOPED_TRACE(image.name);
    const std::string path = Put(image.name, image.file);
    // Without --at: what it holds, and a question for --at.
    test::CliResult run = Cli({"info", path});
    EXPECT_EQ(run.status, 1);
    // The ranges in the message include their last byte: 200 bytes from 0x08000000 end at
    // 0x080000C7, and 4096 from 0x08040000 at 0x08040FFF.
    EXPECT_NE(
        run.err.find(": it holds 2 regions, 0x08000000-0x080000C7 (200 bytes) and "
                     "0x08040000-0x08040FFF (4096 bytes): give --at with the table's address"),
        std::string::npos)
        << run.err;
    run = Cli({"info", path, "--at", "0x08040000"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.outText().find("Format: " + image.format + "\n"), std::string::npos)
        << run.outText();
    EXPECT_NE(run.outText().find("Table 1 samples (bytes 0-127): yes"), std::string::npos)
        << run.outText();
    run = Cli({"compare", path, File("t.bin"), "--at", "134479872"});  // 0x08040000 in decimal
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.outText().find("Result: equal\n"), std::string::npos) << run.outText();
    const std::string onto = File("onto.bin");
    // The output is a table alone, not a changed image: its bytes must equal those made from
    // t.bin, so the code region has no part in the result.
    run = Cli({"table1", onto, "--onto", path, "--at", "0x08040000", "--help0", "-"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Read("onto.bin"), Read("expected.bin"));
    // No table at the address the code is at: the data end before a table's length.
    run = Cli({"info", path, "--at", "0x08000000"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("the data from 0x08000000 end after 200 bytes, short of a table"),
              std::string::npos)
        << run.err;
  }
  // An ELF section by its name; a section asked of a hex file.
  const std::string elf = File("fw.elf");
  test::CliResult run = Cli({"compare", elf, File("t.bin"), "--at", ".kestrum"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.outText().find("A: " + Absolute(elf) + " (ELF section .kestrum at 0x08040000)"),
            std::string::npos)
      << run.outText();
  // The status is 1 and not 64 because a section name is a valid value for --at; only the file's
  // format rules it out, and that shows when the file is read.
  run = Cli({"info", File("fw.hex"), "--at", ".kestrum"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("--at names a section, and only an ELF file has sections"),
            std::string::npos)
      << run.err;
  // An address as objdump prints it is refused, not read as decimal.
  run = Cli({"info", File("fw.hex"), "--at", "08040000"});
  EXPECT_EQ(run.status, 64);
  EXPECT_NE(run.err.find("--at '08040000' starts with 0 but not 0x: write 0x08040000"),
            std::string::npos)
      << run.err;
  // Without --onto there is no file for --at to point into, so this is a usage error, and the
  // check at the end makes sure that x.bin was not created.
  run = Cli({"table1", File("x.bin"), "--at", "0x08040000"});
  EXPECT_EQ(run.status, 64);
  EXPECT_NE(run.err.find("--at applies to --onto's file only: give --onto"), std::string::npos)
      << run.err;
  EXPECT_FALSE(Exists(File("x.bin")));
}

// A firmware image longer than any table file's text is read whole from a
// file, also when that file is standard input; a pipe, whose length shows
// only as it is read, is held to the text's bound.
TEST_F(FormatsCliTest, AnImageLongerThanAnyTextReadsFromStandardInputAsByName) {
  ASSERT_EQ(Cli({"table1", File("t.bin")}).status, 0);
  const Bytes table = Read("t.bin");
  // The code alone is as long as the bound on a table file's text, so the table and the ELF
  // headers take the image past it. The ASSERT_GT below guards that premise: an image within the
  // bound would leave the test proving nothing.
  const Bytes code(formats::kMaxTableFileText, 0x5A);
  const Bytes elf =
      formats::test::MakeElf(false, false, {{0x08000000, table}, {0x08100000, code}},
                             {{".kestrum", 0x08000000, table}, {".text", 0x08100000, code}});
  ASSERT_GT(elf.size(), formats::kMaxTableFileText);
  const std::string path = Put("fw.elf", elf);
  const test::CliResult byName = Cli({"info", path, "--at", "0x08000000"});
  ASSERT_EQ(byName.status, 0) << byName.err;
  // info's first line names its input. Cutting it off leaves the part that must be the same from
  // standard input, so this line has to be known to stand first before substr skips it.
  const std::string name = Absolute(path) + "\n";
  ASSERT_EQ(byName.outText().rfind(name, 0), 0u) << byName.outText();

  files_.standardInput = elf;
  files_.standardInputIsFile = true;
  test::CliResult run = Cli({"info", "-", "--at", "0x08000000"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.outText(), "standard input\n" + byName.outText().substr(name.size()));

  // The bytes stay the same and only the kind of input changes: read as a pipe, the image that has
  // just been accepted must be refused with the length message.
  files_.standardInputIsFile = false;
  run = Cli({"info", "-", "--at", "0x08000000"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "kestrum-cli: error: standard input is longer than 245760 bytes; a table file is 4096 "
            "bytes and a BMP Table file 245760 bytes.\n");
}

TEST_F(FormatsCliTest, OntoInfoAndCompareReadEveryFormat) {
  ASSERT_EQ(Cli({"table0", File("t0.bin")}).status, 0);
  const Bytes t0 = Read("t0.bin");
  ASSERT_EQ(Cli({"table1", File("t1.bin"), "--onto", File("t0.bin")}).status, 0);
  const Bytes t1 = Read("t1.bin");
  // In kFormats' order. The C array is called t0 after its file t0.h, while the two address
  // formats show the 0x100000 given below as eight digits.
  const char* const described[] = {"binary", "C array t0", "Intel HEX at 0x00100000",
                                   "S-records at 0x00100000, header \"Table 0\""};
  for (std::size_t i = 0; i < 4; ++i) {
    const FormatCase& f = kFormats[i];
    SCOPED_TRACE(f.arg);
    std::vector<std::string> args = {"table0", File(std::string("t0") + f.extension), "--format",
                                     f.arg};
    // Indexes 2 and 3 are Intel HEX and S-records, the formats that take an address. Placing them
    // away from 0 shows that --onto, info and compare find a lone table without --at.
    if (i >= 2) args.insert(args.end(), {"--address", "0x100000"});
    ASSERT_EQ(Cli(args).status, 0);
    const std::string input = File(std::string("t0") + f.extension);
    ASSERT_EQ(Cli({"table1", File("again.bin"), "--onto", input}).status, 0);
    EXPECT_EQ(Read("again.bin"), t1);
    test::CliResult run = Cli({"info", input});
    EXPECT_EQ(run.status, 0) << run.err;
    // Only the lines before the sample report depend on the format, so the comparison stops there.
    // Should "Table 0 samples" be missing, find gives npos, the whole text is compared and the
    // check fails.
    EXPECT_EQ(run.outText().substr(0, run.outText().find("Table 0 samples")),
              Absolute(input) + "\nFormat: " + described[i] + "\nKind: table file, 4096 bytes\n");
    run = Cli({"compare", input, File("t0.bin")});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.outText().find("Result: equal\n"), std::string::npos) << run.outText();
    // Naming one file as both A and B is allowed and counts as equal.
    run = Cli({"compare", input, input});
    EXPECT_EQ(run.status, 0) << run.err;
  }
}

// Malformed hex files: refused by --onto, info and compare with the line
// number, and nothing written.
TEST_F(FormatsCliTest, MalformedHexFilesAreRefusedByLine) {
  ASSERT_EQ(Cli({"table0", File("t0.hex"), "--format", "ihex"}).status, 0);
  ASSERT_EQ(Cli({"table0", File("t0.srec"), "--format", "srec"}).status, 0);
  const std::string good = Text(Read("t0.hex"));
  const std::string goodSrec = Text(Read("t0.srec"));
  // Lines count from 1, and only the text before the newline is replaced. An edit with ""
  // therefore leaves an empty line behind, and the records after it keep the line numbers that the
  // expected messages name.
  auto edit = [](std::string text, std::size_t line, const std::string& with) {
    std::size_t at = 0;
    for (std::size_t i = 1; i < line; ++i) at = text.find('\n', at) + 1;
    return text.replace(at, text.find('\n', at) - at, with);
  };
  // Line 3 of the Intel HEX file is the record of bytes 32-47.
  const std::string line3 = good.substr(good.find(":10002000"), 43);
  const std::string kEnd = ":00000001FF\n";
  // Changing the last digit to 1 if it was 0, and to 0 otherwise, gives a different digit that is
  // still hexadecimal. The record stays well formed, and only its sum is wrong.
  std::string badChecksum = line3;
  badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
  // The table's last records and the end record gone: cut short.
  const std::string cut = good.substr(0, good.find(":100F0000"));
  // A record that puts other values where line 3 put bytes 32-47.
  ASSERT_EQ(Cli({"table0", File("t0.bin")}).status, 0);
  const Bytes t0 = Read("t0.bin");
  Bytes changed(t0.begin() + 32, t0.begin() + 48);
  changed[0] ^= 1;
  const std::string otherRecord = formats::WriteIntelHex(changed.data(), changed.size(), 32);
  const std::string otherData = otherRecord.substr(0, otherRecord.find('\n'));
  struct Case {
    const char* name;
    std::string text;
    // Only the gap case needs it: without --at, a file with two regions gets the question for an
    // address instead of a message about a line.
    std::vector<std::string> at;  // --at and its value, or nothing
    std::string message;          // the whole line after the file's name
  };
  const Case cases[] = {
      {"bad checksum",
       edit(good, 3, badChecksum),
       {},
       ":3: error: bad checksum; as Intel HEX it holds no table file."},
      {"overrunning record",
       edit(good, 3, ":14" + line3.substr(3)),
       {},
       ":3: error: the record's count says 20 data bytes, it holds 16; as Intel HEX it holds no "
       "table file."},
      {"other data over placed bytes",
       good.substr(0, good.rfind(':')) + otherData + "\n" + kEnd,
       {},
       ":257: error: the data record puts other data at 0x00000020 than a record "
       "before it placed there; as Intel HEX it holds no table file."},
      {"a gap inside the table",
       edit(good, 3, ""),
       {"--at", "0"},
       ":2: error: the data from 0x00000000 end after 32 bytes, short of a table: a gap or "
       "a table cut short; as Intel HEX it holds no table file."},
      {"a table cut short",
       cut,
       {},
       ":240: error: the file ends without an end or count record, 3840 bytes from "
       "0x00000000, short of a table: it may be cut short; as Intel HEX it holds no table "
       "file."},
      {"a count that lies",
       edit(goodSrec, 3, ""),
       {},
       ":258: error: the count record says 256 data records, 255 came before it; as S-records it "
       "holds no table file."},
  };
  const std::string out = Put("out.bin", kSentinel);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bad = PutText("bad.hex", c.text);
    // The compiler's form, from the line's start, without kestrum-cli's prefix.
    const std::string expected = Absolute(bad) + c.message + "\n";
    // One bad file goes through three commands, each with something it could wrongly write or
    // print: --onto an existing OUT, info its report, and compare a report and a picture.
    std::vector<std::string> onto = {"table1", out, "--onto", bad};
    std::vector<std::string> info = {"info", bad};
    std::vector<std::string> compare = {"compare", bad, File("t0.hex"), "--diff-picture",
                                        File("d.png")};
    for (auto* args : {&onto, &info, &compare}) args->insert(args->end(), c.at.begin(), c.at.end());
    test::CliResult run = Cli(onto);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(Read("out.bin"), kSentinel);
    run = Cli(info);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(run.out, "");
    run = Cli(compare);
    // compare answers 2 here, since its 1 already means that the tables differ.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, expected);
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(Exists(File("d.png")));
  }
  // Two regions and no --at: what the file holds, and a question for --at.
  const std::string two = PutText("two.hex", edit(good, 3, ""));
  const test::CliResult run = Cli({"info", two});
  // Each region is sound by itself, so no line is at fault and the message has the program's
  // prefix instead of a line number. The emptied record leaves bytes 32 to 47 out: the second
  // region starts at 0x30 and holds 4096 - 48 = 4048 bytes.
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "kestrum-cli: error: " + Absolute(two) +
                         ": it holds 2 regions, 0x00000000-0x0000001F (32 bytes) and "
                         "0x00000030-0x00000FFF (4048 bytes): give --at with the table's "
                         "address; as Intel HEX it holds no table file.\n");
}

// The pairs the dialog's sequences make, with compare's exact report.
TEST_F(FormatsCliTest, CompareExplainsTheDialogsSequences) {
  ASSERT_EQ(Cli({"table0", File("a.bin")}).status, 0);
  ASSERT_EQ(Cli({"table1", File("b.hex"), "--format", "ihex", "--onto", File("a.bin")}).status, 0);
  // The regions overlap, so one change shows up in two of them. Table 0 has 947 samples of 4 bytes
  // and Table 1 has 64 of 2, so Table 1's 128 bytes cover 32 of Table 0's samples. B's sample 0
  // read as Table 0 is made of Table 1's first two samples, low half first: 16363 * 65536 + 16383
  // = 1072381951. Table 0's samples also reach past byte 3072 into the help blocks, which leaves 0
  // other bytes.
  test::CliResult run = Cli({"compare", File("a.bin"), File("b.hex")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "");
  // Table 1 over Table 0: its 64 samples over Table 0's first 32, and two
  // empty help texts, which leave the blocks as Table 0 left them.
  EXPECT_EQ(run.outText(),
            "A: " + Absolute(File("a.bin")) + " (binary)\n" + "B: " + Absolute(File("b.hex")) +
                " (Intel HEX at 0x00000000)\n"
                "Kind: table file, 4096 bytes\n"
                "Table 0 samples (bytes 0-3787): 32 of 947 differ: sample 0 is 0 and 1072381951, "
                "sample 1 is 33 and 1062027184, sample 2 is 66 and 1041514180, ...\n"
                "Table 1 samples (bytes 0-127): 64 of 64 differ: sample 0 is 0 and 16383, sample "
                "1 is 0 and 16363, sample 2 is 33 and 16304, ...\n"
                "Help block 0 (bytes 3072-3583): equal\n"
                "Help block 1 (bytes 3584-4095): equal\n"
                "Other bytes (0 outside the above): equal\n"
                "Result: 128 of 4096 bytes differ\n");
  // The same counts as tab-separated rows under a header line. Sample rows count samples, the help
  // blocks and the last row count bytes, and because of the overlap the rows do not add up to the
  // total.
  run = Cli({"compare", "--brief", File("a.bin"), File("b.hex")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.outText(),
            "region\tdiffering\ttotal\ntable0_samples\t32\t947\ntable1_samples\t64\t64\n"
            "help_block_0\t0\t512\nhelp_block_1\t0\t512\nother_bytes\t0\t0\nbytes\t128\t4096\n");

  // A longer, then a shorter help text, against the shorter alone.
  const std::string longer = PutText("longer.txt", "Hello");
  const std::string shorter = PutText("shorter.txt", "Hi");
  // "Hello" and its zero byte fill bytes 3584 to 3589. "Hi" with its own zero then replaces 3584
  // to 3586, which leaves "l", "o" and the old zero at 3587 to 3589: the 3 bytes the report must
  // find behind an equal text.
  ASSERT_EQ(Cli({"table1", File("texts.srec"), "--format", "srec", "--help1", longer}).status, 0);
  // Input and output are the same file here, so the old table has to be read before the new one
  // replaces it.
  ASSERT_EQ(Cli({"table1", File("texts.srec"), "--format", "srec", "--help1", shorter, "--onto",
                 File("texts.srec")})
                .status,
            0);
  // short is a C keyword, so the default name for short.h is short_table, which is the name the
  // report gives for A.
  ASSERT_EQ(Cli({"table1", File("short.h"), "--format", "c", "--help1", shorter}).status, 0);
  run = Cli({"compare", File("short.h"), File("texts.srec")});
  EXPECT_EQ(run.status, 1);
  // With no Table 0 line in this report, the bytes between Table 1's samples and the first help
  // block belong to no region: 3072 - 128 = 2944 others.
  EXPECT_EQ(run.outText(),
            "A: " + Absolute(File("short.h")) + " (C array short_table)\n" +
                "B: " + Absolute(File("texts.srec")) +
                " (S-records at 0x00000000, header \"Table 1\")\n"
                "Kind: table file, 4096 bytes\n"
                "Table 1 samples (bytes 0-127): equal\n"
                "Help block 0 (bytes 3072-3583): equal\n"
                "Help block 1 (bytes 3584-4095): the same text, \"Hi\"; 3 bytes behind its zero "
                "byte differ, from byte 3587 on\n"
                "Other bytes (2944 outside the above): equal\n"
                "Result: 3 of 4096 bytes differ\n");

  // A bitmap cut short after 100 rows, against the whole one.
  ASSERT_EQ(Cli({"bmp", Bitmap(), File("whole.tbl")}).status, 0);
  ASSERT_EQ(Cli({"bmp", Bitmap(100 * kLineSize), File("cut.tbl")}).status, 2);
  run = Cli({"compare", File("whole.tbl"), File("cut.tbl"), "--diff-picture", File("diff.png")});
  EXPECT_EQ(run.status, 1);
  // 156 missing lines of 320 pixels are 49920, which the blue plane reaches in full; in the other
  // two planes some pixels happen to match. The three counts add up to the 149409 bytes of the
  // result, one byte a pixel in each plane. The largest difference is 0xFF - 0x2D = 210.
  EXPECT_EQ(run.outText(),
            "A: " + Absolute(File("whole.tbl")) + " (binary)\n" +
                "B: " + Absolute(File("cut.tbl")) +
                " (binary)\n"
                "Kind: BMP Table file, 245760 bytes\n"
                "Green plane: 49764 of 81920 pixels differ\n"
                "Blue plane: 49920 of 81920 pixels differ\n"
                "Red plane: 49725 of 81920 pixels differ\n"
                "Lines with a difference: 0-155\n"
                "Largest difference: 210, red plane, line 155, column 0 (0x2D and 0xFF)\n"
                "Result: 149409 of 245760 bytes differ\n");
  // A PNG file starts with a signature of 8 bytes whose second to fourth are the letters PNG. The
  // length is asserted first so that the slice stays inside the data.
  const Bytes png = Read("diff.png");
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(Text(Bytes(png.begin() + 1, png.begin() + 4)), "PNG");
}

TEST_F(FormatsCliTest, CompareExitsTwoWhenItCannotCompare) {
  ASSERT_EQ(Cli({"table0", File("t.bin")}).status, 0);
  ASSERT_EQ(Cli({"bmp", Bitmap(), File("p.tbl")}).status, 0);
  test::CliResult run = Cli({"compare", File("t.bin"), File("p.tbl")});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(" is a table file (4096 bytes), " + Absolute(File("p.tbl")) +
                         " a BMP Table file (245760 bytes): tables of different kinds cannot be "
                         "compared."),
            std::string::npos)
      << run.err;
  // 100 bytes fit neither kind of table, so the file is refused for its length, before there is
  // anything to compare.
  const std::string odd = Put("odd.bin", Bytes(100, 1));
  run = Cli({"compare", File("t.bin"), odd});
  EXPECT_EQ(run.status, 2);
  EXPECT_NE(run.err.find(Absolute(odd) + " is 100 bytes long"), std::string::npos) << run.err;
  // A file that cannot be read gives 2 as well. With 1, a script would take a missing file for a
  // table that differs.
  run = Cli({"compare", File("t.bin"), File("missing.bin")});
  EXPECT_EQ(run.status, 2);
  // Leaving out the second table is an error in the command line itself and keeps the shared usage
  // status 64.
  EXPECT_EQ(Cli({"compare", File("t.bin")}).status, 64);
  // --diff-picture is for BMP Tables.
  run = Cli({"compare", File("t.bin"), File("t.bin"), "--diff-picture", File("d.png")});
  // The file is compared with itself, so the refusal comes from the option alone: without
  // --diff-picture the answer would be 0.
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(Exists(File("d.png")));
}

#ifndef _WIN32
// The other tools: the C header through gcc and g++ back to the bin bytes,
// and the hex formats through srec_cat, at 0, across 64 KiB and above 16 MiB.
// They read and write real files, in a folder of their own.
TEST_F(FormatsCliTest, OtherToolsReadTheOutputsBack) {
  test::TempDir disk;
  ASSERT_EQ(Cli({"bmp", Bitmap(), File("p.bin")}).status, 0);
  const Bytes bin = Read("p.bin");
  ASSERT_EQ(Cli({"bmp", Bitmap(), File("p.h"), "--format", "c", "--name", "picture"}).status, 0);
  // The compilers cannot see the fixture's files, so what the commands wrote is copied to the disk
  // folder under the same name, which the #include in the writer relies on.
  test::WriteFileBytes(disk.File("p.h"), Read("p.h"));
  // The program writes the array to standard output and returns 0 only if fwrite took every byte,
  // so a short write fails the shell command. One source serves as C and as C++.
  const std::string writer =
      "#include \"p.h\"\n#include <stdio.h>\n"
      "int main(void) { return fwrite(picture, 1, picture_size, stdout) != picture_size; }\n";
  test::WriteFileBytes(disk.File("writer.c"), Bytes(writer.begin(), writer.end()));
  test::WriteFileBytes(disk.File("writer.cpp"), Bytes(writer.begin(), writer.end()));
  for (const std::string& compiler :
       {std::string(KESTRUM_GCC) + " -std=c99", std::string(KESTRUM_GXX) + " -std=c++17"}) {
    // The C++ command has "++" in it through -std=c++17, whatever the compiler's path is, so the
    // search picks the right source as long as the C compiler's path has none.
    const std::string source =
        disk.File(compiler.find("++") != std::string::npos ? "writer.cpp" : "writer.c");
    // The shell's && runs the program only after it was built, and -Werror turns a mere warning
    // about the generated header into a failure.
    ASSERT_EQ(std::system((compiler + " -Wall -Wextra -Werror -o '" + disk.File("writer") + "' '" +
                           source + "' && '" + disk.File("writer") + "' > '" +
                           disk.File("back.bin") + "'")
                              .c_str()),
              0)
        << compiler;
    EXPECT_EQ(test::ReadFileBytes(disk.File("back.bin")), bin) << compiler;
  }
  // 0xFF80 lies 128 bytes below the 64 KiB boundary, so the table crosses it early on. 0x1000010
  // lies 16 bytes above 16 MiB and needs more than 24 address bits, which in S-records calls for
  // the 32-bit record type.
  for (const char* address : {"0", "0xFF80", "0x1000010"}) {
    for (const auto& [format, kind] :
         {std::pair{"ihex", "-Intel"}, std::pair{"srec", "-Motorola"}}) {
      SCOPED_TRACE(std::string(format) + " at " + address);
      const std::string name = std::string("p.") + (std::string(format) == "ihex" ? "hex" : "srec");
      ASSERT_EQ(Cli({"bmp", Bitmap(), File(name), "--format", format, "--address", address}).status,
                0);
      test::WriteFileBytes(disk.File(name), Read(name));
      // back.bin is left over from the compilers or the round before, with the very bytes expected
      // here. Without the removal, a run that wrote nothing could still pass.
      std::filesystem::remove(disk.File("back.bin"));
      // The negative offset moves the table back to 0. Otherwise the binary output would begin
      // with filler up to the table's address and could not equal the bin file.
      ASSERT_EQ(std::system((std::string(KESTRUM_SREC_CAT) + " '" + disk.File(name) + "' " + kind +
                             " -offset -" + address + " -o '" + disk.File("back.bin") + "' -Binary")
                                .c_str()),
                0);
      EXPECT_EQ(test::ReadFileBytes(disk.File("back.bin")), bin);
    }
  }
}
#endif

}  // namespace
}  // namespace kestrum
