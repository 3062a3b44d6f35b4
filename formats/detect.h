// Which format a file is in, told from its content alone, and the table
// file's bytes read from it.
#pragma once

#include "formats/memory_image.h"
#include "formats/table_format.h"

namespace kestrum::formats {

// The largest text any format spells a BMP Table file in, with room to spare;
// a reader need not take in more.
inline constexpr std::size_t kMaxTableFileText = 4u << 20;
// The largest file read as a firmware image holding a table (hex text of
// several MiB of code, an ELF file with its symbols).
inline constexpr std::size_t kMaxImageFile = 64u << 20;

enum class DecodeOutcome {
  kDecoded,    // *decoded holds the bytes
  kNotATable,  // not text of any of the formats, and not of a table file's length
  kMalformed,  // text of one of the formats, refused at *error's line
};

// An ELF file is read as a firmware image (decoded->within says so, also
// when it is refused); bytes of a table file's length (request.sizes) are
// the binary format whatever they hold; other plain text is read by the
// format whose record recognises it most strongly (Intel HEX opens with ':',
// S-records with 'S' and a digit, a C header declares a uint8_t array).
// From a file that places data at addresses (hex, ELF) the table is taken
// as request says (TakeTable). *format says which format was tried also when
// it was malformed.
DecodeOutcome DecodeTableFile(const Bytes& bytes, const TableRequest& request, Decoded* decoded,
                              DecodeError* error, TableFormat* format);
// The same for bytes the caller gives up: those of a binary table file become
// the table's without a copy; any other bytes are left as they were.
DecodeOutcome DecodeTableFile(Bytes&& bytes, const TableRequest& request, Decoded* decoded,
                              DecodeError* error, TableFormat* format);

}  // namespace kestrum::formats
