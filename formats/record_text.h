// What the two hex formats share: hex digits, text split into numbered lines,

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/table_format.h"

namespace kestrum::formats {

void AppendHexByte(std::string& out, std::uint8_t byte);
// Each byte's two hex digits, each byte added to *sum (modulo 256), as a
// record's checksum counts them.
void AppendHexBytes(std::string& out, const std::uint8_t* data, std::size_t size,
                    std::uint8_t* sum);

// The line's text without its line end (LF or CRLF), and its number from 1.
struct TextLine {
  std::size_t number;
  std::string text;
};
// Every line of text; a last line without a line end counts too.
std::vector<TextLine> SplitLines(const std::string& text);
// The lines that hold records, empty ones passed over; *count is how many
// lines there are in all.
std::vector<TextLine> RecordLines(const std::string& text, std::size_t* count);

// The bytes spelled by the hex digits of text from position from on; false
// with *what when a character is not a hex digit or the count is odd.
bool ParseHexBytes(const std::string& text, std::size_t from, Bytes* bytes, std::string* what);

// "0x1234ABCD".
std::string HexAddress(std::uint64_t address);

}  // namespace kestrum::formats
