// The C header: its exact shape, identifiers, reading it back and refusals.
#include "formats/c_array.h"

#include <gtest/gtest.h>

#include "refusals.h"
#include "sample_bytes.h"

namespace kestrum::formats {
namespace {

// Checks the C header text that WriteCArray makes from a byte array, the reading of such text by
// ReadCArray, and the helpers that make or judge the names, alignments and sections in it. The
// text is compared whole once and by fragments after that; later tests hand it to ReadCArray and
// compare the name and bytes that come back. Names from CIdentifierFrom are passed to
// IsCIdentifier, so the two must agree. The WhyNot functions return an empty string to accept and
// a reason to refuse. kHeader is shared and constant, so a test that needs another alignment or
// section changes a copy.
const CArrayHeader kHeader = {"logo",     "Kestrum 1.0.0.1",  "BMP Table",
                              0x1234ABCD, kDefaultCAlignment, ""};

TEST(CArrayTest, WritesTheHeader) {
  // The sample bytes rise by 7, so the last of 18 is 17 * 7 = 119, or 0x77, and a dropped or
  // swapped value would show in the text.
  const Bytes bytes = test::SampleBytes(18);
  // The whole text is compared, so any change of wording or spacing in the writer has to be made
  // here too. 18 bytes give one full row of 16 values and a row of 2 with no comma after the last.
  // The CRC-32 is the one kHeader gives, and its empty section leaves out the LOGO_SECTION lines
  // that the next test expects.
  EXPECT_EQ(WriteCArray(bytes.data(), bytes.size(), kHeader),
            "/* BMP Table, 18 bytes, CRC-32 0x1234ABCD; made by Kestrum 1.0.0.1.\n"
            "   Include it in one source file to define logo[LOGO_SIZE]. Elsewhere define\n"
            "   LOGO_DECLARATION_ONLY before including it: it then declares logo alone.\n"
            "   Define LOGO_ATTRIBUTE before including it to give the array an attribute or\n"
            "   qualifier of your compiler (PROGMEM, __flash, ...); it is empty otherwise. */\n"
            "#ifndef LOGO_H\n"
            "#define LOGO_H\n"
            "\n"
            "#include <limits.h>\n"
            "#include <stdint.h>\n"
            "\n"
            "#define LOGO_SIZE 18u\n"
            "#if INT_MAX >= 18\n"
            "enum { logo_size = 18 };\n"
            "#endif\n"
            "\n"
            "#ifndef LOGO_ATTRIBUTE\n"
            "#define LOGO_ATTRIBUTE\n"
            "#endif\n"
            "#if defined(__cplusplus) && __cplusplus >= 201103L\n"
            "#define LOGO_ALIGNED alignas(4)\n"
            "#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L\n"
            "#define LOGO_ALIGNED _Alignas(4)\n"
            "#elif defined(__GNUC__)\n"
            "#define LOGO_ALIGNED __attribute__((__aligned__(4)))\n"
            "#else\n"
            "#define LOGO_ALIGNED\n"
            "#endif\n"
            "\n"
            "#ifdef __cplusplus\n"
            "extern \"C\" {\n"
            "#endif\n"
            "\n"
            "LOGO_ALIGNED extern const uint8_t LOGO_ATTRIBUTE logo[18];\n"
            "\n"
            "#ifndef LOGO_DECLARATION_ONLY\n"
            "LOGO_ALIGNED const uint8_t LOGO_ATTRIBUTE logo[18] = {\n"
            "  0x00, 0x07, 0x0E, 0x15, 0x1C, 0x23, 0x2A, 0x31, 0x38, 0x3F, 0x46, 0x4D, 0x54, "
            "0x5B, 0x62, 0x69,\n"
            "  0x70, 0x77\n"
            "};\n"
            "#endif\n"
            "\n"
            "#ifdef __cplusplus\n"
            "}\n"
            "#endif\n"
            "\n"
            "#endif /* LOGO_H */\n");
}

TEST(CArrayTest, PlacesTheArrayAsAsked) {
  const Bytes bytes = test::SampleBytes(4);
  CArrayHeader header = kHeader;
  header.alignment = 512;
  header.section = ".kestrum";
  const std::string text = WriteCArray(bytes.data(), bytes.size(), header);
  // Each fragment is searched for on its own, so their order in the text is not checked. The
  // alignment has to reach all three compiler branches, and the section macro has to stand on both
  // the declaration and the definition.
  for (const char* part :
       {"#define LOGO_ALIGNED alignas(512)\n", "#define LOGO_ALIGNED _Alignas(512)\n",
        "#define LOGO_ALIGNED __attribute__((__aligned__(512)))\n",
        "#if defined(__GNUC__)\n#define LOGO_SECTION __attribute__((__section__(\".kestrum\")))\n"
        "#else\n#define LOGO_SECTION\n#endif\n",
        "LOGO_ALIGNED extern const uint8_t LOGO_ATTRIBUTE logo[4] LOGO_SECTION;\n",
        "LOGO_ALIGNED const uint8_t LOGO_ATTRIBUTE logo[4] LOGO_SECTION = {\n"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
}

// NAME_SIZE is unsigned int where every int holds it, else unsigned long;
// the earlier enumeration constant stands where int holds the size.
TEST(CArrayTest, SizesKeepTheirValueWhereIntHas16Bits) {
  // The cases lie on both sides of the 16-bit limit. With a 16-bit int, 65535 still fits unsigned
  // int, but INT_MAX is 32767, so the #if drops the enumeration constant; 65536 no longer fits
  // unsigned int and takes UL.
  const std::pair<std::size_t, const char*> cases[] = {
      {4096, "4096u"}, {65535, "65535u"}, {65536, "65536UL"}, {245760, "245760UL"}};
  for (const auto& [size, literal] : cases) {
    // Only the size matters here, so the contents are all zero.
    const Bytes bytes(size, 0);
    const std::string n = std::to_string(size);
    const std::string text =
        WriteCArray(bytes.data(), size, {"t", "K", "T", 0, kDefaultCAlignment, ""});
    EXPECT_NE(text.find("#define T_SIZE " + std::string(literal) + "\n"), std::string::npos)
        << size;
    // The fragment runs from #if to #endif, so it also proves that nothing but the enumeration
    // constant depends on the size of int.
    EXPECT_NE(text.find("#if INT_MAX >= " + n + "\nenum { t_size = " + n + " };\n#endif\n"),
              std::string::npos)
        << size;
  }
}

TEST(CArrayTest, MakesIdentifiersFromFileNames) {
  // A run of unusable characters becomes one '_', and leading ones are dropped, so "---" leaves
  // nothing and falls back to "table". A leading digit gets "table_" in front; a name that C, C++
  // or a standard header already uses gets "_table" behind.
  const std::pair<const char*, const char*> cases[] = {
      {"logo", "logo"},
      {"my-logo.v2", "my_logo_v2"},
      {"my--logo", "my_logo"},
      {"2nd", "table_2nd"},
      {"__x", "x"},
      {"", "table"},
      {"---", "table"},
      {"int", "int_table"},
      {"uint8_t", "uint8_t_table"},
      {"sin", "sin_table"},
      {"cos", "cos_table"},
      {"main", "main_table"},
      {"UINT8_MAX", "UINT8_MAX_table"},
      {"SIZE_MAX", "SIZE_MAX_table"},
      {"typeof", "typeof_table"},
      {"index", "index_table"},
  };
  for (const auto& [stem, name] : cases) {
    EXPECT_EQ(CIdentifierFrom(stem), name) << stem;
    EXPECT_TRUE(IsCIdentifier(CIdentifierFrom(stem))) << stem;
  }
}

// A stem that is not plain ASCII keeps what it can and gets '_' and 8 hex
// digits of its hash.
TEST(CArrayTest, MarksNamesMadeFromOtherCharacters) {
  // Some literals are split because a hex escape takes in every hex digit that follows: without
  // the break, the 'd' after \xB3 or the 'b' after \x94 would become part of the escape.
  const std::pair<const char*, std::string> cases[] = {
      {"caf\xC3\xA9", "cafe"},
      {"\xC3\xA9", "e"},
      {"\xC3\x89"
       "t\xC3\xA9",
       "Ete"},
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "Lodz"},
      {"\xE5\x9B\xBE\xE8\xA1\xA8", "table"},
      {"\xC3", "table"},      // a UTF-8 sequence cut short
      {"\xC1\x81", "table"},  // an overlong 'A'
      {"a\xE2\x80\x94"
       "b",
       "a_b"},  // an em dash
  };
  for (const auto& [stem, kept] : cases) {
    const std::string name = CIdentifierFrom(stem);
    // The 9 is '_' and eight digits: "cafe" makes a name of 13 characters. The test stops here on
    // a wrong length, since the checks below count positions from kept.size().
    ASSERT_EQ(name.size(), kept.size() + 9) << stem << " " << name;
    EXPECT_EQ(name.substr(0, kept.size() + 1), kept + "_") << stem;
    // The search starts just behind the '_' and finds nothing only if the rest is all lowercase
    // hex digits.
    EXPECT_EQ(name.find_first_not_of("0123456789abcdef", kept.size() + 1), std::string::npos)
        << name;
    EXPECT_TRUE(IsCIdentifier(name)) << stem;
  }
}

TEST(CArrayTest, DifferentNonAsciiStemsKeepDifferentNames) {
  // The fourth and fifth stems hold the same two characters in opposite order, so a hash that
  // ignored order, such as a sum, would give both the same digits. The plain "e" guards against a
  // clash with an accented letter reduced to it.
  const char* const stems[] = {
      "\xC3\xA9",    "\xC3\xA8", "e", "\xE5\x9B\xBE\xE8\xA1\xA8", "\xE8\xA1\xA8\xE5\x9B\xBE",
      "\xE5\x9B\xBE"};
  // The comparison of a and b is between pointers, so a stem is skipped only against itself, and
  // each pair is tried both ways round.
  for (const char* a : stems)
    for (const char* b : stems)
      if (a != b) {
        EXPECT_NE(CIdentifierFrom(a), CIdentifierFrom(b)) << a << " " << b;
      }
}

TEST(CArrayTest, SaysWhyANameIsRefused) {
  // The reason depends on which rule answers first. SIZE_MAX and UINT8_MAX end in _MAX as INT_MAX
  // does, yet must be reported under <stdint.h>, so that test has to come before the <limits.h>
  // form. The accepted names at the end are near misses: a rule that matched only the start of
  // INT8_MAXIMUM, or let lowercase letters into the _MAX form, would refuse them wrongly.
  const std::pair<const char*, const char*> cases[] = {
      {"", "is no C identifier: a letter, then letters, digits and '_'"},
      {"2x", "is no C identifier: a letter, then letters, digits and '_'"},
      {"a-b", "is no C identifier: a letter, then letters, digits and '_'"},
      {"_x", "is reserved to the compiler and its library: it starts with '_' or holds '__'"},
      {"a__b", "is reserved to the compiler and its library: it starts with '_' or holds '__'"},
      {"const", "is a C or C++ keyword"},
      {"typeof", "is a C or C++ keyword"},
      {"constexpr", "is a C or C++ keyword"},
      {"main", "is the program's entry point"},
      {"sin", "is a name <math.h> declares or defines"},
      {"y0", "is a name <math.h> declares or defines"},
      {"M_PI", "is a name <math.h> declares or defines"},
      {"div", "is a name <stdlib.h> declares or defines"},
      {"index", "is a name <string.h> declares or defines"},
      {"stdout", "is a name <stdio.h> declares or defines"},
      {"offsetof", "is a name <stddef.h> declares or defines"},
      {"UINT8_MAX", "is a name <stdint.h> declares or defines"},
      {"SIZE_MAX", "is a name <stdint.h> declares or defines"},
      {"INT_LEAST16_MIN", "is a name <stdint.h> declares or defines"},
      {"UINT64_C", "is a name <stdint.h> declares or defines"},
      {"uint_fast32_t", "is a name <stdint.h> declares or defines"},
      {"INTPTR_WIDTH", "is a name <stdint.h> declares or defines"},
      {"INT_MAX", "is of the form of <limits.h>'s macros"},
      {"PATH_MAX", "is of the form of <limits.h>'s macros"},
      {"CHAR_BIT", "is of the form of <limits.h>'s macros"},
      {"logo", ""},
      {"sine", ""},
      {"UINT8", ""},
      {"int8", ""},
      {"integer", ""},
      {"INT8_MAXIMUM", ""},
      {"Table_MAX", ""},
  };
  for (const auto& [name, why] : cases) EXPECT_EQ(WhyNotCName(name), why) << name;
}

TEST(CArrayTest, TakesAlignmentsAndSectionsItCanWrite) {
  // A value of 0 marks a text that must be refused. Accepted are powers of two in plain decimal up
  // to 268435456, which is 2 to the 28th; the next power, 536870912, is refused, as are a leading
  // zero, a sign, a hex prefix and a suffix.
  const std::pair<const char*, std::uint32_t> alignments[] = {
      {"1", 1}, {"2", 2},  {"4", 4},         {"512", 512},      {"268435456", 268435456},
      {"0", 0}, {"3", 0},  {"04", 0},        {"-4", 0},         {"0x10", 0},
      {"", 0},  {"4k", 0}, {"536870912", 0}, {"99999999999", 0}};
  for (const auto& [text, value] : alignments) {
    std::uint32_t alignment = 0;
    EXPECT_EQ(WhyNotCAlignment(text, &alignment).empty(), value != 0) << text;
    // The stored alignment is compared only for accepted texts; what a refusal leaves in it is not
    // laid down here.
    if (value != 0) {
      EXPECT_EQ(alignment, value) << text;
    }
  }
  for (const char* good : {".kestrum", ".rodata.logo", "flash_data", "$tbl"})
    EXPECT_EQ(WhyNotCSection(good), "") << good;
  // The section name is written inside a quoted string in the attribute, where a quote or a
  // backslash would alter the literal. The last case is made of allowed letters alone, so its
  // length of 129 is what gets it refused.
  for (const std::string& bad :
       std::vector<std::string>{"", ".a b", ".a\"b", ".a\\b", ".a,b", std::string(129, 'a')})
    EXPECT_NE(WhyNotCSection(bad), "") << bad;
}

TEST(CArrayTest, ReadsBackWhatItWrites) {
  // The sizes give a row with a single value, exactly one full row, and many rows. All four carry
  // the same CRC-32 from kHeader, so a reader that compared it with the bytes would fail here.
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

TEST(CArrayTest, ReadsPastDeclarationsAndAttributes) {
  const Bytes bytes = test::SampleBytes(40);
  CArrayHeader header = kHeader;
  header.section = ".kestrum";
  Decoded decoded;
  DecodeError error;
  ASSERT_TRUE(ReadCArray(WriteCArray(bytes.data(), bytes.size(), header), &decoded, &error))
      << error.line << ": " << error.what;
  EXPECT_EQ(decoded.name, "logo");
  EXPECT_EQ(decoded.bytes, bytes);
  // The declaration ends in ';' and must be passed over for the definition behind it, with unknown
  // words allowed before the name and after the length. decoded still holds "logo" and 40 bytes
  // from the first read, so this also shows that a new read replaces the old result.
  ASSERT_TRUE(ReadCArray("extern const uint8_t a[2];\nconst uint8_t PROGMEM b[2] ATTR = {1, 2};",
                         &decoded, &error))
      << error.what;
  EXPECT_EQ(decoded.name, "b");
  // The parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(decoded.bytes, (Bytes{1, 2}));
}

TEST(CArrayTest, ReadsHandWrittenArrays) {
  Decoded decoded;
  DecodeError error;
  // Decimal, hex and a leading zero are mixed, with a comma after the last value. 03 is 3 in octal
  // and in decimal alike, so this does not settle which base is used.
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
      {"declarations only", "extern const uint8_t t[2];\n", 2, "no uint8_t array"},
      {"no '=' nor ';'", "const uint8_t t[2]\n{ 1, 2 };\n", 2,
       "expected '=' or ';' after the array's length, found '{'"},
  };
  test::ExpectRefusals(ReadCArray, cases);
}

}  // namespace
}  // namespace kestrum::formats
