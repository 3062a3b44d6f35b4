// Whole rows at a time: each plane of a line is a strided gather from the
// row's 960 bytes, with no branch and no dependence between the bytes, so a
// compiler targeting a processor with a byte shuffle can vectorise it.
#include "generation/bmp_rows.h"

namespace kestrum {

namespace {

// One file row into one line. __restrict: the row and the line never overlap.
inline void ShuffleRow(const std::uint8_t* __restrict row, std::uint8_t* __restrict line) {
  for (std::size_t c = 0; c < kPlaneSize; ++c) {
    line[kBluePlane + c] = row[3 * c];
    line[kGreenPlane + c] = row[3 * c + 1];
    line[kRedPlane + c] = row[3 * c + 2];
  }
}

ShuffleRowsFunction ChooseShuffle() {
  if (ShuffleRowsFunction fast = ShuffleRowsSsse3()) return fast;
  return ShuffleRowsPortable;
}

}  // namespace

void ShuffleRowsPortable(const std::uint8_t* pixels, std::size_t rows, std::uint8_t* planes) {
  for (std::size_t r = 0; r < rows; ++r)
    ShuffleRow(pixels + kLineSize * r, planes + kLineSize * (kBmpHeight - 1 - r));
}

void ShuffleRows(const std::uint8_t* pixels, std::size_t rows, PlanarImage& planes) {
  static const ShuffleRowsFunction shuffle = ChooseShuffle();
  shuffle(pixels, rows, planes.data());
}

}  // namespace kestrum
