// Telling the formats apart by what a file holds, never by its name.
#include "formats/detect.h"

#include <algorithm>
#include <utility>

#include "formats/elf.h"

namespace kestrum::formats {

namespace {

// Text as all three text formats write it: printable ASCII, tabs and line ends.
bool IsPlainText(const Bytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) {
    return (b >= 0x20 && b < 0x7F) || b == '\n' || b == '\r' || b == '\t';
  });
}

bool IsBinary(const Bytes& bytes, const std::vector<std::size_t>& tableSizes) {
  return std::find(tableSizes.begin(), tableSizes.end(), bytes.size()) != tableSizes.end();
}

// *decoded, its bytes in place, as a binary table file.
DecodeOutcome Binary(Decoded* decoded, TableFormat* format) {
  *format = TableFormat::kBinary;
  decoded->format = TableFormat::kBinary;
  decoded->address = 0;
  decoded->name.clear();
  decoded->within.clear();
  return DecodeOutcome::kDecoded;
}

// Whether bytes are read as a binary table file: of a table's length,
// whatever their first bytes, unless the caller asks for a place in an ELF
// file.
bool ReadAsBinary(const Bytes& bytes, const TableRequest& request) {
  const bool tableLength = IsBinary(bytes, request.sizes);
  return tableLength && !(IsElf(bytes) && (request.at || !request.section.empty()));
}

}  // namespace

DecodeOutcome DecodeTableFile(Bytes&& bytes, const TableRequest& request, Decoded* decoded,
                              DecodeError* error, TableFormat* format) {
  if (!ReadAsBinary(bytes, request)) return DecodeTableFile(bytes, request, decoded, error, format);
  decoded->bytes = std::move(bytes);
  bytes.clear();
  return Binary(decoded, format);
}

DecodeOutcome DecodeTableFile(const Bytes& bytes, const TableRequest& request, Decoded* decoded,
                              DecodeError* error, TableFormat* format) {
  if (ReadAsBinary(bytes, request)) {
    decoded->bytes = bytes;
    return Binary(decoded, format);
  }
  if (IsElf(bytes)) {
    *format = TableFormat::kBinary;
    decoded->within = "ELF file";
    const bool read =
        ReadElf(bytes, request.section, decoded, error) && TakeTable(request, decoded, error);
    return read ? DecodeOutcome::kDecoded : DecodeOutcome::kMalformed;
  }
  if (!IsPlainText(bytes)) return DecodeOutcome::kNotATable;
  const std::string text(bytes.begin(), bytes.end());
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return DecodeOutcome::kNotATable;
  // The strongest recognition wins; of equals, the first in the table.
  const FormatRecord* chosen = nullptr;
  Recognition best = Recognition::kNo;
  for (const FormatRecord& r : TableFormats()) {
    if (!r.recognise) continue;
    const Recognition seen = r.recognise(text, first);
    if (seen > best) {
      best = seen;
      chosen = &r;
    }
  }
  if (!chosen) return DecodeOutcome::kNotATable;
  *format = chosen->format;
  if (!request.section.empty())
    return Refuse(0, "--at names a section, and only an ELF file has sections", error),
           DecodeOutcome::kMalformed;
  const bool read = chosen->read(text, decoded, error) &&
                    (decoded->regions.empty() || TakeTable(request, decoded, error));
  return read ? DecodeOutcome::kDecoded : DecodeOutcome::kMalformed;
}

}  // namespace kestrum::formats
