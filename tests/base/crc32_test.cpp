// The CRC-32 against zlib's (test_support's, an independent build of the
// same checksum) on the lengths and starts where a carry-less multiply
// version and its byte-at-a-time edges could part: nothing, single bytes,
// odd lengths around the 16- and 64-byte blocks, a BMP Table, unaligned
// starts; and the check value every CRC-32 shares.
#include "base/crc32.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/test_support.h"

namespace kestrum {
namespace {

TEST(Crc32, CheckValueOfTheDigits) {
  const char* digits = "123456789";
  EXPECT_EQ(Crc32(reinterpret_cast<const std::uint8_t*>(digits), std::strlen(digits)), 0xCBF43926u);
}

TEST(Crc32, NothingIsZero) {
  const std::uint8_t byte = 0xAB;
  EXPECT_EQ(Crc32(&byte, 0), 0u);
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(Crc32, SameAsZlibAtEveryLengthAndStart) {
  const std::size_t sizes[] = {1,    2,    3,    7,     15,     16,     17,     31,     32,  33,
                               63,   64,   65,   127,   128,    129,    255,    256,    257, 1023,
                               4095, 4096, 4097, 65535, 245759, 245760, 245761, 1 << 20};
  const std::size_t starts[] = {0, 1, 2, 3, 7, 8, 15};
  const test::Bytes bytes = test::Pattern((1 << 20) + 16);
  for (std::size_t size : sizes) {
    for (std::size_t start : starts) {
      SCOPED_TRACE("size " + std::to_string(size) + " from byte " + std::to_string(start));
      EXPECT_EQ(Crc32(&bytes[start], size), test::Crc32(&bytes[start], size));
    }
  }
}

}  // namespace
}  // namespace kestrum
