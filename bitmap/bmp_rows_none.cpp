// Builds for processors without an SSSE3 path use the portable row shuffle.
#include "bitmap/bmp_rows.h"

namespace kestrum {

ShuffleRowFunction ShuffleRowSsse3() {
  return nullptr;
}

}  // namespace kestrum
