// Intel HEX: the records written, read back, and refused with their line.
#include "formats/intel_hex.h"

#include <gtest/gtest.h>

#include "formats/record_text.h"
#include "refusals.h"
#include "sample_bytes.h"

namespace kestrum::formats {
namespace {

// Pins the Intel HEX writer to exact text, and the reader to exact regions and refusals. The first
// tests compare written records with lines worked out by hand and count them; the round trip then
// feeds the writer's text back to the reader. For other files, Record builds single lines with a
// matching checksum, and tables of such texts go through ExpectRefusals and ExpectReadings, which
// run the reader on each row and compare line, words, regions and wholeness.
TEST(IntelHexTest, WritesRecordsByHand) {
  const std::uint8_t three[] = {1, 2, 3};
  // The checksum brings the sum of the record's bytes to zero modulo 256: 03 + 00 + 00 + 00 + 01 +
  // 02 + 03 is 9, and 0x100 - 9 is F7.
  EXPECT_EQ(WriteIntelHex(three, 3, 0), ":03000000010203F7\n:00000001FF\n");
  // Above 64 KiB an extended linear address record comes first.
  EXPECT_EQ(WriteIntelHex(three, 3, 0x01000010),
            ":020000040100F9\n:03001000010203E7\n:00000001FF\n");
  // Data that cross into the next 64 KiB: the record stops at the boundary.
  EXPECT_EQ(WriteIntelHex(three, 3, 0xFFFF),
            ":01FFFF000100\n:020000040001F9\n:020000000203F9\n:00000001FF\n");
}

TEST(IntelHexTest, SixteenBytesARecord) {
  const Bytes bytes = test::SampleBytes(4096);
  const std::vector<TextLine> lines = SplitLines(WriteIntelHex(bytes.data(), bytes.size(), 0));
  ASSERT_EQ(lines.size(), 257u);
  for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(lines[i].text.substr(0, 3), ":10") << i;
  EXPECT_EQ(lines[256].text, ":00000001FF");
}

TEST(IntelHexTest, ReadsBackWhatItWrites) {
  // 0xFFF9 lies 7 bytes below a 64 KiB boundary, so the data cross it off the 16-byte grid. The
  // last address puts the final byte of the larger size at 0xFFFFFFFF, the highest that 32 bits
  // can name.
  for (std::size_t size : {std::size_t{4096}, std::size_t{245760}})
    for (std::uint32_t address : {0u, 0x8000u, 0xFFF9u, 0x1000000u, 0xFFFFFFFFu - 245759u}) {
      const Bytes bytes = test::SampleBytes(size);
      Decoded decoded;
      DecodeError error;
      ASSERT_TRUE(ReadIntelHex(WriteIntelHex(bytes.data(), size, address), &decoded, &error))
          << size << " at " << address << ": line " << error.line << ": " << error.what;
      EXPECT_EQ(decoded.format, TableFormat::kIntelHex);
      EXPECT_EQ(decoded.address, address);
      EXPECT_EQ(test::OnlyRegion(decoded), bytes) << size << " at " << address;
    }
}

// One record's line: count, address, type, data and the checksum that
// brings their sum to zero.
std::string Record(std::uint8_t type, std::uint16_t address, const Bytes& data) {
  // The count is a single byte, so data may hold at most 255 bytes. The address goes high byte
  // first: Record(0, 2, {3}) starts 01 00 02 00 03, which sums to 6 and gets the checksum FA.
  Bytes fields = {static_cast<std::uint8_t>(data.size()), static_cast<std::uint8_t>(address >> 8),
                  static_cast<std::uint8_t>(address), type};
  fields.insert(fields.end(), data.begin(), data.end());
  std::uint8_t sum = 0;
  for (std::uint8_t b : fields) sum = static_cast<std::uint8_t>(sum + b);
  // A sum of 0 gives 0x100 here, which the cast brings back to 0.
  fields.push_back(static_cast<std::uint8_t>(0x100 - sum));
  std::string line = ":";
  for (std::uint8_t b : fields) AppendHexByte(line, b);
  return line + "\n";
}

// The same line as Record(1, 0, {}): no data, type 01, checksum 0x100 - 1.
const std::string kEnd = ":00000001FF\n";

TEST(IntelHexTest, RefusesMalformedFilesAtTheirLine) {
  const std::string good = ":03000000010203F7\n:03000300040506EB\n:00000001FF\n";
  // The overrunning record's checksum is wrong too (its bytes sum to 0x17, which asks for E9), so
  // that row also fixes that the count is checked first. In the out-of-order row 0x11 gets the 2
  // it already holds and 0x12 gets 7 over 3, so the message must name the differing byte, not the
  // record's start. Columns count from 1 with the colon included.
  const test::RefusalCase cases[] = {
      {"bad checksum", ":03000000010203F7\n:03000300040506EC\n:00000001FF\n", 2, "bad checksum"},
      {"a record that overruns its line", ":03000000010203F7\n:05000300040506E6\n:00000001FF\n", 2,
       "the record's count says 5 data bytes, it holds 3"},
      {"other data over placed bytes", ":03000000010203F7\n:03000200040506EC\n:00000001FF\n", 2,
       "the data record puts other data at 0x00000002 than a record before it placed there"},
      {"other data, records out of order",
       Record(0, 0x10, {1, 2, 3}) + Record(0, 0, {9}) + Record(0, 0x11, {2, 7}) + kEnd, 3,
       "the data record puts other data at 0x00000012 than a record before it placed there"},
      {"past its segment", Record(2, 0, {0x10, 0x00}) + ":02FFFF000102FD\n" + kEnd, 2,
       "the data record runs past the end of its segment"},
      {"after the end", good + ":03000600070809DF\n", 4, "a record after the end-of-file record"},
      {"not a record", ":03000000010203F7\n03000300040506E8\n:00000001FF\n", 2,
       "the record does not start with ':'"},
      {"not hex", ":03000000010203F7\n:0300030004G506EB\n:00000001FF\n", 2,
       "column 12 is not a hex digit"},
      {"no data", kEnd, 1, "no data records"},
  };
  Decoded decoded;
  DecodeError error;
  // The sound file is read first, to show that the rows derived from it fail by what was changed.
  // Its records cover 0-2 and 3-5 and must join into one region.
  ASSERT_TRUE(ReadIntelHex(good, &decoded, &error));
  EXPECT_EQ(test::OnlyRegion(decoded), (Bytes{1, 2, 3, 4, 5, 6}));
  test::ExpectRefusals(ReadIntelHex, cases);
}

// What srec_cat and objcopy write and read: records in any order, bytes
// placed twice with the same values, a record across 64 KiB under a linear
// base, no end record, data in several regions.
TEST(IntelHexTest, ReadsWhatOtherToolsWrite) {
  // Regions are expected in rising address order, whatever the order of the records. Under type 04
  // the base 0x0800 is shifted up 16 bits, so the data start at 0x0800FFFE and run on to
  // 0x08010001 instead of wrapping to the base. A missing end record is no refusal; it leaves
  // whole false.
  const test::ReadingCase cases[] = {
      {"in order", Record(0, 0, {1, 2}) + Record(0, 2, {3}) + kEnd, {{0, {1, 2, 3}}}, true},
      {"out of order", Record(0, 2, {3}) + Record(0, 0, {1, 2}) + kEnd, {{0, {1, 2, 3}}}, true},
      {"a duplicate",
       Record(0, 0, {1, 2}) + Record(0, 1, {2, 3}) + Record(0, 0, {1}) + kEnd,
       {{0, {1, 2, 3}}},
       true},
      {"a record that closes a gap",
       Record(0, 0, {1}) + Record(0, 3, {4}) + Record(0, 1, {2, 3}) + kEnd,
       {{0, {1, 2, 3, 4}}},
       true},
      {"across 64 KiB under type 04",
       Record(4, 0, {0x08, 0x00}) + Record(0, 0xFFFE, {1, 2, 3, 4}) + kEnd,
       {{0x0800FFFE, {1, 2, 3, 4}}},
       true},
      {"across 64 KiB without a base", Record(0, 0xFFFF, {1, 2}) + kEnd, {{0xFFFF, {1, 2}}}, true},
      {"no end record", Record(0, 0, {1, 2}), {{0, {1, 2}}}, false},
      {"two regions",
       Record(0, 0x100, {5}) + Record(0, 0, {1, 2}) + kEnd,
       {{0, {1, 2}}, {0x100, {5}}},
       true},
  };
  test::ExpectReadings(ReadIntelHex, cases);
}

TEST(IntelHexTest, TakesCrlfAndSegmentAddresses) {
  Decoded decoded;
  DecodeError error;
  // An extended segment address of 0x1000 puts the data at 0x10000.
  ASSERT_TRUE(
      ReadIntelHex(":020000021000EC\r\n:03000000010203F7\r\n:00000001FF\r\n", &decoded, &error))
      << error.what;
  // A type 02 base counts in units of 16 bytes: 0x1000 * 16 + 0.
  EXPECT_EQ(decoded.address, 0x10000u);
  EXPECT_EQ(test::OnlyRegion(decoded), (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace kestrum::formats
