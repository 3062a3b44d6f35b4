// Motorola S-records: an S0 header with the table's name, 16 data bytes a
// record in S1, S2 or S3 (the shortest address field that holds the highest
// address), the S5 or S6 record count and the matching S9, S8 or S7 end.
#pragma once

#include <cstdint>
#include <string>

#include "formats/table_format.h"

namespace kestrum::formats {

// size bytes loaded at address, with header as the S0 record's text;
// address + size must not pass 4 GiB.
std::string WriteSrec(const std::uint8_t* data, std::size_t size, std::uint32_t address,
                      const std::string& header);

// Each checksum right, a count record that matches the data records before
// it, S1, S2 and S3 records mixed and in any order, a record that repeats
// placed bytes with the same values; the regions of data into decoded (the
// table is taken out of them by TakeTable), whole when an end record or a
// count record came. False with the line and the cause.
bool ReadSrec(const std::string& text, Decoded* decoded, DecodeError* error);

}  // namespace kestrum::formats
