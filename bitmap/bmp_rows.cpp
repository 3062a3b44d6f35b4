// One row at a time: each plane of a line is a strided gather from the row's
// 960 bytes, with no branch and no dependence between the bytes, so a
// compiler targeting a processor with a byte shuffle can vectorise it.
#include "bitmap/bmp_rows.h"

namespace kestrum {

namespace {

ShuffleRowFunction ChooseShuffle() {
  if (ShuffleRowFunction fast = ShuffleRowSsse3()) return fast;
  return ShuffleRowPortable;
}

}  // namespace

void ShuffleRowPortable(const std::uint8_t* __restrict row, std::uint8_t* __restrict line) {
  for (std::size_t c = 0; c < kPlaneSize; ++c) {
    line[kBluePlane + c] = row[3 * c];
    line[kGreenPlane + c] = row[3 * c + 1];
    line[kRedPlane + c] = row[3 * c + 2];
  }
}

void ShuffleRow(const std::uint8_t* row, std::uint8_t* line) {
  static const ShuffleRowFunction shuffle = ChooseShuffle();
  shuffle(row, line);
}

}  // namespace kestrum
