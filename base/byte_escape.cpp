// C-style escapes of bytes, for messages and the info command's output.
#include "base/byte_escape.h"

#include <cstdio>

namespace kestrum {

std::string ByteEscape(std::uint8_t byte) {
  switch (byte) {
    case '\r':
      return "\\r";
    case '\n':
      return "\\n";
    case '\t':
      return "\\t";
    default:
      char buf[8];
      // The width of two pads with a zero, so byte 7 gives \x07; four characters and the
      // terminator fit in buf.
      std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(byte));
      return buf;
  }
}

// A size of 0 gives an empty string without reading data.
std::string EscapeBytes(const std::uint8_t* data, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint8_t b = data[i];
    // Both are printable ASCII, so this test must come before the range test, which would pass
    // them unescaped.
    if (b == '\\' || b == '"')
      out += {'\\', static_cast<char>(b)};
    else if (b >= 0x20 && b < 0x7F)
      out += static_cast<char>(b);
    else
      out += ByteEscape(b);
  }
  return out;
}

}  // namespace kestrum
