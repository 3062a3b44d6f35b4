// The ELF reader: segments and sections of every layout, the table taken
// from them, and the refusals of files whose tables lie outside them.
#include "formats/elf.h"

#include <gtest/gtest.h>

#include "elf_fixture.h"
#include "formats/detect.h"
#include "formats/memory_image.h"
#include "sample_bytes.h"

namespace kestrum::formats {
namespace {

// The two flags go to MakeElf as they are; the name labels a failure.
struct Layout {
  const char* name;
  bool wide;
  bool big;
};
// The 32-bit little-endian layout must stay first: later tests take kLayouts[0] and patch its file
// at offsets that hold only for that class and byte order.
const Layout kLayouts[] = {{"32-bit little-endian", false, false},
                           {"32-bit big-endian", false, true},
                           {"64-bit little-endian", true, false},
                           {"64-bit big-endian", true, true}};

// Code at the start of flash, the table in its own section further on.
Bytes Firmware(const Layout& layout, const Bytes& table) {
  const Bytes code = test::SampleBytes(64);
  return test::MakeElf(layout.wide, layout.big,
                       {{0x08000000, code}, {0x08040000, table}, {0x20000000, {}}},
                       {{".text", 0x08000000, code},
                        {".kestrum", 0x08040000, table},
                        {".bss", 0x20000000, Bytes(16), 8}});
}

// Sets the accepted sizes itself, so callers leave that field empty. The request is a copy, and
// the detected format is dropped because these tests look only at the outcome, the data and the
// error.
DecodeOutcome Decode(const Bytes& file, TableRequest request, Decoded* decoded,
                     DecodeError* error) {
  request.sizes = {4096, 245760};
  TableFormat format{};
  return DecodeTableFile(file, request, decoded, error, &format);
}

TEST(ElfTest, TakesTheTableFromSegmentsAndSections) {
  const Bytes table = test::SampleBytes(4096);
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    const Bytes file = Firmware(layout, table);
    ASSERT_TRUE(IsElf(file));
    Decoded decoded;
    DecodeError error;
    // With an empty section name ReadElf collects the segments; with a name, as in the refusals
    // below, it looks for that section.
    ASSERT_TRUE(ReadElf(file, "", &decoded, &error)) << error.what;
    ASSERT_EQ(decoded.regions.size(), 2u);  // the empty segment places nothing
    EXPECT_EQ(decoded.regions[0].address, 0x08000000u);
    EXPECT_EQ(decoded.regions[1].address, 0x08040000u);
    EXPECT_EQ(decoded.regions[1].bytes, table);
    EXPECT_EQ(decoded.within, "ELF segments");

    Decoded at;
    ASSERT_EQ(Decode(file, {0x08040000, "", {}, std::nullopt}, &at, &error),
              DecodeOutcome::kDecoded)
        << error.what;
    EXPECT_EQ(at.bytes, table);
    EXPECT_EQ(at.address, 0x08040000u);

    // The section's name stands in for the address: none is requested, and the result must report
    // the section's own.
    Decoded section;
    ASSERT_EQ(Decode(file, {std::nullopt, ".kestrum", {}, std::nullopt}, &section, &error),
              DecodeOutcome::kDecoded)
        << error.what;
    EXPECT_EQ(section.bytes, table);
    EXPECT_EQ(section.address, 0x08040000u);
    EXPECT_EQ(section.within, "ELF section .kestrum");
  }
}

TEST(ElfTest, SaysWhatItHoldsWithoutAnAddress) {
  const Bytes file = Firmware(kLayouts[0], test::SampleBytes(4096));
  Decoded decoded;
  DecodeError error;
  // Neither an address nor a section is given, and the file has two regions, so the decoder must
  // list them rather than choose the one of table size. The ends are inclusive: 0x08000000 + 64 -
  // 1 is 0x0800003F.
  EXPECT_EQ(Decode(file, {}, &decoded, &error), DecodeOutcome::kMalformed);
  EXPECT_EQ(error.line, 0u);
  EXPECT_EQ(error.what,
            "it holds 2 regions, 0x08000000-0x0800003F (64 bytes) and 0x08040000-0x08040FFF (4096 "
            "bytes): give --at with the table's address");
}

// Overwrites bytes in place in a copy, so the length and all other offsets hold and the caller's
// file stays intact. The patch must fit inside the file, as std::copy does not grow it.
Bytes With(Bytes file, std::size_t at, const Bytes& bytes) {
  std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
  return file;
}

// Each file breaks one thing, and the whole message is compared, so a refusal for another reason
// fails too.
TEST(ElfTest, RefusesWhatLiesOutsideTheFile) {
  const Bytes good = Firmware(kLayouts[0], test::SampleBytes(4096));
  struct Case {
    const char* name;
    Bytes file;
    std::string section;
    std::string what;
  };
  // The second segment's offset far past the end; 65535 program headers;
  // a class of its own.
  const Bytes farSegment = With(good, 52 + 32 + 4, {0xFF, 0xFF, 0xFF, 0x7F});
  // Offset 44 is e_phnum. At 32 bytes an entry, 65535 headers need 2097120 bytes, while this file
  // has under 9000.
  const Bytes manyHeaders = With(good, 44, {0xFF, 0xFF});
  const Bytes badClass = With(good, 4, {3});
  // The end checks sit on the boundary: two bytes at 0xFFFFFFFF put only the second past 4 GiB,
  // and two bytes at the highest 64-bit address give an end that wraps to 1, which a plain
  // comparison of the sum would accept. The cut of 8 bytes shortens just the last section header,
  // so that case names a section to have the table read. In the overlap case the first segment
  // puts 2 at 0x101 and the second puts 3 there.
  const Case cases[] = {
      {"cut in the header", Bytes(good.begin(), good.begin() + 40), "",
       "the ELF header is cut short"},
      {"no known class", badClass, "", "the ELF header names no known class or byte order"},
      {"program headers past the end", manyHeaders, "",
       "the ELF program header table lies outside the file"},
      {"a segment past the end", farSegment, "", "ELF segment 1 lies outside the file"},
      {"cut before the section headers", Bytes(good.begin(), good.end() - 8), ".kestrum",
       "the ELF section header table lies outside the file"},
      {"no such section", good, ".logo", "the ELF file has no section .logo"},
      {"a section without bytes", good, ".bss", "ELF section .bss holds no bytes in the file"},
      {"different data at one address",
       test::MakeElf(false, false, {{0x100, {1, 2}}, {0x101, {3}}}, {}), "",
       "ELF segment 1: the data record puts other data at 0x00000101 than a record before it "
       "placed there"},
      {"past 4 GiB", test::MakeElf(true, false, {{0xFFFFFFFF, {1, 2}}}, {}), "",
       "ELF segment 0 at 0xFFFFFFFF passes 4 GiB"},
      {"at a 64-bit address whose end wraps",
       test::MakeElf(true, false, {{~std::uint64_t{0}, {1, 2}}}, {}), "",
       "ELF segment 0 at 0xFFFFFFFFFFFFFFFF passes 4 GiB"},
      {"a section past 4 GiB", test::MakeElf(true, false, {}, {{".logo", 0xFFFFFFFF, {1, 2}}}),
       ".logo", "ELF section .logo at 0xFFFFFFFF passes 4 GiB"},
  };
  for (const Case& c : cases) {
    Decoded decoded;
    DecodeError error;
    EXPECT_FALSE(ReadElf(c.file, c.section, &decoded, &error)) << c.name;
    EXPECT_EQ(error.what, c.what) << c.name;
  }
}

}  // namespace
}  // namespace kestrum::formats
