// Telling the formats apart by content, and the records' names, extensions and options.
#include "formats/detect.h"

#include <gtest/gtest.h>

#include "formats/c_array.h"
#include "formats/intel_hex.h"
#include "formats/srec.h"
#include "sample_bytes.h"

namespace kestrum::formats {
namespace {

const TableRequest kSizes = {std::nullopt, "", {4096, 245760}, std::nullopt};

Bytes AsBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

// Every record's own writer makes a file that the content alone tells as that
// format, and that reads back to the same bytes and address.
TEST(DetectTest, ReadsWhatEachRecordWritesByItsContent) {
  const Bytes table = test::SampleBytes(4096);
  for (const FormatRecord& record : TableFormats()) {
    Bytes file = table;
    if (record.IsText()) {
      WriteRequest request;
      request.data = table.data();
      request.size = table.size();
      request.address = record.Takes(kOptionAddress) ? 0x10000 : 0;
      request.name = "t";
      request.kind = "Table 0";
      request.maker = "Kestrum";
      const std::string text = record.write(request);
      file.assign(text.begin(), text.end());
    }
    Decoded decoded;
    DecodeError error;
    TableFormat format{};
    ASSERT_EQ(DecodeTableFile(file, kSizes, &decoded, &error, &format), DecodeOutcome::kDecoded)
        << record.name << ": " << error.what;
    EXPECT_EQ(format, record.format) << record.name;
    EXPECT_EQ(decoded.format, record.format) << record.name;
    EXPECT_EQ(decoded.bytes, table) << record.name;
    EXPECT_EQ(decoded.address, record.Takes(kOptionAddress) ? 0x10000u : 0u) << record.name;
  }
}

// The writers as the records call them give what each format's own writer does.
TEST(DetectTest, RecordsWriteWithTheirFormatsWriters) {
  const Bytes table = test::SampleBytes(300);
  WriteRequest request;
  request.data = table.data();
  request.size = table.size();
  request.address = 0x2000;
  request.name = "sine";
  request.kind = "Table 1";
  request.maker = "Kestrum 9";
  request.alignment = 16;
  request.section = ".tables";
  request.crc32 = [](const std::uint8_t*, std::size_t size) {
    return static_cast<std::uint32_t>(size * 7);
  };
  EXPECT_EQ(RecordOf(TableFormat::kCArray).write(request),
            WriteCArray(table.data(), table.size(),
                        {"sine", "Kestrum 9", "Table 1", 2100, 16, ".tables"}));
  EXPECT_EQ(RecordOf(TableFormat::kIntelHex).write(request),
            WriteIntelHex(table.data(), table.size(), 0x2000));
  EXPECT_EQ(RecordOf(TableFormat::kSrec).write(request),
            WriteSrec(table.data(), table.size(), 0x2000, "Table 1"));
  EXPECT_FALSE(RecordOf(TableFormat::kBinary).IsText());
}

// A text that opens with one format's mark is read as that format even when
// it mentions what another format is recognised by.
TEST(DetectTest, AnOpeningMarkOutranksAMention) {
  const struct {
    std::string text;
    TableFormat tried;
  } cases[] = {
      {":03000000010203F8\n// uint8_t\n", TableFormat::kIntelHex},
      {"S1060000010203F4\n// uint8_t\n", TableFormat::kSrec},
      {"// not S1\nconst uint8_t t[1] = {1,};\nuint8_t\n", TableFormat::kCArray},
  };
  for (const auto& c : cases) {
    Decoded decoded;
    DecodeError error;
    TableFormat format{};
    DecodeTableFile(AsBytes(c.text), kSizes, &decoded, &error, &format);
    EXPECT_EQ(format, c.tried) << c.text;
  }
}

TEST(DetectTest, ATableFileLengthIsBinaryWhateverItHolds) {
  // 4096 bytes of text that would read as a hex record are still a table file.
  Bytes colons(4096, ':');
  Decoded decoded;
  DecodeError error;
  TableFormat format{};
  ASSERT_EQ(DecodeTableFile(colons, kSizes, &decoded, &error, &format), DecodeOutcome::kDecoded);
  EXPECT_EQ(format, TableFormat::kBinary);
  // So is a table that opens with the ELF magic number, unless --at asks for
  // a place in an ELF file.
  Bytes magic(4096, 0);
  const std::uint8_t elf[] = {0x7F, 'E', 'L', 'F'};
  std::copy(std::begin(elf), std::end(elf), magic.begin());
  ASSERT_EQ(DecodeTableFile(magic, kSizes, &decoded, &error, &format), DecodeOutcome::kDecoded);
  EXPECT_EQ(decoded.bytes, magic);
  EXPECT_TRUE(decoded.within.empty());
  TableRequest at = kSizes;
  at.at = 0;
  EXPECT_EQ(DecodeTableFile(magic, at, &decoded, &error, &format), DecodeOutcome::kMalformed);
  EXPECT_EQ(decoded.within, "ELF file");
}

TEST(DetectTest, TellsMalformedFromForeign) {
  Decoded decoded;
  DecodeError error;
  TableFormat format{};
  // The bytes 03, 01, 02 and 03 add up to 9, so the checksum should be F7 and F8 is one too many.
  // The leading colon still marks the file as Intel HEX, which makes it malformed rather than
  // foreign.
  EXPECT_EQ(DecodeTableFile(AsBytes(":03000000010203F8\n"), kSizes, &decoded, &error, &format),
            DecodeOutcome::kMalformed);
  EXPECT_EQ(format, TableFormat::kIntelHex);
  EXPECT_EQ(error.line, 1u);
  // An S with no digit after it does not count as an S-record, and two raw bytes match neither
  // binary length. An empty file is foreign too, not malformed.
  for (const std::string& foreign :
       {std::string("hello\n"), std::string("\x01\x02", 2), std::string(""), std::string("Sx\n")})
    EXPECT_EQ(DecodeTableFile(AsBytes(foreign), kSizes, &decoded, &error, &format),
              DecodeOutcome::kNotATable)
        << foreign;
}

TEST(DetectTest, FormatsByArgumentAndExtension) {
  for (const FormatRecord& record : TableFormats()) {
    EXPECT_EQ(FormatFromArg(FormatArg(record.format)), record.format);
    EXPECT_EQ(&RecordOf(record.format), &record);
    // Each extension stands for its own format alone, the batch's among them.
    for (const char* ext : record.extensions)
      EXPECT_EQ(FormatOfExtension(std::string("a") + ext), record.format) << ext;
    EXPECT_EQ(FormatOfExtension(std::string("x/a") + record.BatchExtension()), record.format);
  }
  EXPECT_EQ(FormatFromArg("hex"), std::nullopt);
  EXPECT_STREQ(RecordOf(TableFormat::kBinary).BatchExtension(), ".tbl");
  EXPECT_STREQ(RecordOf(TableFormat::kCArray).BatchExtension(), ".h");
  const std::pair<const char*, std::optional<TableFormat>> cases[] = {
      {"a.bin", TableFormat::kBinary},
      {"dir/a.TBL", TableFormat::kBinary},
      {"a.h", TableFormat::kCArray},
      {"a.hex", TableFormat::kIntelHex},
      {"a.S19", TableFormat::kSrec},
      {"a.srec", TableFormat::kSrec},
      {"a", std::nullopt},
      {"a.txt", std::nullopt},
      {"dir.hex/a", std::nullopt},
      {".hex", std::nullopt},
      {"C:\\t\\a.mot", TableFormat::kSrec},
  };
  for (const auto& [path, format] : cases) EXPECT_EQ(FormatOfExtension(path), format) << path;
}

TEST(DetectTest, OptionsAndTheFormatsThatTakeThem) {
  EXPECT_EQ(FormatsTaking(kOptionAddress), "ihex and srec");
  EXPECT_EQ(FormatsTaking(kOptionName, "or"), "c");
  EXPECT_EQ(JoinWords({"a", "b", "c"}, "or"), "a, b or c");
  EXPECT_EQ(JoinWords({}, "and"), "");
  for (const FormatOptionRecord& o : FormatOptions())
    EXPECT_EQ(std::string(o.flag).rfind("--", 0), 0u);
}

}  // namespace
}  // namespace kestrum::formats
