// S-records: the records written, read back, and refused with their line.
#include "formats/srec.h"

#include <gtest/gtest.h>

#include "formats/record_text.h"
#include "refusals.h"
#include "sample_bytes.h"

namespace kestrum::formats {
namespace {

// The checksum is the low byte of the sum of count, address and data with its bits flipped. For
// the header that is 04 + 00 + 00 + 54 = 58, which gives A7.
TEST(SrecTest, WritesRecordsByHand) {
  const std::uint8_t three[] = {1, 2, 3};
  EXPECT_EQ(WriteSrec(three, 3, 0, "T"),
            "S004000054A7\nS1060000010203F3\nS5030001FB\nS9030000FC\n");
  // The highest address picks the address field: 24 bits, then 32.
  EXPECT_EQ(WriteSrec(three, 3, 0xFFFE, "T"),
            "S004000054A7\nS20700FFFE010203F5\nS5030001FB\nS80400FFFEFE\n");
  // This start needs 32 address bits, so the data goes out as S3 and the end as S7. The count 08
  // covers four address bytes, three data bytes and the checksum.
  EXPECT_EQ(WriteSrec(three, 3, 0x01000000, "T"),
            "S004000054A7\nS30801000000010203F0\nS5030001FB\nS70501000000F9\n");
}

TEST(SrecTest, SixteenBytesARecordAndTheCount) {
  // 245760 bytes at 16 a record make 15360 data records. The header, count and end records account
  // for the 3 added below.
  const Bytes bytes = test::SampleBytes(245760);
  const std::vector<TextLine> lines =
      SplitLines(WriteSrec(bytes.data(), bytes.size(), 0x20000, "BMP Table"));
  ASSERT_EQ(lines.size(), 15360u + 3);
  EXPECT_EQ(lines[1].text.substr(0, 4), "S214");          // 3 address bytes, 16 data, checksum
  EXPECT_EQ(lines[15361].text.substr(0, 8), "S5033C00");  // 15360 records
  EXPECT_EQ(lines[15362].text.substr(0, 2), "S8");
}

// More than 65535 data records: the count moves to S6's 24 bits.
TEST(SrecTest, ManyRecordsAreCountedInS6) {
  // The one byte past 65536 full records forces record 65537, which a 16-bit count cannot hold.
  const Bytes bytes = test::SampleBytes(16 * 65536 + 1);
  const std::string text = WriteSrec(bytes.data(), bytes.size(), 0, "big");
  const std::vector<TextLine> lines = SplitLines(text);
  ASSERT_EQ(lines.size(), 65537u + 3);
  EXPECT_EQ(lines[65538].text.substr(0, 10), "S604010001");  // 65537 records
  Decoded decoded;
  DecodeError error;
  // The reader has to take the S6 count as well, so the long text is also read back.
  ASSERT_TRUE(ReadSrec(text, &decoded, &error)) << error.line << ": " << error.what;
  EXPECT_EQ(decoded.bytes, bytes);
}

TEST(SrecTest, ReadsBackWhatItWrites) {
  // The addresses sit around the changes of field width. 0xF800 plus 4096 bytes ends at 0x107FF,
  // 0xFFF9 passes 16 bits inside its first record, and the last start puts the final byte of the
  // larger size exactly at 0xFFFFFFFF.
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
      EXPECT_EQ(decoded.bytes, bytes) << size << " at " << address;
    }
}

TEST(SrecTest, RefusesMalformedFilesAtTheirLine) {
  const std::string head = "S004000054A7\n";
  const test::RefusalCase cases[] = {
      {"bad checksum", head + "S1060000010203F4\nS5030001FB\nS9030000FC\n", 2, "bad checksum"},
      {"a record that overruns its line", head + "S1080000010203F1\nS5030001FB\nS9030000FC\n", 2,
       "the record's count says 8 bytes follow it, 6 do"},
      {"an address gap", head + "S1060000010203F3\nS1060004040506E6\nS5030002FA\nS9030000FC\n", 3,
       "a gap: the data record starts at 0x00000004, the data before end at 0x00000003"},
      {"a wrong count", head + "S1060000010203F3\nS5030002FA\nS9030000FC\n", 3,
       "the count record says 2 data records, 1 came before it"},
      {"an end of another kind", head + "S1060000010203F3\nS70500000000FA\n", 3,
       "an S7 end after S1 data records"},
      {"no end record", head + "S1060000010203F3\n", 3, "no end record (S7, S8 or S9)"},
      {"not a record", head + "X1060000010203F3\n", 2,
       "the record does not start with S0-S3 or S5-S9"},
  };
  Decoded decoded;
  DecodeError error;
  // The unaltered text must read first, which shows that each refusal below comes from its own
  // change.
  ASSERT_TRUE(ReadSrec(head + "S1060000010203F3\nS5030001FB\nS9030000FC\n", &decoded, &error))
      << error.what;
  test::ExpectRefusals(ReadSrec, cases);
}

}  // namespace
}  // namespace kestrum::formats
