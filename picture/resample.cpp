// Weights are made once per axis in 64-bit integers; the passes are plain
// loops over bytes and 16-bit values with 32-bit sums, which the compiler
// vectorises where the processor allows and which give the same results
// wherever they run.
#include "picture/resample.h"

#include <algorithm>
#include <cassert>

namespace kestrum {

namespace {

// Blocks larger than this on one axis are not formed: the means' reciprocal
// stays exact only for blocks of fewer than 4096 pixels in all.
constexpr int kMostBlock = 63;

std::int64_t FloorDiv(std::int64_t n, std::int64_t d) {  // d > 0
  return n >= 0 ? n / d : -((-n + d - 1) / d);
}

std::int64_t RoundDiv(std::int64_t n, std::int64_t d) {  // d > 0, halves away from zero
  return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

// Catmull-Rom's cubic (the bicubic with a = -0.5) at t, both in 1/65536.
std::int64_t CatmullRom(std::int64_t t) {
  const std::int64_t x = t < 0 ? -t : t;
  if (x >= 2 * kPositionOne) return 0;
  const std::int64_t x2 = x * x >> kPositionBits, x3 = x2 * x >> kPositionBits;
  if (x < kPositionOne) return (3 * x3 - 5 * x2) / 2 + kPositionOne;
  return (-x3 + 5 * x2 - 8 * x + 4 * kPositionOne) / 2;
}

// The multiplier m with (n * m) >> 32 == n / d for every n below 256 * d
// (d < 4096).
std::uint64_t Reciprocal(std::uint32_t d) {
  return (std::uint64_t{1} << 32) / d + 1;
}

template <int kBlock>
void AddFixedBlocks(int blocks, const std::uint8_t* rgb, std::uint32_t* sums) {
  for (int b = 0; b < blocks; ++b, rgb += 3 * kBlock, sums += 3) {
    std::uint32_t r = 0, g = 0, bl = 0;
    for (int i = 0; i < kBlock; ++i) {
      r += rgb[3 * i];
      g += rgb[3 * i + 1];
      bl += rgb[3 * i + 2];
    }
    sums[0] += r;
    sums[1] += g;
    sums[2] += bl;
  }
}

void AddAnyBlocks(int block, int blocks, const std::uint8_t* rgb, std::uint32_t* sums) {
  for (int b = 0; b < blocks; ++b, sums += 3)
    for (int i = 0; i < block; ++i, rgb += 3) {
      sums[0] += rgb[0];
      sums[1] += rgb[1];
      sums[2] += rgb[2];
    }
}

}  // namespace

AxisPlan PlanAxis(int size, std::int64_t cropStart, std::int64_t cropLength, int outputs) {
  AxisPlan plan;
  plan.outputs = outputs;
  const std::int64_t m = outputs;
  const std::int64_t twice = 2 * m * kPositionOne;
  plan.block = static_cast<int>(std::clamp<std::int64_t>(cropLength / twice, 1, kMostBlock));
  // Blocks of an even size have no grid symmetric about the middle of an odd axis.
  if (plan.block % 2 == 0 && size % 2 == 1) --plan.block;
  if (plan.block < 2) plan.block = 1;
  const std::int64_t k = plan.block;
  // The filter's half width, in source pixels: two of its own units, each
  // one output pixel's span when shrinking.
  const std::int64_t unit = std::max(cropLength / (k * m), kPositionOne);  // in blocks
  const std::int64_t reach = 2 * unit * k + (k + 1) * kPositionOne;        // with a block to spare
  // Block edges at grid + j * k, mirrored about size / 2: 2 * grid = size (mod k).
  const std::int64_t grid = k % 2 ? size * ((k + 1) / 2) % k : size / 2 % k;
  const std::int64_t low = std::max<std::int64_t>(0, FloorDiv(cropStart - reach, kPositionOne));
  const std::int64_t high = std::min<std::int64_t>(
      size, FloorDiv(cropStart + cropLength + reach + kPositionOne - 1, kPositionOne));
  const std::int64_t origin = grid + FloorDiv(low - grid, k) * k;
  plan.origin = static_cast<int>(origin);
  plan.first = static_cast<int>(std::max<std::int64_t>(0, origin));
  plan.end = static_cast<int>(
      std::min<std::int64_t>(size, grid - FloorDiv(grid - std::max(high, low + 1), k) * k));
  if (plan.end <= plan.first) plan.end = std::min(size, plan.first + 1);
  plan.blocks = static_cast<int>(FloorDiv(plan.end - origin + k - 1, k));

  // Each output pixel's centre and window, in blocks (1/65536).
  const std::int64_t offset = cropStart - origin * kPositionOne;
  const std::int64_t support = 2 * unit;
  std::vector<std::int64_t> centres(static_cast<std::size_t>(outputs));
  std::vector<int> lows(centres.size()), highs(centres.size());
  int taps = 1;
  for (int x = 0; x < outputs; ++x) {
    const std::int64_t c = FloorDiv(offset * 2 * m + (2 * x + 1) * cropLength, 2 * k * m);
    const std::int64_t half = kPositionOne / 2;
    // Blocks whose centres lie strictly inside (c - support, c + support).
    std::int64_t low = FloorDiv(c - support - half, kPositionOne) + 1;
    std::int64_t high = -FloorDiv(-(c + support - half), kPositionOne) - 1;
    low = std::clamp<std::int64_t>(low, 0, plan.blocks - 1);
    high = std::clamp<std::int64_t>(high, low, plan.blocks - 1);
    centres[static_cast<std::size_t>(x)] = c;
    lows[static_cast<std::size_t>(x)] = static_cast<int>(low);
    highs[static_cast<std::size_t>(x)] = static_cast<int>(high);
    taps = std::max(taps, static_cast<int>(high - low + 1));
  }
  plan.taps = taps;
  plan.start.resize(centres.size());
  plan.weights.assign(centres.size() * static_cast<std::size_t>(taps), 0);
  std::vector<std::int64_t> raw(static_cast<std::size_t>(taps));
  for (int x = 0; x < outputs; ++x) {
    const std::size_t at = static_cast<std::size_t>(x);
    const int start = std::min(lows[at], plan.blocks - taps);
    plan.start[at] = start;
    std::int16_t* w = &plan.weights[at * static_cast<std::size_t>(taps)];
    std::int64_t sum = 0;
    for (int i = 0; i < taps; ++i) {
      const int b = start + i;
      raw[static_cast<std::size_t>(i)] = 0;
      if (b < lows[at] || b > highs[at]) continue;
      const std::int64_t t =
          (b * kPositionOne + kPositionOne / 2 - centres[at]) * kPositionOne / unit;
      raw[static_cast<std::size_t>(i)] = CatmullRom(t);
      sum += raw[static_cast<std::size_t>(i)];
    }
    if (sum <= kPositionOne / 2) {
      // Only where the window is cut to a sliver: the nearest block alone.
      const int nearest = static_cast<int>(
          std::clamp<std::int64_t>(FloorDiv(centres[at], kPositionOne), start, start + taps - 1));
      w[nearest - start] = static_cast<std::int16_t>(1 << kWeightBits);
      continue;
    }
    // Rounded to 1 << kWeightBits in all; what rounding loses goes to the largest.
    int total = 0, largest = 0;
    for (int i = 0; i < taps; ++i) {
      w[i] = static_cast<std::int16_t>(
          RoundDiv(raw[static_cast<std::size_t>(i)] * (1 << kWeightBits), sum));
      total += w[i];
      if (w[i] > w[largest]) largest = i;
    }
    w[largest] = static_cast<std::int16_t>(w[largest] + (1 << kWeightBits) - total);
  }
  return plan;
}

AxisPlan PlanRowAxis(int size, std::int64_t cropStart, std::int64_t cropLength, int outputs) {
  AxisPlan plan = PlanAxis(size, cropStart, cropLength, outputs);
  const std::size_t taps = static_cast<std::size_t>(plan.taps), groups = (taps + 1) / 2;
  plan.pairs.assign(plan.start.size() * groups * 8, 0);
  for (std::size_t x = 0; x < plan.start.size(); ++x)
    for (std::size_t t = 0; t < taps; ++t) {
      std::int16_t* g = &plan.pairs[(x * groups + t / 2) * 8];
      for (std::size_t c = 0; c < 3; ++c) g[2 * c + t % 2] = plan.weights[x * taps + t];
    }
  return plan;
}

void AddBlocks(const AxisPlan& plan, const std::uint8_t* rgb, std::uint32_t* sums) {
  // Cut blocks at either end one by one; the whole ones between by their size.
  int low = 0, high = plan.blocks;
  if (plan.BlockSize(0) != plan.block) {
    AddAnyBlocks(plan.BlockSize(0), 1, rgb, sums);
    low = 1;
  }
  if (high > low && plan.BlockSize(high - 1) != plan.block) {
    --high;
    const std::size_t at = static_cast<std::size_t>(plan.BlockStart(high) - plan.first);
    AddAnyBlocks(plan.BlockSize(high), 1, rgb + 3 * at, sums + 3 * high);
  }
  if (high <= low) return;
  const std::uint8_t* from = rgb + 3 * static_cast<std::size_t>(plan.BlockStart(low) - plan.first);
  std::uint32_t* to = sums + 3 * low;
  const int whole = high - low;
  switch (plan.block) {
    case 1:
      for (int i = 0; i < 3 * whole; ++i) to[i] += from[i];
      break;
    case 3:
      AddFixedBlocks<3>(whole, from, to);
      break;
    case 2:
      AddFixedBlocks<2>(whole, from, to);
      break;
    case 4:
      AddFixedBlocks<4>(whole, from, to);
      break;
    case 5:
      AddFixedBlocks<5>(whole, from, to);
      break;
    default:
      AddAnyBlocks(plan.block, whole, from, to);
  }
}

void BlockMeans(const AxisPlan& plan, int rows, const std::uint32_t* sums, std::uint8_t* rgb) {
  const std::uint32_t area = static_cast<std::uint32_t>(plan.block * rows);
  const std::uint64_t m = Reciprocal(area);
  for (int b = 0; b < plan.blocks; ++b) {
    const std::size_t at = 3 * static_cast<std::size_t>(b);
    if (plan.BlockSize(b) == plan.block) {
      for (int c = 0; c < 3; ++c)
        rgb[at + c] = static_cast<std::uint8_t>((std::uint64_t{sums[at + c] + area / 2} * m) >> 32);
      continue;
    }
    const std::uint32_t cut = static_cast<std::uint32_t>(plan.BlockSize(b) * rows);
    const std::uint64_t cutM = Reciprocal(cut);
    for (int c = 0; c < 3; ++c)
      rgb[at + c] = static_cast<std::uint8_t>((std::uint64_t{sums[at + c] + cut / 2} * cutM) >> 32);
  }
}

namespace {

const ResampleKernels& Kernels() {
  static const ResampleKernels kPortable = {ResampleRowPortable, ResampleColumnPortable};
  static const ResampleKernels* chosen = ResampleKernelsSsse3();
  return chosen ? *chosen : kPortable;
}

}  // namespace

void ResampleRow(const AxisPlan& plan, const std::uint8_t* rgb, std::int16_t* out) {
  // The vector pass reads the weight pairs that only PlanRowAxis makes.
  assert(plan.pairs.size() ==
         plan.start.size() * static_cast<std::size_t>((plan.taps + 1) / 2) * 8);
  Kernels().row(plan, rgb, out);
}

void ResampleColumn(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
                    std::size_t count, std::uint8_t* out) {
  Kernels().column(rows, weights, taps, count, out);
}

void ResampleRowPortable(const AxisPlan& plan, const std::uint8_t* rgb, std::int16_t* out) {
  const int taps = plan.taps;
  const std::int16_t* w = plan.weights.data();
  for (int x = 0; x < plan.outputs; ++x, w += taps, out += 3)
    ResamplePixel(rgb + 3 * static_cast<std::size_t>(plan.start[static_cast<std::size_t>(x)]), w,
                  taps, out);
}

void ResampleColumnPortable(const std::int16_t* const* rows, const std::int16_t* weights, int taps,
                            std::size_t count, std::uint8_t* out) {
  constexpr int kShift = kWeightBits + kMidBits;
  constexpr std::int32_t kRound = 1 << (kShift - 1);
  // In strips, so that the sums stay in registers or the first cache.
  constexpr std::size_t kStrip = 240;
  std::int32_t sums[kStrip];
  for (std::size_t at = 0; at < count; at += kStrip) {
    const std::size_t n = std::min(kStrip, count - at);
    for (std::size_t i = 0; i < n; ++i) sums[i] = kRound;
    for (int t = 0; t < taps; ++t) {
      const std::int16_t* row = rows[t] + at;
      const std::int32_t w = weights[t];
      for (std::size_t i = 0; i < n; ++i) sums[i] += row[i] * w;
    }
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t v = sums[i] >> kShift;
      out[at + i] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
    }
  }
}

}  // namespace kestrum
