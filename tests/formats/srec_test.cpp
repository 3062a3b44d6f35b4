// S-records: the records written, read back, and refused with their line.
#include "formats/srec.h"

#include <gtest/gtest.h>

#include "formats/record_text.h"
#include "refusals.h"
#include "sample_bytes.h"

namespace kestrum::formats {
namespace {

// Pins the S-record writer to exact text, and the reader to exact regions and refusals.
// Hand-worked lines and line counts cover the choice of record type by address and by number of
// records; the round trip then feeds written text to the reader, header name included. Record
// builds single lines with a matching checksum for files put together by hand, and the tables of
// those go through ExpectRefusals and ExpectReadings.
TEST(SrecTest, WritesRecordsByHand) {
  const std::uint8_t three[] = {1, 2, 3};
  // The checksum is the complement of the low byte of the sum: 06 + 00 + 00 + 01 + 02 + 03 is 0C,
  // so F3. S5 carries the number of data records, here 1.
  EXPECT_EQ(WriteSrec(three, 3, 0, "T"),
            "S004000054A7\nS1060000010203F3\nS5030001FB\nS9030000FC\n");
  // The highest address picks the address field: 24 bits, then 32.
  EXPECT_EQ(WriteSrec(three, 3, 0xFFFE, "T"),
            "S004000054A7\nS20700FFFE010203F5\nS5030001FB\nS80400FFFEFE\n");
  // The end record follows the data's address width (S1 with S9, S2 with S8, S3 with S7) and
  // carries the start address.
  EXPECT_EQ(WriteSrec(three, 3, 0x01000000, "T"),
            "S004000054A7\nS30801000000010203F0\nS5030001FB\nS70501000000F9\n");
}

TEST(SrecTest, SixteenBytesARecordAndTheCount) {
  const Bytes bytes = test::SampleBytes(245760);
  const std::vector<TextLine> lines =
      SplitLines(WriteSrec(bytes.data(), bytes.size(), 0x20000, "BMP Table"));
  // 245760 / 16 is 15360 data records; the header, the count and the end record are the other
  // three lines.
  ASSERT_EQ(lines.size(), 15360u + 3);
  EXPECT_EQ(lines[1].text.substr(0, 4), "S214");          // 3 address bytes, 16 data, checksum
  EXPECT_EQ(lines[15361].text.substr(0, 8), "S5033C00");  // 15360 records
  EXPECT_EQ(lines[15362].text.substr(0, 2), "S8");
}

// More than 65535 data records: the count moves to S6's 24 bits.
TEST(SrecTest, ManyRecordsAreCountedInS6) {
  // 65536 full records and one more that holds a single byte: 65537 is 0x010001, one step past
  // what 16 bits and one unit can count.
  const Bytes bytes = test::SampleBytes(16 * 65536 + 1);
  const std::string text = WriteSrec(bytes.data(), bytes.size(), 0, "big");
  const std::vector<TextLine> lines = SplitLines(text);
  ASSERT_EQ(lines.size(), 65537u + 3);
  EXPECT_EQ(lines[65538].text.substr(0, 10), "S604010001");  // 65537 records
  Decoded decoded;
  DecodeError error;
  ASSERT_TRUE(ReadSrec(text, &decoded, &error)) << error.line << ": " << error.what;
  EXPECT_EQ(test::OnlyRegion(decoded), bytes);
}

TEST(SrecTest, ReadsBackWhatItWrites) {
  // Together the pairs need each address width: 4096 bytes at 0 fit 16 bits, at 0xF800 they end at
  // 0x107FF and need 24, and from 0x1000000 up they need 32. The last address puts the final byte
  // of the larger size at 0xFFFFFFFF.
  for (std::size_t size : {std::size_t{4096}, std::size_t{245760}})
    for (std::uint32_t address : {0u, 0xF800u, 0xFFF9u, 0x1000000u, 0xFFFFFFFFu - 245759u}) {
      const Bytes bytes = test::SampleBytes(size);
      Decoded decoded;
      DecodeError error;
      ASSERT_TRUE(ReadSrec(WriteSrec(bytes.data(), size, address, "Table 1"), &decoded, &error))
          << size << " at " << address << ": line " << error.line << ": " << error.what;
      EXPECT_EQ(decoded.format, TableFormat::kSrec);
      EXPECT_EQ(decoded.address, address);
      EXPECT_EQ(decoded.name, "Table 1");
      EXPECT_EQ(test::OnlyRegion(decoded), bytes) << size << " at " << address;
    }
}

// One record's line: the type, the count, the address in the type's width,
// the data and the ones' complement checksum.
std::string Record(int type, std::uint32_t address, const Bytes& data) {
  // For types 5 and 6 the address field holds the number of data records, so Record(5, 2, {}) is a
  // count of two.
  const std::size_t width = type == 2 || type == 8 || type == 6 ? 3
                            : type == 3 || type == 7            ? 4
                                                                : 2;
  // The count covers address, data and checksum: Record(1, 0, {1, 2, 3}) gives 2 + 3 + 1 = 6. It
  // is one byte, so width and data together may not exceed 254.
  Bytes fields = {static_cast<std::uint8_t>(width + data.size() + 1)};
  // High byte first; the test decrements i before the body runs, so i goes from width - 1 down to
  // 0 without wrapping.
  for (std::size_t i = width; i-- > 0;)
    fields.push_back(static_cast<std::uint8_t>(address >> (8 * i)));
  fields.insert(fields.end(), data.begin(), data.end());
  std::uint8_t sum = 0;
  for (std::uint8_t b : fields) sum = static_cast<std::uint8_t>(sum + b);
  // The complement is computed as an int; the cast keeps its low eight bits.
  fields.push_back(static_cast<std::uint8_t>(~sum));
  std::string line = "S" + std::to_string(type);
  for (std::uint8_t b : fields) AppendHexByte(line, b);
  return line + "\n";
}

TEST(SrecTest, RefusesMalformedFilesAtTheirLine) {
  const std::string head = "S004000054A7\n";
  // The overrunning record's checksum F1 does fit its bytes (08 + 06 is 0E), so comparing the
  // count with the line's length is what must catch it. In the wrong-count row the header is not
  // counted: one data record came before S5.
  const test::RefusalCase cases[] = {
      {"bad checksum", head + "S1060000010203F4\nS5030001FB\nS9030000FC\n", 2, "bad checksum"},
      {"a record that overruns its line", head + "S1080000010203F1\nS5030001FB\nS9030000FC\n", 2,
       "the record's count says 8 bytes follow it, 6 do"},
      {"other data over placed bytes",
       head + Record(1, 0, {1, 2, 3}) + Record(2, 2, {4}) + Record(5, 2, {}), 3,
       "the data record puts other data at 0x00000002 than a record before it placed there"},
      {"a wrong count", head + "S1060000010203F3\nS5030002FA\nS9030000FC\n", 3,
       "the count record says 2 data records, 1 came before it"},
      {"not a record", head + "X1060000010203F3\n", 2,
       "the record does not start with S0-S3 or S5-S9"},
      {"after the end", head + Record(1, 0, {1}) + Record(9, 0, {}) + Record(1, 1, {2}), 4,
       "a record after the end record"},
  };
  Decoded decoded;
  DecodeError error;
  ASSERT_TRUE(ReadSrec(head + "S1060000010203F3\nS5030001FB\nS9030000FC\n", &decoded, &error))
      << error.what;
  test::ExpectRefusals(ReadSrec, cases);
}

// What srec_cat writes by default: no end record when the data have no start
// address (the count shows the file whole), S1 and S2 records mixed; and
// records in any order, bytes placed twice alike, several regions.
TEST(SrecTest, ReadsWhatOtherToolsWrite) {
  const std::string head = "S004000054A7\n";
  // Either a count or an end record makes the file whole; whole is false just in the row with
  // neither. In the mixed row the three address widths place bytes at 0xFFFE-0xFFFF, 0x10000 and
  // 0x10001, which must join into one region.
  const test::ReadingCase cases[] = {
      {"a count, no end", head + Record(1, 0, {1, 2}) + Record(5, 1, {}), {{0, {1, 2}}}, true},
      {"S1, S2 and S3 mixed",
       head + Record(1, 0xFFFE, {1, 2}) + Record(2, 0x10000, {3}) + Record(3, 0x10001, {4}) +
           Record(5, 3, {}),
       {{0xFFFE, {1, 2, 3, 4}}},
       true},
      {"an end of another kind", head + Record(1, 0, {1}) + Record(7, 0, {}), {{0, {1}}}, true},
      {"out of order, a duplicate",
       head + Record(1, 2, {3}) + Record(1, 0, {1, 2}) + Record(1, 1, {2}) + Record(9, 0, {}),
       {{0, {1, 2, 3}}},
       true},
      {"neither count nor end", head + Record(1, 0, {1, 2}), {{0, {1, 2}}}, false},
      {"two regions",
       head + Record(1, 0, {1}) + Record(3, 0x08000000, {2}) + Record(5, 2, {}),
       {{0, {1}}, {0x08000000, {2}}},
       true},
  };
  test::ExpectReadings(ReadSrec, cases);
}

}  // namespace
}  // namespace kestrum::formats
