// The hot loop of the bitmap conversion: one file row of 320 three-byte
// pixels into its planar line, with no branch per byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/planar_image.h"

namespace kestrum {

// Converts one file row (960 bytes) into one line of the planar image (three
// 320-byte planes). The two must not overlap.
void ShuffleRow(const std::uint8_t* row, std::uint8_t* line);

// The portable loop, and the SSSE3 one, which runs only where the processor
// has it. ShuffleRow picks one once.
using ShuffleRowFunction = void (*)(const std::uint8_t* row, std::uint8_t* line);
void ShuffleRowPortable(const std::uint8_t* row, std::uint8_t* line);
ShuffleRowFunction ShuffleRowSsse3();  // null when the processor or the build lacks SSSE3

}  // namespace kestrum
