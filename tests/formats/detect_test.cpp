// Telling the four formats apart by content, and the names and extensions.
#include "formats/detect.h"

#include <gtest/gtest.h>

#include "formats/c_array.h"
#include "formats/intel_hex.h"
#include "formats/srec.h"
#include "sample_bytes.h"

namespace kestrum::formats {
namespace {

const std::vector<std::size_t> kSizes = {4096, 245760};

Bytes AsBytes(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

TEST(DetectTest, ReadsEachFormatByItsContent) {
  const Bytes table = test::SampleBytes(4096);
  struct Case {
    TableFormat format;
    Bytes file;
  };
  const Case cases[] = {
      {TableFormat::kBinary, table},
      {TableFormat::kCArray,
       AsBytes(WriteCArray(table.data(), table.size(),
                           {"t", "Kestrum", "Table 0", 0, formats::kDefaultCAlignment, ""}))},
      {TableFormat::kIntelHex, AsBytes(WriteIntelHex(table.data(), table.size(), 0x10000))},
      {TableFormat::kSrec, AsBytes(WriteSrec(table.data(), table.size(), 0x10000, "Table 0"))},
  };
  for (const Case& c : cases) {
    Decoded decoded;
    DecodeError error;
    TableFormat format{};
    ASSERT_EQ(DecodeTableFile(c.file, kSizes, &decoded, &error, &format), DecodeOutcome::kDecoded)
        << FormatName(c.format) << ": " << error.what;
    EXPECT_EQ(format, c.format);
    EXPECT_EQ(decoded.format, c.format);
    EXPECT_EQ(decoded.bytes, table) << FormatName(c.format);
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
}

TEST(DetectTest, TellsMalformedFromForeign) {
  Decoded decoded;
  DecodeError error;
  TableFormat format{};
  EXPECT_EQ(DecodeTableFile(AsBytes(":03000000010203F8\n"), kSizes, &decoded, &error, &format),
            DecodeOutcome::kMalformed);
  EXPECT_EQ(format, TableFormat::kIntelHex);
  EXPECT_EQ(error.line, 1u);
  for (const std::string& foreign :
       {std::string("hello\n"), std::string("\x01\x02", 2), std::string(""), std::string("Sx\n")})
    EXPECT_EQ(DecodeTableFile(AsBytes(foreign), kSizes, &decoded, &error, &format),
              DecodeOutcome::kNotATable)
        << foreign;
}

TEST(DetectTest, FormatsByArgumentAndExtension) {
  for (TableFormat f :
       {TableFormat::kBinary, TableFormat::kCArray, TableFormat::kIntelHex, TableFormat::kSrec})
    EXPECT_EQ(FormatFromArg(FormatArg(f)), f);
  EXPECT_EQ(FormatFromArg("hex"), std::nullopt);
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

}  // namespace
}  // namespace kestrum::formats
