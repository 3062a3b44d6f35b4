// A table file as a C header that compiles as C and as C++: an include
// guard, <stdint.h>, NAME_size, and const uint8_t NAME[N] with 16 bytes a line.
#pragma once

#include <cstdint>
#include <string>

#include "formats/table_format.h"

namespace kestrum::formats {

// What the header's opening comment says of the table.
struct CArrayHeader {
  std::string name;     // a C identifier (see IsCIdentifier)
  std::string maker;    // the program and version, "Kestrum 1.0.0.1"
  std::string kind;     // "Table 0", "BMP Table", ...
  std::uint32_t crc32;  // of the bytes
};

std::string WriteCArray(const std::uint8_t* data, std::size_t size, const CArrayHeader& header);

// Reads the array back from such a header: the first "uint8_t NAME[N] = {...};"
// in it, whose N must be the number of bytes listed. False with the line and
// the cause otherwise.
bool ReadCArray(const std::string& text, Decoded* decoded, DecodeError* error);

// A name that C and C++ take as an identifier of their own: letters, digits
// and underscores, not starting with a digit or an underscore, no keyword.
bool IsCIdentifier(const std::string& name);
// stem made into such a name: other characters become '_'; "table" when
// nothing is left.
std::string CIdentifierFrom(const std::string& stem);

}  // namespace kestrum::formats
