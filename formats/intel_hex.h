// Intel HEX: 16 data bytes a record, an extended linear address record before
// the first data and wherever the data cross into another 64 KiB, and the
// end-of-file record.
#pragma once

#include <cstdint>
#include <string>

#include "formats/table_format.h"

namespace kestrum::formats {

// size bytes loaded at address; address + size must not pass 4 GiB.
std::string WriteIntelHex(const std::uint8_t* data, std::size_t size, std::uint32_t address);

// Every record's checksum and count right, records in any order, a record
// that repeats placed bytes with the same values, data records running on
// across 64 KiB under a linear base; the regions of data into decoded (the
// table is taken out of them by TakeTable), whole when the end record came.
// False with the line and the cause otherwise.
bool ReadIntelHex(const std::string& text, Decoded* decoded, DecodeError* error);

}  // namespace kestrum::formats
