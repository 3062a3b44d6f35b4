// The row shuffle with SSSE3's byte shuffle (pshufb): 16 pixels, 48 bytes in
// three loads, become 16 bytes of each plane, 20 times a row. Built with -mssse3 and run only
// where the processor reports SSSE3.
#include <tmmintrin.h>

#include <array>

#include "base/processor.h"
#include "bitmap/bmp_rows.h"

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

// One plane's 16 bytes from the block's three vectors.
inline __m128i Gather(__m128i a, __m128i b, __m128i d, __m128i ma, __m128i mb, __m128i md) {
  return _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(a, ma), _mm_shuffle_epi8(b, mb)),
                      _mm_shuffle_epi8(d, md));
}

void Shuffle(const std::uint8_t* row, std::uint8_t* line) {
  // Nine masks and the three loads fit the sixteen registers of x86-64.
  const __m128i first0 = LoadMask(0, 0), first1 = LoadMask(0, 1), first2 = LoadMask(0, 2);
  const __m128i second0 = LoadMask(1, 0), second1 = LoadMask(1, 1), second2 = LoadMask(1, 2);
  const __m128i third0 = LoadMask(2, 0), third1 = LoadMask(2, 1), third2 = LoadMask(2, 2);
  for (std::size_t c = 0; c < kPlaneSize; c += kBlockPixels) {
    const auto* block = reinterpret_cast<const __m128i*>(row + 3 * c);
    const __m128i a = _mm_loadu_si128(block);
    const __m128i b = _mm_loadu_si128(block + 1);
    const __m128i d = _mm_loadu_si128(block + 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + kBluePlane + c),
                     Gather(a, b, d, first0, first1, first2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + kGreenPlane + c),
                     Gather(a, b, d, second0, second1, second2));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(line + kRedPlane + c),
                     Gather(a, b, d, third0, third1, third2));
  }
}

}  // namespace

// Asked on first use, without a CPUID query where the C library has the
// answer. The compiler's own feature check would link a start-up routine that
// asks a dozen, and each CPUID traps to the hypervisor on a virtual machine:
// that cost every process.
ShuffleRowFunction ShuffleRowSsse3() {
  return ProcessorHasSsse3() ? Shuffle : nullptr;
}

}  // namespace kestrum
