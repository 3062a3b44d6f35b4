// ELF files (32- and 64-bit, either byte order) read as a firmware image:
// the bytes their loaded segments place at their physical addresses, or the
// bytes of one named section. A bounded reader: every offset and size in the
// file is checked against its length before it is used.
#pragma once

#include <string>

#include "formats/table_format.h"

namespace kestrum::formats {

// Whether bytes open with the ELF magic number.
bool IsElf(const Bytes& bytes);

// With section empty, the file's PT_LOAD segments that hold file bytes, as
// regions at their physical (load) addresses; else the section of that name
// as one region at its address. decoded->within says which. False with
// *error (line 0) when the file's tables lie outside it, a segment or the
// section passes 4 GiB, segments put different data at one address, or no
// such section holds bytes.
bool ReadElf(const Bytes& file, const std::string& section, Decoded* decoded, DecodeError* error);

}  // namespace kestrum::formats
