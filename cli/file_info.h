// What a table file or a BMP Table file holds, written for a person.
#pragma once

#include <string>
#include <vector>

#include "io/file_system.h"

namespace kestrum::cli {

// Describes the bytes of a 4096-byte table file or a 245,760-byte BMP Table
// file, named as name. Returns false for any other length.
bool DescribeFile(const std::string& name, const Bytes& bytes, std::string* text);

// The lines marked true as ranges: "0-154, 200", "none" or "all (0-255)".
std::string LineRanges(const std::vector<bool>& lines);

}  // namespace kestrum::cli
