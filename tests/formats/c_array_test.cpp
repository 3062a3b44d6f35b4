// The C header: its exact shape, identifiers, reading it back and refusals.
#include "formats/c_array.h"

#include <gtest/gtest.h>

#include "refusals.h"
#include "sample_bytes.h"

namespace kestrum::formats {
namespace {

// The CRC is printed as given, not worked out from the array. The read-back test uses this one
// value with four different arrays, so ReadCArray must not compare it with the bytes.
const CArrayHeader kHeader = {"logo", "Kestrum 1.0.0.1", "BMP Table", 0x1234ABCD};

// The sample climbs by 7 from 0. Eighteen values fill one row of 16 and leave two, which pins both
// the row break and the missing comma after the last value.
TEST(CArrayTest, WritesTheHeader) {
  const Bytes bytes = test::SampleBytes(18);
  EXPECT_EQ(WriteCArray(bytes.data(), bytes.size(), kHeader),
            "/* BMP Table, 18 bytes, CRC-32 0x1234ABCD; made by Kestrum 1.0.0.1.\n"
            "   It defines the array: include it in one source file. */\n"
            "#ifndef LOGO_H\n"
            "#define LOGO_H\n"
            "\n"
            "#include <stdint.h>\n"
            "\n"
            "enum { logo_size = 18 };\n"
            "\n"
            "const uint8_t logo[18] = {\n"
            "  0x00, 0x07, 0x0E, 0x15, 0x1C, 0x23, 0x2A, 0x31, 0x38, 0x3F, 0x46, 0x4D, 0x54, "
            "0x5B, 0x62, 0x69,\n"
            "  0x70, 0x77\n"
            "};\n"
            "\n"
            "#endif /* LOGO_H */\n");
}

TEST(CArrayTest, MakesIdentifiersFromFileNames) {
  // A byte that does not fit becomes an underscore, so the two bytes after "caf" give two. Leading
  // underscores go, and if nothing is left, as with "---", the name is "table". A leading digit
  // gets a prefix, a reserved word or the header's own type a suffix.
  const std::pair<const char*, const char*> cases[] = {
      {"logo", "logo"},
      {"my-logo.v2", "my_logo_v2"},
      {"2nd", "table_2nd"},
      {"__x", "x"},
      {"", "table"},
      {"---", "table"},
      {"int", "int_table"},
      {"uint8_t", "uint8_t_table"},
      {"caf\xC3\xA9", "caf__"},
  };
  for (const auto& [stem, name] : cases) {
    EXPECT_EQ(CIdentifierFrom(stem), name) << stem;
    EXPECT_TRUE(IsCIdentifier(CIdentifierFrom(stem))) << stem;
  }
  // The rule is narrower than C's own: "_x" would compile, but is refused here.
  for (const char* bad : {"", "2x", "_x", "a-b", "const", "a b"})
    EXPECT_FALSE(IsCIdentifier(bad)) << bad;
}

TEST(CArrayTest, ReadsBackWhatItWrites) {
  // One byte is a lone short row and 16 is exactly one full row; the other two are the table file
  // lengths.
  for (std::size_t size :
       {std::size_t{1}, std::size_t{16}, std::size_t{4096}, std::size_t{245760}}) {
    const Bytes bytes = test::SampleBytes(size);
    Decoded decoded;
    DecodeError error;
    ASSERT_TRUE(ReadCArray(WriteCArray(bytes.data(), size, kHeader), &decoded, &error))
        << size << ": line " << error.line << ": " << error.what;
    EXPECT_EQ(decoded.format, TableFormat::kCArray);
    EXPECT_EQ(decoded.name, "logo");
    EXPECT_EQ(decoded.bytes, bytes);
  }
}

TEST(CArrayTest, ReadsHandWrittenArrays) {
  // Decimal, hex and leading-zero values may be mixed, and a comma may follow the last one.
  Decoded decoded;
  DecodeError error;
  ASSERT_TRUE(ReadCArray("// t\n#include <stdint.h>\nstatic const uint8_t t[3] = { 1, 0x2, 03, };",
                         &decoded, &error))
      << error.what;
  EXPECT_EQ(decoded.bytes, (Bytes{1, 2, 3}));
}

TEST(CArrayTest, RefusesMalformedArraysAtTheirLine) {
  const test::RefusalCase cases[] = {
      {"fewer values", "/* a\n b */\nconst uint8_t t[3] = {\n 1, 2\n};\n", 5,
       "the array's length says 3 bytes, it lists 2"},
      {"more values", "const uint8_t t[2] = {\n 1, 2,\n 3\n};\n", 3,
       "more values than the array's length 2"},
      {"a value too large", "const uint8_t t[2] = {\n 1,\n 256 };\n", 3,
       "expected a byte value, found '256'"},
      {"no closing brace", "const uint8_t t[2] = {\n 1, 2\n", 3,
       "expected ',' or '}', found the end of the file"},
      {"no array", "int x;\n", 2, "no uint8_t array"},
  };
  test::ExpectRefusals(ReadCArray, cases);
}

}  // namespace
}  // namespace kestrum::formats
