// Builds for processors without SSSE3 use the portable passes.
#include "picture/resample.h"

namespace kestrum {

const ResampleKernels* ResampleKernelsSsse3() {
  return nullptr;
}

}  // namespace kestrum
