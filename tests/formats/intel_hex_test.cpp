// Intel HEX: the records written, read back, and refused with their line.
#include "formats/intel_hex.h"

#include <gtest/gtest.h>

#include "formats/record_text.h"
#include "refusals.h"
#include "sample_bytes.h"

namespace kestrum::formats {
namespace {

TEST(IntelHexTest, WritesRecordsByHand) {
  // A checksum brings the sum of its record's bytes to a multiple of 256. At address 0 the sum is
  // 3 + 1 + 2 + 3 = 9, and 0x100 - 9 = 0xF7. At 0xFFFF only one byte fits below the boundary, so
  // the other two go into a new record at offset 0.
  const std::uint8_t three[] = {1, 2, 3};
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
  // 4096 bytes make 256 records of 16, and the end record is the 257th line. Data at address 0
  // need no address record, and the final newline does not count as another line.
  ASSERT_EQ(lines.size(), 257u);
  for (std::size_t i = 0; i < 256; ++i) EXPECT_EQ(lines[i].text.substr(0, 3), ":10") << i;
  EXPECT_EQ(lines[256].text, ":00000001FF");
}

TEST(IntelHexTest, ReadsBackWhatItWrites) {
  for (std::size_t size : {std::size_t{4096}, std::size_t{245760}})
    for (std::uint32_t address : {0u, 0x8000u, 0xFFF9u, 0x1000000u, 0xFFFFFFFFu - 245759u}) {
      const Bytes bytes = test::SampleBytes(size);
      Decoded decoded;
      DecodeError error;
      ASSERT_TRUE(ReadIntelHex(WriteIntelHex(bytes.data(), size, address), &decoded, &error))
          << size << " at " << address << ": line " << error.line << ": " << error.what;
      EXPECT_EQ(decoded.format, TableFormat::kIntelHex);
      EXPECT_EQ(decoded.address, address);
      EXPECT_EQ(decoded.bytes, bytes) << size << " at " << address;
    }
}

TEST(IntelHexTest, RefusesMalformedFilesAtTheirLine) {
  // The second record starts at 3, just where the first one's three bytes end. Most cases below
  // change one thing in this text.
  const std::string good = ":03000000010203F7\n:03000300040506EB\n:00000001FF\n";
  // The gap, overlap, 64 KiB and after-the-end records carry correct checksums, so only their
  // place can be at fault. The overrunning record's checksum is wrong as well, yet its count is
  // what gets reported. Columns are counted from 1 with the colon included, which puts the G at
  // 12. A missing end record is reported on the line after the last.
  const test::RefusalCase cases[] = {
      {"bad checksum", ":03000000010203F7\n:03000300040506EC\n:00000001FF\n", 2, "bad checksum"},
      {"a record that overruns its line", ":03000000010203F7\n:05000300040506E6\n:00000001FF\n", 2,
       "the record's count says 5 data bytes, it holds 3"},
      {"an address gap", ":03000000010203F7\n:03000400040506EA\n:00000001FF\n", 2,
       "a gap: the data record starts at 0x00000004, the data before end at 0x00000003"},
      {"an overlap", ":03000000010203F7\n:03000200040506EC\n:00000001FF\n", 2,
       "an overlap: the data record starts at 0x00000002, the data before end at 0x00000003"},
      {"past its 64 KiB", ":02FFFF000102FD\n:00000001FF\n", 1,
       "the data record runs past the end of its 64 KiB"},
      {"no end record", ":03000000010203F7\n", 2, "no end-of-file record"},
      {"after the end", good + ":03000600070809DF\n", 4, "a record after the end-of-file record"},
      {"not a record", ":03000000010203F7\n03000300040506E8\n:00000001FF\n", 2,
       "the record does not start with ':'"},
      {"not hex", ":03000000010203F7\n:0300030004G506EB\n:00000001FF\n", 2,
       "column 12 is not a hex digit"},
  };
  Decoded decoded;
  DecodeError error;
  // The unchanged text must be accepted first; otherwise the refusals could come from something
  // the cases share.
  ASSERT_TRUE(ReadIntelHex(good, &decoded, &error));
  EXPECT_EQ(decoded.bytes, (Bytes{1, 2, 3, 4, 5, 6}));
  test::ExpectRefusals(ReadIntelHex, cases);
}

TEST(IntelHexTest, TakesCrlfAndSegmentAddresses) {
  // A segment address counts in units of 16 bytes, so 0x1000 * 16 = 0x10000, whereas a linear
  // address record gives the upper 16 bits. The carriage returns must be dropped before the digits
  // are counted.
  Decoded decoded;
  DecodeError error;
  // An extended segment address of 0x1000 puts the data at 0x10000.
  ASSERT_TRUE(
      ReadIntelHex(":020000021000EC\r\n:03000000010203F7\r\n:00000001FF\r\n", &decoded, &error))
      << error.what;
  EXPECT_EQ(decoded.address, 0x10000u);
  EXPECT_EQ(decoded.bytes, (Bytes{1, 2, 3}));
}

}  // namespace
}  // namespace kestrum::formats
