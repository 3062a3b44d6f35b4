// The fit's arithmetic, in integers only so that every processor gives the
// same bytes: one axis planned at a time (which source pixels are read, how
// many are averaged into a block first, and the Catmull-Rom weights of each
// output pixel), then the kernels that run those plans over rows.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrum {

// Source positions are counted in 1/65536 of a pixel.
constexpr int kPositionBits = 16;
constexpr std::int64_t kPositionOne = std::int64_t{1} << kPositionBits;
// The weights of one output pixel add up to 1 << kWeightBits.
constexpr int kWeightBits = 14;
// Between the two passes a value keeps six bits below the level.
constexpr int kMidBits = 6;

// One axis of the fit. Blocks lie on a grid symmetric about the axis's
// centre, so that a picture mirrored (as its orientation or a bottom-up
// file may have it) is averaged in the same blocks; the first and the last
// block may be cut by the range read.
struct AxisPlan {
  int first = 0, end = 0;             // the source pixels read, [first, end)
  int block = 1;                      // source pixels averaged into one block
  int origin = 0;                     // where the first block would begin uncut (<= first)
  int blocks = 0;                     // blocks covering [first, end)
  int outputs = 0;                    // output pixels
  int taps = 0;                       // weights for each output pixel
  std::vector<int> start;             // each output pixel's first block
  std::vector<std::int16_t> weights;  // taps for each output pixel, in order
  // The same weights in pairs for the vector row pass (PlanRowAxis only):
  // for each output pixel, (taps + 1) / 2 groups of eight, w0 w1 w0 w1 w0 w1
  // 0 0 (the last w1 0 for an odd number of taps).
  std::vector<std::int16_t> pairs;
  // Block b's first source pixel and its pixels.
  int BlockStart(int b) const { return b == 0 ? first : origin + b * block; }
  int BlockSize(int b) const { return std::min(end, origin + (b + 1) * block) - BlockStart(b); }
  // The block of a source pixel in [first, end).
  int BlockOf(int pixel) const { return (pixel - origin) / block; }
};

// The axis of size pixels whose part from cropStart, cropLength long (both
// in 1/65536 of a pixel), is shown on outputs pixels. Blocks average whole
// runs of pixels while the part still spans twice the outputs; then each
// output pixel weighs the blocks under Catmull-Rom's cubic, widened by the
// remaining scale when shrinking. Only the pixels some weight reaches are
// read.
AxisPlan PlanAxis(int size, std::int64_t cropStart, std::int64_t cropLength, int outputs);
// PlanAxis for the horizontal pass (ResampleRow): the weights also in pairs.
AxisPlan PlanRowAxis(int size, std::int64_t cropStart, std::int64_t cropLength, int outputs);

// A row of RGB pixels (three bytes each, from plan.first) summed into the
// plan's blocks: sums[i] += the i-th block's sum, per channel.
void AddBlocks(const AxisPlan& plan, const std::uint8_t* rgb, std::uint32_t* sums);

// The sums of the plan's blocks over rows source rows, rounded to the mean.
void BlockMeans(const AxisPlan& plan, int rows, const std::uint32_t* sums, std::uint8_t* rgb);

// The horizontal pass: blocks of RGB into plan.outputs pixels, each channel
// in 1/64 of a level.
void ResampleRow(const AxisPlan& plan, const std::uint8_t* rgb, std::int16_t* out);

// The vertical pass for one output row: the plan.taps rows at rows[0..],
// weighed by weights, rounded into bytes of count values.
void ResampleColumn(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
                    std::size_t count, std::uint8_t* out);

// The portable passes, and vector ones that give the same bytes where the
// build and the processor have SSSE3 (resample_ssse3.cpp); ResampleRow and
// ResampleColumn pick one once.
struct ResampleKernels {
  void (*row)(const AxisPlan& plan, const std::uint8_t* rgb, std::int16_t* out);
  void (*column)(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
                 std::size_t count, std::uint8_t* out);
};
void ResampleRowPortable(const AxisPlan& plan, const std::uint8_t* rgb, std::int16_t* out);
void ResampleColumnPortable(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
                            std::size_t count, std::uint8_t* out);
const ResampleKernels* ResampleKernelsSsse3();  // null when the processor or the build lacks it

// What a value of the horizontal pass may hold: the cubic overshoots at sharp
// edges; beyond this only where the filter is cut to a sliver, and the bound
// keeps the vertical pass's sums within 32 bits.
constexpr std::int32_t kMidLow = -128 * (1 << kMidBits), kMidHigh = 383 * (1 << kMidBits);

// One output pixel of the horizontal pass: taps blocks of RGB from p weighed
// by w, each channel in 1/64 of a level. Static, so that the copy built for
// SSSE3 in resample_ssse3.cpp never serves the portable pass.
static inline void ResamplePixel(const std::uint8_t* p, const std::int16_t* w, int taps,
                                 std::int16_t* out) {
  constexpr int kShift = kWeightBits - kMidBits;
  constexpr std::int32_t kRound = 1 << (kShift - 1);
  std::int32_t r = kRound, g = kRound, b = kRound;
  for (int i = 0; i < taps; ++i, p += 3) {
    r += p[0] * w[i];
    g += p[1] * w[i];
    b += p[2] * w[i];
  }
  // Right shifts of negative sums are arithmetic with every compiler we build with.
  out[0] = static_cast<std::int16_t>(std::clamp(r >> kShift, kMidLow, kMidHigh));
  out[1] = static_cast<std::int16_t>(std::clamp(g >> kShift, kMidLow, kMidHigh));
  out[2] = static_cast<std::int16_t>(std::clamp(b >> kShift, kMidLow, kMidHigh));
}

}  // namespace kestrum
