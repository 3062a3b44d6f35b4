// The byte escapes: which bytes stand as they are, which get a C escape, and
// that the hexadecimal form has two upper-case digits.
#include "base/byte_escape.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

TEST(ByteEscape, EachKindOfByte) {
  const struct {
    std::string bytes;
    const char* escaped;
  } cases[] = {
      {"BM", "BM"},
      {"a\"b\\c", "a\\\"b\\\\c"},
      {"\r\n\t", "\\r\\n\\t"},
      {std::string("\0\x1F\x7F", 3), "\\x00\\x1F\\x7F"},
      {"\x80\xFF", "\\x80\\xFF"},
      {" ~", " ~"},
  };
  for (const auto& c : cases) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(c.bytes.data());
    EXPECT_EQ(EscapeBytes(data, c.bytes.size()), c.escaped) << c.escaped;
  }
  EXPECT_EQ(ByteEscape(0xAB), "\\xAB");
  EXPECT_EQ(EscapeBytes(nullptr, 0), "");
}

}  // namespace
}  // namespace kestrum
