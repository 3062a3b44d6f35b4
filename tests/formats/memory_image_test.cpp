// Regions of placed data and the table taken out of them: one region, an
// address in a firmware image, and each way a table is not there.
#include "formats/memory_image.h"

#include <gtest/gtest.h>

#include "sample_bytes.h"

namespace kestrum::formats {
namespace {

Decoded Image(const std::vector<std::pair<std::uint64_t, std::size_t>>& regions,
              bool whole = true) {
  MemoryImage image;
  std::string what;
  std::size_t line = 1;
  for (const auto& [address, size] : regions) {
    const Bytes bytes = test::SampleBytes(size);
    EXPECT_TRUE(image.Add(address, bytes.data(), size, line++, &what)) << what;
  }
  Decoded decoded;
  DecodeError error;
  EXPECT_TRUE(FinishImage(image, TableFormat::kIntelHex, whole, 99, &decoded, &error));
  return decoded;
}

TEST(MemoryImageTest, MergesTouchingAndOverlappingRecordsInAnyOrder) {
  MemoryImage image;
  std::string what;
  const std::uint8_t a[] = {1, 2, 3}, b[] = {3, 4}, c[] = {9}, d[] = {0};
  EXPECT_TRUE(image.Add(10, b, 2, 1, &what));  // 10-11
  EXPECT_TRUE(image.Add(20, c, 1, 2, &what));  // a region apart
  EXPECT_TRUE(image.Add(8, a, 3, 3, &what));   // 8-10, 10 the same value
  EXPECT_TRUE(image.Add(12, d, 1, 4, &what));  // reaches on
  EXPECT_FALSE(image.Add(9, c, 1, 5, &what));  // 9 holds 2, not 9
  EXPECT_EQ(what,
            "the data record puts other data at 0x00000009 than a record before it placed there");
  const std::vector<Region> regions = image.Take();
  ASSERT_EQ(regions.size(), 2u);
  EXPECT_EQ(regions[0].address, 8u);
  EXPECT_EQ(regions[0].bytes, (Bytes{1, 2, 3, 4, 0}));
  EXPECT_EQ(regions[0].line, 3u);
  EXPECT_EQ(regions[0].endLine, 4u);
  EXPECT_EQ(regions[1].address, 20u);
}

TEST(MemoryImageTest, TakesTheTableAsAsked) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint64_t, std::size_t>> regions;
    TableRequest request;
    std::uint32_t address;  // where the table taken starts
    std::size_t size;       // its length
  };
  const Case cases[] = {
      {"one region",
       {{0x100, 4096}},
       {std::nullopt, "", {4096, 245760}, std::nullopt},
       0x100,
       4096},
      {"one region of another length",
       {{0, 100}},
       {std::nullopt, "", {4096}, std::nullopt},
       0,
       100},
      {"at a region's start",
       {{0, 64}, {0x1000, 4096}},
       {0x1000, "", {4096, 245760}, std::nullopt},
       0x1000,
       4096},
      {"at the start of a longer region",
       {{0x1000, 0x50000}},
       {0x1000, "", {4096, 245760}, 4096},
       0x1000,
       4096},
      {"inside a longer region",
       {{0, 0x3000}},
       {0x1000, "", {4096, 245760}, std::nullopt},
       0x1000,
       4096},
      {"room for both, the preferred",
       {{0, 0x50000}},
       {0x1000, "", {4096, 245760}, 245760},
       0x1000,
       245760},
  };
  // Each region holds the sample bytes from its start; the table is the last one's.
  const Bytes sample = test::SampleBytes(0x60000);
  for (const Case& c : cases) {
    Decoded decoded = Image(c.regions);
    DecodeError error;
    ASSERT_TRUE(TakeTable(c.request, &decoded, &error)) << c.name << ": " << error.what;
    EXPECT_EQ(decoded.address, c.address) << c.name;
    const auto from =
        sample.begin() + static_cast<std::ptrdiff_t>(c.address - c.regions.back().first);
    EXPECT_EQ(decoded.bytes, Bytes(from, from + static_cast<std::ptrdiff_t>(c.size))) << c.name;
  }
}

