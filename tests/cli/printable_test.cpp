// What the CLI's messages make of the bytes in a name: control characters and
// broken UTF-8 escaped, every printable character kept.
#include "cli/printable.h"

#include <gtest/gtest.h>

namespace kestrum::cli {
namespace {

// Each row pairs raw bytes with the exact text expected. Bytes that decode as UTF-8 can still be
// escaped: U+202E is well formed, yet its three bytes come out as \xE2\x80\xAE.
TEST(PrintableTextTest, EscapesOnlyWhatATerminalWouldObey) {
  const struct {
    const char* name;
    // A std::string, so that a NUL can sit inside: that row passes length 4 for a, NUL, b and DEL.
    // A literal's \x escape takes every hex digit after it, hence the split before "2J".
    std::string text;
    // Escapes go byte by byte with two uppercase hex digits, except \r, \n and \t; a backslash
    // already in the name is not doubled.
    std::string shown;
  } cases[] = {
      {"plain ASCII, backslash and quote included", "C:\\dir\\\"x\".bin", "C:\\dir\\\"x\".bin"},
      {"an escape sequence and a bell", "x\x1b]0;t\a.bin", "x\\x1B]0;t\\x07.bin"},
      {"line ends and tab", "a\r\nb\tc", "a\\r\\nb\\tc"},
      {"NUL and DEL", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
      {"UTF-8 letters stay", "\xE5\x9B\xBE-\xC3\xA9.bmp", "\xE5\x9B\xBE-\xC3\xA9.bmp"},
      {"a four-byte character stays", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"a C1 control in UTF-8 (U+009B, CSI)",
       "a\xC2\x9B"
       "2J",
       "a\\xC2\\x9B2J"},
      {"a right-to-left override (U+202E)", "a\xE2\x80\xAEgnp.exe", "a\\xE2\\x80\\xAEgnp.exe"},
      {"a line separator (U+2028)", "a\xE2\x80\xA8z", "a\\xE2\\x80\\xA8z"},
      {"a lone continuation byte", "a\x80z", "a\\x80z"},
      {"a cut sequence at the end", "a\xE5\x9B", "a\\xE5\\x9B"},
      {"an overlong slash", "a\xC0\xAFz", "a\\xC0\\xAFz"},
      {"a UTF-16 surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"Latin-1 bytes", "caf\xE9", "caf\\xE9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrintableText(c.text), c.shown);
  }
}

}  // namespace
}  // namespace kestrum::cli
