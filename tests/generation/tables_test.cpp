// Table 0 and Table 1: telling samples, checksums, symmetry, and the help
// block rules.
#include "generation/tables.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "base/little_endian.h"
#include "tests/support/test_support.h"

namespace kestrum {
namespace {

using test::Crc32;

// Every byte starts as 0xFF, so the tests can recognise a byte that no table function has written.
TableImage FreshImage() {
  TableImage image;
  image.fill(kFreshImageByte);
  return image;
}

// Samples are four bytes, low byte first, and signed. F0 FF FF FF at sample 474 is therefore -16,
// the mirror of 10 00 00 00 at sample 473.
std::int32_t Table0Sample(const TableImage& image, std::size_t k) {
  return static_cast<std::int32_t>(LoadLE32(&image[4 * k]));
}

// Samples are two bytes, low byte first, and unsigned: FF 3F at sample 0 is 0x3FFF, or 16383.
std::uint16_t Table1Sample(const TableImage& image, std::size_t k) {
  return LoadLE16(&image[2 * k]);
}

TEST(Table0, TellingSamplesInFileOrder) {
  struct Case {
    std::size_t k;
    std::uint8_t bytes[4];
  };
  // The rows come in mirrored pairs, k and 947 - k. Sample 1 is 0x21 = 33 and sample 946 is -33;
  // sample 262 is 4929 and sample 685 is -4929.
  const Case cases[] = {
      {0, {0x00, 0x00, 0x00, 0x00}},   {1, {0x21, 0x00, 0x00, 0x00}},
      {2, {0x42, 0x00, 0x00, 0x00}},   {79, {0xC6, 0x09, 0x00, 0x00}},
      {201, {0xFC, 0x12, 0x00, 0x00}}, {236, {0x87, 0x13, 0x00, 0x00}},
      {237, {0x87, 0x13, 0x00, 0x00}}, {262, {0x41, 0x13, 0x00, 0x00}},
      {405, {0x93, 0x08, 0x00, 0x00}}, {473, {0x10, 0x00, 0x00, 0x00}},
      {474, {0xF0, 0xFF, 0xFF, 0xFF}}, {542, {0x6D, 0xF7, 0xFF, 0xFF}},
      {685, {0xBF, 0xEC, 0xFF, 0xFF}}, {710, {0x79, 0xEC, 0xFF, 0xFF}},
      {946, {0xDF, 0xFF, 0xFF, 0xFF}},
  };
  TableImage image = FreshImage();
  MakeTable0(image);
  // Single bytes are compared, not decoded numbers, so a change of byte order in the image shows
  // up directly.
  for (const Case& c : cases) {
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(image[4 * c.k + i], c.bytes[i]) << "sample " << c.k << " byte " << i;
  }
}

TEST(Table0, ChecksumSymmetryAndRange) {
  TableImage image = FreshImage();
  MakeTable0(image);
  EXPECT_EQ(Crc32(image.data(), kTable0End), 0xA0C04B74u);
  EXPECT_EQ(Table0Sample(image, 0), 0);
  long long sum = 0;
  // Sample 0 is zero and every other sample cancels against its mirror, so any bias in the
  // rounding of one half would show in this sum.
  for (std::size_t k = 0; k < kTable0Samples; ++k) sum += Table0Sample(image, k);
  EXPECT_EQ(sum, 0);
  for (std::size_t k = 1; k < kTable0Samples; ++k)
    EXPECT_EQ(Table0Sample(image, kTable0Samples - k), -Table0Sample(image, k)) << k;
  // The top is flat for six samples, 234 to 239. Their mirrors are 947 - 239 = 708 to 947 - 234 =
  // 713, and sample 233 is the last one before the top.
  for (std::size_t k = 234; k <= 239; ++k) EXPECT_EQ(Table0Sample(image, k), 4999);
  for (std::size_t k = 708; k <= 713; ++k) EXPECT_EQ(Table0Sample(image, k), -4999);
  EXPECT_EQ(Table0Sample(image, 233), 4998);
  // Nothing after the samples is touched.
  for (std::size_t i = kTable0End; i < kTableImageSize; ++i) ASSERT_EQ(image[i], 0xFF) << i;
}

TEST(Table1, TellingSamplesChecksumAndSymmetry) {
  // The values fit 16383 times the absolute cosine of pi * k / 64 with the fraction cut off.
  // Sample 31 works out at about 803.9 and is stored as 803, so rounding to the nearest would
  // change the table.
  const std::pair<std::size_t, std::uint16_t> telling[] = {
      {0, 16383}, {1, 16363}, {2, 16304}, {5, 15892},  {15, 12139}, {16, 11584},
      {31, 803},  {32, 0},    {33, 803},  {48, 11584}, {49, 12139}, {63, 16363},
  };
  TableImage image = FreshImage();
  MakeTable1(image, "", "");
  for (const auto& [k, value] : telling) EXPECT_EQ(Table1Sample(image, k), value) << k;
  EXPECT_EQ(image[0], 0xFF);
  EXPECT_EQ(image[1], 0x3F);
  EXPECT_EQ(Crc32(image.data(), kTable1End), 0xFF81720Cu);
  long sum = 0;
  for (std::size_t k = 0; k < kTable1Samples; ++k) sum += Table1Sample(image, k);
  EXPECT_EQ(sum, 667339);
  // The mirror lies at sample 32, which is zero: k and 64 - k are equal and, unlike in Table 0,
  // have the same sign. Sample 0 has no partner.
  for (std::size_t k = 1; k < kTable1Samples; ++k)
    EXPECT_EQ(Table1Sample(image, 64 - k), Table1Sample(image, k)) << k;
  // Empty help texts leave everything after the samples alone.
  for (std::size_t i = kTable1End; i < kTableImageSize; ++i) ASSERT_EQ(image[i], 0xFF) << i;
}

TEST(Table1, DefaultHelpTextsGiveTheKnownFile) {
  TableImage image = FreshImage();
  MakeTable1(image, "Enter Help 0 Text Here", "Enter Help 1 Text Here");
  // Each text is 22 characters long, so the zero bytes fall at 3072 + 22 = 3094 and 3584 + 22 =
  // 3606.
  EXPECT_EQ(std::string(image.begin() + 3072, image.begin() + 3094), "Enter Help 0 Text Here");
  EXPECT_EQ(std::string(image.begin() + 3584, image.begin() + 3606), "Enter Help 1 Text Here");
  EXPECT_EQ(image[3094], 0);
  EXPECT_EQ(image[3606], 0);
  EXPECT_EQ(Crc32(image.data(), image.size()), 0xABBE5648u);
}

// Help block rules, one text length at a time, on a fresh image.
struct HelpCase {
  // The name becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  std::size_t help0Length;
  std::size_t help1Length;
};

class HelpBlocks : public ::testing::TestWithParam<HelpCase> {};

// The expected bytes are worked out here by a second, plain statement of the copy rules,
// independent of the constants for the block starts.
TEST_P(HelpBlocks, CopyRules) {
  const HelpCase& c = GetParam();
  const std::string help0(c.help0Length, 'a');
  const std::string help1(c.help1Length, 'b');
  TableImage image = FreshImage();
  MakeTable1(image, help0, help1);

  std::vector<std::uint8_t> expected(kTableImageSize, 0xFF);
  // An empty text writes nothing. Others are cut at 512 bytes and get a zero byte after them
  // wherever the image still has room: 3072 + 512 = 3584 has it, 3584 + 512 = 4096 does not.
  auto copy = [&](std::size_t start, const std::string& text) {
    if (text.empty()) return;
    const std::size_t m = std::min<std::size_t>(text.size(), 512);
    for (std::size_t i = 0; i < m; ++i) expected[start + i] = static_cast<std::uint8_t>(text[i]);
    if (start + m < kTableImageSize) expected[start + m] = 0;
  };
  // The order matters. A full help text 0 puts its zero byte on the first byte of block 1, and
  // help text 1 then overwrites it unless it is empty.
  copy(3072, help0);
  copy(3584, help1);
  for (std::size_t i = kTable1End; i < kTableImageSize; ++i)
    ASSERT_EQ(image[i], expected[i]) << c.name << " at byte " << i;
}

// The lengths lie just below, at and above the 512-byte block, each with an empty or a filled
// neighbour, since the zero byte of block 0 can reach into block 1.
INSTANTIATE_TEST_SUITE_P(
    Lengths, HelpBlocks,
    ::testing::Values(HelpCase{"empty", 0, 0}, HelpCase{"two", 2, 2}, HelpCase{"h0_511", 511, 0},
                      HelpCase{"h0_512_h1_empty", 512, 0}, HelpCase{"h0_512_h1_two", 512, 2},
                      HelpCase{"h0_600", 600, 5}, HelpCase{"h1_511", 0, 511},
                      HelpCase{"h1_512", 0, 512}, HelpCase{"h1_9000", 3, 9000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpBlockEdges, NamedBytesOfTheSpecialLengths) {
  TableImage image = FreshImage();
  MakeTable1(image, std::string(511, 'x'), "");
  EXPECT_EQ(image[3582], 'x');
  EXPECT_EQ(image[3583], 0);
  EXPECT_EQ(image[3584], 0xFF);

  image = FreshImage();
  MakeTable1(image, std::string(512, 'x'), "");
  EXPECT_EQ(image[3583], 'x');
  EXPECT_EQ(image[3584], 0);  // the zero byte lands in block 1

  // The 700 characters are cut at 512, and the zero byte that follows them at 3584 is then
  // replaced by the Q of help text 1.
  image = FreshImage();
  MakeTable1(image, std::string(700, 'x'), "Q");
  EXPECT_EQ(image[3584], 'Q');
  EXPECT_EQ(image[3585], 0);

  image = FreshImage();
  MakeTable1(image, "", std::string(512, 'y'));
  EXPECT_EQ(image[4095], 'y');  // no room for a zero byte, and none is written
  EXPECT_EQ(image[3583], 0xFF);
}

TEST(HelpBlockEdges, ShorterTextLeavesTheEarlierTail) {
  TableImage image = FreshImage();
  CopyHelpBlock(image, kHelpBlock0Start, "Hello");
  CopyHelpBlock(image, kHelpBlock0Start, "Hi");
  // "Hello" and its zero byte are overwritten only as far as "Hi" and its own zero byte reach. The
  // second l, the o and the first zero byte remain, and the next byte was never written.
  const std::uint8_t expected[] = {0x48, 0x69, 0x00, 0x6C, 0x6F, 0x00, 0xFF};
  for (std::size_t i = 0; i < sizeof expected; ++i)
    EXPECT_EQ(image[kHelpBlock0Start + i], expected[i]) << i;
}

TEST(HelpBlockEdges, TextBytesAreCopiedUnchanged) {
  TableImage image = FreshImage();
  // The line break must not be translated, and the bytes above 0x7F must not be changed by a
  // signed char on the way into the image.
  const std::string text = "a\r\nb\x80\xFF";
  MakeTable1(image, text, "");
  EXPECT_EQ(std::string(image.begin() + 3072, image.begin() + 3072 + text.size()), text);
  EXPECT_EQ(image[3072 + text.size()], 0);
}

// Leftovers between generations on one image.
TEST(Leftovers, Table0ThenTable1KeepsTable0Middle) {
  // A copy of the image with Table 0 alone serves as the reference for every byte that Table 1
  // should leave in place.
  TableImage table0Only = FreshImage();
  MakeTable0(table0Only);
  TableImage image = table0Only;
  MakeTable1(image, "AB", "CD");
  for (std::size_t i = kTable1End; i < kHelpBlock0Start; ++i) ASSERT_EQ(image[i], table0Only[i]);
  // "AB" takes bytes 3072 and 3073 and its zero byte 3074. From 3075 on, Table 0's samples show
  // through again, and the same holds for "CD" in block 1.
  EXPECT_EQ(image[3074], 0);
  for (std::size_t i = 3075; i < kHelpBlock1Start; ++i) ASSERT_EQ(image[i], table0Only[i]) << i;
  EXPECT_EQ(image[3586], 0);
  for (std::size_t i = 3587; i < kTable0End; ++i) ASSERT_EQ(image[i], table0Only[i]) << i;
  for (std::size_t i = kTable0End; i < kTableImageSize; ++i) ASSERT_EQ(image[i], 0xFF) << i;
}

TEST(Leftovers, Table1ThenTable0KeepsHelpBlock1Tail) {
  TableImage image = FreshImage();
  // A full block 1 covers bytes 3584 to 4095. Table 0 ends at 3788, so the last 308 bytes keep
  // their z.
  const std::string help1(512, 'z');
  MakeTable1(image, "x", help1);
  TableImage afterTable1 = image;
  MakeTable0(image);
  for (std::size_t i = kTable0End; i < kTableImageSize; ++i) {
    ASSERT_EQ(image[i], afterTable1[i]) << i;
    ASSERT_EQ(image[i], 'z') << i;
  }
  TableImage table0 = FreshImage();
  MakeTable0(table0);
  // Below its end Table 0 overwrites everything, so the samples do not depend on what the image
  // held before.
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + kTable0End, table0.begin()));
}

}  // namespace
}  // namespace kestrum