// Records in falling address order, and one that repeats bytes across two
// of them, join into one region: its line is the record that placed its first
// byte, its end line the one that placed its last.
TEST(MemoryImageTest, JoinsRecordsInFallingOrder) {
  const Bytes sample = test::SampleBytes(0x1000);
  MemoryImage image;
  std::string what;
  std::size_t line = 1;
  for (std::size_t at = sample.size(); at > 0; at -= 16)
    ASSERT_TRUE(image.Add(0x8000 + at - 16, &sample[at - 16], 16, line++, &what)) << what;
  ASSERT_TRUE(image.Add(0x8008, &sample[8], 16, line, &what)) << what;
  const std::vector<Region> regions = image.Take();
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_EQ(regions[0].address, 0x8000u);
  EXPECT_EQ(regions[0].bytes, sample);
  EXPECT_EQ(regions[0].line, sample.size() / 16);
  EXPECT_EQ(regions[0].endLine, 1u);
  EXPECT_TRUE(image.empty());
}

// Data up to 4 GiB are placed, data past it refused, also from an address
// (an ELF file's is 64-bit) so high that its end wraps around.
TEST(MemoryImageTest, RefusesDataPast4GiB) {
  struct Case {
    const char* name;
    std::uint64_t address;
    bool placed;
  };
  const Case cases[] = {
      {"ending at 4 GiB", kFourGiB - 32, true},
      {"one byte past", kFourGiB - 31, false},
      {"at 4 GiB", kFourGiB, false},
      {"wrapping past the 64-bit end", ~std::uint64_t{0} - 15, false},
  };
  const Bytes data = test::SampleBytes(32);
  for (const Case& c : cases) {
    MemoryImage image;
    std::string what;
    EXPECT_EQ(image.Add(c.address, data.data(), data.size(), 1, &what), c.placed) << c.name;
    EXPECT_EQ(what, c.placed ? "" : "the data record runs past 4 GiB") << c.name;
    EXPECT_EQ(image.empty(), !c.placed) << c.name;
  }
}

TEST(MemoryImageTest, SaysWhyNoTableIsThere) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint64_t, std::size_t>> regions;
    bool whole;
    TableRequest request;
    std::size_t line;
    std::string what;
  };
  const TableRequest none = {std::nullopt, "", {4096, 245760}, std::nullopt};
  const Case cases[] = {
      {"several regions",
       {{0, 16}, {0x100, 4096}},
       true,
       none,
       0,
       "it holds 2 regions, 0x00000000-0x0000000F (16 bytes) and 0x00000100-0x000010FF (4096 "
       "bytes): give --at with the table's address"},
      {"nothing at the address",
       {{0, 16}},
       true,
       {0x20, "", {4096}, std::nullopt},
       0,
       "no data at 0x00000020; it holds 0x00000000-0x0000000F (16 bytes)"},
      {"a gap in the table",
       {{0, 100}, {120, 4000}},
       true,
       {0, "", {4096}, std::nullopt},
       1,
       "the data from 0x00000000 end after 100 bytes, short of a table: a gap or a table cut "
       "short"},
      {"room for both",
       {{0, 0x50000}},
       true,
       {0, "", {4096, 245760}, std::nullopt},
       1,
       "the data from 0x00000000 run on for 327680 bytes, room for a table of 4096 or 245760 "
       "bytes: compare it with a table file of the length meant"},
      {"cut short, no end record",
       {{0, 4000}},
       false,
       none,
       99,
       "the file ends without an end or count record, 4000 bytes from 0x00000000, short of a "
       "table: it may be cut short"},
  };
  for (const Case& c : cases) {
    Decoded decoded = Image(c.regions, c.whole);
    DecodeError error;
    EXPECT_FALSE(TakeTable(c.request, &decoded, &error)) << c.name;
    EXPECT_EQ(error.line, c.line) << c.name;
    EXPECT_EQ(error.what, c.what) << c.name;
  }
}

}  // namespace
}  // namespace kestrum::formats
