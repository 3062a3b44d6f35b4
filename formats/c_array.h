// A table file as a C header that compiles as C (C89 on) and as C++: an
// include guard, <stdint.h>, the NAME_SIZE macro, an extern declaration of
// const uint8_t NAME[N] and its definition with 16 bytes a line, aligned, in
// a section if asked, with a hook for the user's own attribute.
#pragma once

#include <cstdint>
#include <string>

#include "formats/c_names.h"
#include "formats/table_format.h"

namespace kestrum::formats {

// The widest sample a table holds is 32 bits: the array is aligned for it.
inline constexpr std::uint32_t kDefaultCAlignment = 4;
// The largest alignment GCC takes for an object in an ELF file.
inline constexpr std::uint32_t kMaxCAlignment = 1u << 28;

// Why text cannot be --align's value, or empty: a power of two from 1 to
// kMaxCAlignment. *alignment is the value when it is one.
std::string WhyNotCAlignment(const std::string& text, std::uint32_t* alignment);
// Why section cannot be the array's section, or empty: 1 to 128 letters,
// digits and '.', '_', '$' (what an assembler takes unquoted).
std::string WhyNotCSection(const std::string& section);

// What the header's opening comment says of the table, and how it places it.
struct CArrayHeader {
  std::string name;                              // a C identifier (see IsCIdentifier)
  std::string maker;                             // the program and version, "Kestrum 1.0.0.1"
  std::string kind;                              // "Table 0", "BMP Table", ...
  std::uint32_t crc32;                           // of the bytes
  std::uint32_t alignment = kDefaultCAlignment;  // a power of two, at most kMaxCAlignment
  std::string section;  // the section the array goes in; empty: the compiler's choice
};

std::string WriteCArray(const std::uint8_t* data, std::size_t size, const CArrayHeader& header);

// Reads the array back from such a header: the first "uint8_t NAME[N] = {...};"
// in it (declarations without '=' are passed over, and words between uint8_t
// and NAME, such as an attribute macro), whose N must be the number of bytes
// listed. False with the line and the cause otherwise.
bool ReadCArray(const std::string& text, Decoded* decoded, DecodeError* error);

}  // namespace kestrum::formats
