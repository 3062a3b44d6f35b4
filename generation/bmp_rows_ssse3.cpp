// The row shuffle with SSSE3's byte shuffle (pshufb): 16 pixels, 48 bytes in
// three loads, become 16 bytes of each plane, 20 times a row. Built with -mssse3 and run only
// where the processor reports SSSE3.
#include <tmmintrin.h>

#include <array>

#include "generation/bmp_rows.h"

namespace kestrum {

namespace {

constexpr std::size_t kBlockPixels = 16;
static_assert(kPlaneSize % kBlockPixels == 0, "a row is a whole number of blocks");

// For stored byte s of each pixel (0 first, 1 second, 2 third) and source
// vector v of a block, the pshufb mask that moves the bytes it holds to their
// place among the 16 plane bytes; 0x80 clears the others.
using Mask = std::array<std::uint8_t, 16>;
constexpr Mask MakeMask(std::size_t s, std::size_t v) {
  Mask m{};
  for (std::size_t j = 0; j < 16; ++j) {
    const std::size_t at = 3 * j + s;
    m[j] = at / 16 == v ? static_cast<std::uint8_t>(at % 16) : 0x80;
  }
  return m;
}
alignas(16) constexpr Mask kMasks[3][3] = {
    {MakeMask(0, 0), MakeMask(0, 1), MakeMask(0, 2)},
    {MakeMask(1, 0), MakeMask(1, 1), MakeMask(1, 2)},
    {MakeMask(2, 0), MakeMask(2, 1), MakeMask(2, 2)},
};

__m128i LoadMask(std::size_t s, std::size_t v) {
  return _mm_load_si128(reinterpret_cast<const __m128i*>(kMasks[s][v].data()));
}

void Shuffle(const std::uint8_t* row, std::uint8_t* line) {
  const std::size_t planeOf[3] = {kBluePlane, kGreenPlane, kRedPlane};
  __m128i masks[3][3];
  for (std::size_t s = 0; s < 3; ++s)
    for (std::size_t v = 0; v < 3; ++v) masks[s][v] = LoadMask(s, v);
  for (std::size_t c = 0; c < kPlaneSize; c += kBlockPixels) {
    const std::uint8_t* block = row + 3 * c;
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 16));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + 32));
    for (std::size_t s = 0; s < 3; ++s) {
      const __m128i plane = _mm_or_si128(
          _mm_or_si128(_mm_shuffle_epi8(a, masks[s][0]), _mm_shuffle_epi8(b, masks[s][1])),
          _mm_shuffle_epi8(d, masks[s][2]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(line + planeOf[s] + c), plane);
    }
  }
}

}  // namespace

ShuffleRowFunction ShuffleRowSsse3() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") ? Shuffle : nullptr;
}

}  // namespace kestrum
