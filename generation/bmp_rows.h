// The hot loop of the bitmap conversion: whole file rows of 320 three-byte
// pixels into their planar lines, with no branch per byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generation/table_layout.h"

namespace kestrum {

// Converts file rows 0 to rows - 1 from pixels (960 bytes each, one after
// the other) into their lines of the planar image.
void ShuffleRows(const std::uint8_t* pixels, std::size_t rows, PlanarImage& planes);

// The portable loop, which the compiler vectorises, and the SSSE3 one, which
// runs only where the processor has it (null where the build has no such
// path). ShuffleRows picks one once.
using ShuffleRowsFunction = void (*)(const std::uint8_t* pixels, std::size_t rows,
                                     std::uint8_t* planes);
void ShuffleRowsPortable(const std::uint8_t* pixels, std::size_t rows, std::uint8_t* planes);
ShuffleRowsFunction ShuffleRowsSsse3();  // null when the processor lacks SSSE3

}  // namespace kestrum
