// Builds for processors without an SSSE3 path use the portable row shuffle.
#include "generation/bmp_rows.h"

namespace kestrum {

ShuffleRowsFunction ShuffleRowsSsse3() {
  return nullptr;
}

}  // namespace kestrum
