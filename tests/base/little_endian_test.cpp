// The byte-order helpers: little-endian both ways, big-endian loads, and no
// sign spreading from a high byte.
#include "base/little_endian.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(LittleEndian, StoresLowByteFirst) {
  std::uint8_t b[4] = {};
  StoreLE32(b, 0x89ABCDEF);
  EXPECT_EQ(b[0], 0xEF);
  EXPECT_EQ(b[1], 0xCD);
  EXPECT_EQ(b[2], 0xAB);
  EXPECT_EQ(b[3], 0x89);
  StoreLE16(b, 0xFE01);
  EXPECT_EQ(b[0], 0x01);
  EXPECT_EQ(b[1], 0xFE);
  EXPECT_EQ(b[2], 0xAB);  // the store wrote two bytes only
}

TEST(LittleEndian, LoadsWhatWasStored) {
  const std::uint32_t values[] = {0, 1, 0x80, 0x8000, 0x80000000, 0xFFFFFFFF, 0x12345678};
  for (std::uint32_t v : values) {
    std::uint8_t b[4];
    StoreLE32(b, v);
    EXPECT_EQ(LoadLE32(b), v);
    StoreLE16(b, static_cast<std::uint16_t>(v));
    EXPECT_EQ(LoadLE16(b), static_cast<std::uint16_t>(v));
  }
}

// PNG and JPEG headers: the high byte first, and no sign spreading from it.
TEST(BigEndian, LoadsHighByteFirst) {
  const std::uint8_t b[4] = {0x89, 0xAB, 0xCD, 0xEF};
  EXPECT_EQ(LoadBE32(b), 0x89ABCDEFu);
  EXPECT_EQ(LoadBE16(b), 0x89ABu);
  EXPECT_EQ(LoadBE16(b + 2), 0xCDEFu);
}

}  // namespace
}  // namespace kestrum
