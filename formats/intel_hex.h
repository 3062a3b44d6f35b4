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

// One run of data without gaps, each record's checksum right, up to the end
// record. False with the line and the cause otherwise.
bool ReadIntelHex(const std::string& text, Decoded* decoded, DecodeError* error);

}  // namespace kestrum::formats
