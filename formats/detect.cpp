// Telling the formats apart by what a file holds, never by its name.
#include "formats/detect.h"

#include <algorithm>
#include <cctype>

#include "formats/c_array.h"
#include "formats/intel_hex.h"
#include "formats/srec.h"

namespace kestrum::formats {

namespace {

// Text as all three text formats write it: printable ASCII, tabs and line ends.
bool IsPlainText(const Bytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) {
    return (b >= 0x20 && b < 0x7F) || b == '\n' || b == '\r' || b == '\t';
  });
}

}  // namespace

DecodeOutcome DecodeTableFile(const Bytes& bytes, const std::vector<std::size_t>& tableSizes,
                              Decoded* decoded, DecodeError* error, TableFormat* format) {
  // Length is tested first, so raw table bytes that happen to read as text still count as binary.
  if (std::find(tableSizes.begin(), tableSizes.end(), bytes.size()) != tableSizes.end()) {
    *format = TableFormat::kBinary;
    decoded->format = TableFormat::kBinary;
    decoded->bytes = bytes;
    decoded->address = 0;
    decoded->name.clear();
    return DecodeOutcome::kDecoded;
  }
  // One byte outside the text range, such as the 0xEF that opens a UTF-8 byte order mark, ends the
  // attempt here. Empty input passes, as all_of holds for no elements, and is turned away by the
  // search for a first character below.
  if (!IsPlainText(bytes)) return DecodeOutcome::kNotATable;
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return DecodeOutcome::kNotATable;
  bool read = false;
  // The two record marks are tried before "uint8_t", because that search matches anywhere in the
  // text. The readers get the whole text, leading blanks included, so their line numbers match the
  // file.
  if (text[first] == ':') {
    *format = TableFormat::kIntelHex;
    read = ReadIntelHex(text, decoded, error);
  } else if (text[first] == 'S' && first + 1 < text.size() &&
             std::isdigit(static_cast<unsigned char>(text[first + 1]))) {
    *format = TableFormat::kSrec;
    read = ReadSrec(text, decoded, error);
  } else if (text.find("uint8_t") != std::string::npos) {
    *format = TableFormat::kCArray;
    read = ReadCArray(text, decoded, error);
  } else {
    return DecodeOutcome::kNotATable;
  }
  return read ? DecodeOutcome::kDecoded : DecodeOutcome::kMalformed;
}

}  // namespace kestrum::formats
