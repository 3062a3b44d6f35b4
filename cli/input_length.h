// How messages give the length of an input that is too long, and counts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/file_system.h"

namespace kestrum::cli {

// "X is N bytes long" or "X is longer than LIMIT bytes", for a length refusal.
std::string LengthOf(const Input& input, std::size_t limit);

// "1 byte", "2 bytes".
std::string CountOf(std::uint64_t count, const char* one, const char* many);

}  // namespace kestrum::cli
