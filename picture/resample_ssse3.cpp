// The two passes with SSE2's multiply-add of 16-bit pairs (pmaddwd) and
// SSSE3's byte shuffle: the same integer sums as the portable loops, taken
// two taps at a time, so they give the same bytes. Built with -mssse3 and
// run only where the processor reports SSSE3.
#include <tmmintrin.h>

#include "base/processor.h"
#include "picture/resample.h"

namespace kestrum {

namespace {

void Row(const AxisPlan& plan, const std::uint8_t* rgb, std::int16_t* out) {
  // Two neighbouring pixels' bytes R0 G0 B0 R1 G1 B1 as 16-bit R0 R1 G0 G1 B0 B1 0 0.
  const __m128i pairMask = _mm_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1);
  constexpr int kShift = kWeightBits - kMidBits;
  const __m128i round = _mm_set1_epi32(1 << (kShift - 1));
  const __m128i low = _mm_set1_epi16(static_cast<std::int16_t>(kMidLow));
  const __m128i high = _mm_set1_epi16(static_cast<std::int16_t>(kMidHigh));
  const int taps = plan.taps, groups = (taps + 1) / 2;
  // A pair's load takes eight bytes, and a pixel's store four values: the
  // pixels whose loads would reach the row's last bytes (blocks start in
  // order, so these are the last pixels), and the last pixel, go the portable way.
  const int safe = plan.blocks - 3;
  const __m128i* w = reinterpret_cast<const __m128i*>(plan.pairs.data());
  int x = 0;
  for (; x < plan.outputs - 1; ++x, w += groups, out += 3) {
    const int start = plan.start[static_cast<std::size_t>(x)];
    if (start + 2 * groups > safe) break;
    const std::uint8_t* p = rgb + 3 * static_cast<std::size_t>(start);
    __m128i sum = round;
    for (int g = 0; g < groups; ++g, p += 6) {
      const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
      sum = _mm_add_epi32(
          sum, _mm_madd_epi16(_mm_shuffle_epi8(bytes, pairMask), _mm_loadu_si128(w + g)));
    }
    sum = _mm_srai_epi32(sum, kShift);
    __m128i values = _mm_packs_epi32(sum, sum);
    values = _mm_min_epi16(_mm_max_epi16(values, low), high);
    // Four values go out; the fourth is the next pixel's first, written over after.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), values);
  }
  for (; x < plan.outputs; ++x, out += 3)
    ResamplePixel(rgb + 3 * static_cast<std::size_t>(plan.start[static_cast<std::size_t>(x)]),
                  &plan.weights[static_cast<std::size_t>(x) * taps], taps, out);
}

void Column(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
            std::size_t count, std::uint8_t* out) {
  constexpr int kShift = kWeightBits + kMidBits;
  constexpr int kMostTaps = 64;
  if (taps > kMostTaps) return ResampleColumnPortable(rows, weights, taps, count, out);
  const __m128i round = _mm_set1_epi32(1 << (kShift - 1));
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    __m128i low = round, high = round;
    for (int t = 0; t < taps; t += 2) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + i));
      const bool pair = t + 1 < taps;
      const __m128i b =
          pair ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t + 1] + i)) : a;
      const std::int16_t w1 = pair ? weights[t + 1] : 0;
      const __m128i w = _mm_set1_epi32(static_cast<std::int32_t>(
          static_cast<std::uint16_t>(weights[t]) |
          static_cast<std::uint32_t>(static_cast<std::uint16_t>(w1)) << 16));
      low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), w));
      high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), w));
    }
    low = _mm_srai_epi32(low, kShift);
    high = _mm_srai_epi32(high, kShift);
    const __m128i words = _mm_packs_epi32(low, high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
  }
  if (i < count) {
    const std::int16_t* rest[kMostTaps];
    for (int t = 0; t < taps; ++t) rest[t] = rows[t] + i;
    ResampleColumnPortable(rest, weights, taps, count - i, out + i);
  }
}

const ResampleKernels kKernels = {Row, Column};

}  // namespace

// Asked on first use, as the row shuffle of the bitmap conversion does.
const ResampleKernels* ResampleKernelsSsse3() {
  return ProcessorHasSsse3() ? &kKernels : nullptr;
}

}  // namespace kestrum
