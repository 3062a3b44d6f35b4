// The bitmap conversion as it was first written, one byte per read with the C
// library's getc rules, over a whole file held in memory. The tests and the
// differential fuzz target hold the fast conversion against it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bitmap/bmp_conversion.h"

namespace kestrum::test {

struct ReferenceConversion {
  PlanarImage planes{};
  BmpFileHeader fileHeader{};
  BmpInfoHeader infoHeader{};
  BmpOutcome outcome = BmpOutcome::kConverted;
  int notices = 0;
};

// Converts into *result (large: keep it on the heap).
void ConvertByteAtATime(const std::uint8_t* file, std::size_t size, ReferenceConversion* result);

}  // namespace kestrum::test
