// Hex digits, numbered lines and gap-free data for the hex formats.
#include "formats/record_text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace kestrum::formats {

namespace {

// The digit's value, 0 to 15, in either case; -1 for any other character, which ParseHexBytes
// tests for before it joins two digits.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

void AppendHexByte(std::string& out, std::uint8_t byte) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += kDigits[byte >> 4];
  out += kDigits[byte & 0xF];
}

void AppendHexBytes(std::string& out, const std::uint8_t* data, std::size_t size,
                    std::uint8_t* sum) {
  for (std::size_t i = 0; i < size; ++i) {
    AppendHexByte(out, data[i]);
    *sum = static_cast<std::uint8_t>(*sum + data[i]);
  }
}

std::vector<TextLine> SplitLines(const std::string& text) {
  std::vector<TextLine> lines;
  std::size_t at = 0;
  // A line end at the very end of the text starts no further line: "a\n" gives one line, "a\n\nb"
  // gives three, the second of them empty.
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back({lines.size() + 1, std::move(line)});
    at = end + 1;
  }
  return lines;
}

std::vector<TextLine> RecordLines(const std::string& text, std::size_t* count) {
  std::vector<TextLine> lines = SplitLines(text);
  *count = lines.size();
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [](const TextLine& line) { return line.text.empty(); }),
              lines.end());
  return lines;
}

bool ParseHexBytes(const std::string& text, std::size_t from, Bytes* bytes, std::string* what) {
  bytes->clear();
  if ((text.size() - from) % 2 != 0) {
    *what = "an odd number of hex digits";
    return false;
  }
  for (std::size_t i = from; i < text.size(); i += 2) {
    const int high = HexValue(text[i]);
    const int low = HexValue(text[i + 1]);
    if (high < 0 || low < 0) {
      // The first wrong digit of the pair, counted from 1 over the whole text, prefix included:
      // ":1G" read from 1 stops at index 2 and reports column 3. The pairs before it stay in
      // *bytes.
      const std::size_t bad = high < 0 ? i : i + 1;
      char buf[64];
      std::snprintf(buf, sizeof buf, "column %zu is not a hex digit", bad + 1);
      *what = buf;
      return false;
    }
    bytes->push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return true;
}

std::string HexAddress(std::uint64_t address) {
  char buf[24];
  // Eight digits are the least, not the most: 0x8000 gives "0x00008000", while a 64-bit address
  // may take 16, which buf holds with the prefix and the terminator.
  std::snprintf(buf, sizeof buf, "0x%08llX", static_cast<unsigned long long>(address));
  return buf;
}

}  // namespace kestrum::formats
