// Which format a file is in, told from its content alone, and the table
// file's bytes read from it.
#pragma once

#include "formats/table_format.h"

namespace kestrum::formats {

// The largest text any format spells a BMP Table file in, with room to spare;
// a reader need not take in more.
inline constexpr std::size_t kMaxTableFileText = 4u << 20;

enum class DecodeOutcome {
  kDecoded,    // *decoded holds the bytes
  kNotATable,  // not text of any of the formats, and not of a table file's length
  kMalformed,  // text of one of the formats, refused at *error's line
};

// Bytes of a table file's length (given by tableSizes) are the binary format
// whatever they hold; other plain text is read by the format whose record
// recognises it most strongly (Intel HEX opens with ':', S-records with 'S'
// and a digit, a C header declares a uint8_t array). *format says which
// format was tried also when it was malformed.
DecodeOutcome DecodeTableFile(const Bytes& bytes, const std::vector<std::size_t>& tableSizes,
                              Decoded* decoded, DecodeError* error, TableFormat* format);

}  // namespace kestrum::formats
