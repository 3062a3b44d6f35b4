// The fixed-point fit: each axis's weights, the block means, the passes
// against a floating-point convolution of the same filter, ramps through the
// blocks (which catch a shifted position), flat colours, and rows given
// turned by their orientation.
#include "picture/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include "picture/fit.h"
#include "picture/fit_rows.h"
#include "picture/orientation.h"
#include "tests/support/fenced_bytes.h"

namespace kestrum {
namespace {

std::int64_t Pixels(double p) {
  return static_cast<std::int64_t>(std::llround(p * kPositionOne));
}

struct AxisCase {
  int size;
  double start, length;
  int outputs;
};

const AxisCase kAxes[] = {
    {320, 0, 320, 320},        // as it is
    {100, 0, 100, 320},        // enlarged
    {1, 0, 1, 256},            // one pixel
    {640, 0, 640, 320},        // halved
    {5640, 502.5, 3965, 320},  // a photo's cover crop, in blocks
    {1283, 0, 1283, 320},      // blocks with a shorter last one
    {16384, 0, 16384, 1},      // a line from the longest side
    {16384, 8190, 1.25, 320},  // a sliver enlarged
    {7001, 0, 7001, 256},      // the largest block
};

TEST(ResampleTest, WeightsAddUpAndStayInsideTheAxis) {
  for (const AxisCase& c : kAxes) {
    SCOPED_TRACE(std::to_string(c.size) + " to " + std::to_string(c.outputs));
    const AxisPlan plan = PlanAxis(c.size, Pixels(c.start), Pixels(c.length), c.outputs);
    ASSERT_GE(plan.first, 0);
    ASSERT_LE(plan.end, c.size);
    ASSERT_LT(plan.first, plan.end);
    int covered = 0;
    for (int b = 0; b < plan.blocks; ++b) {
      ASSERT_EQ(plan.BlockStart(b), plan.first + covered);
      ASSERT_GE(plan.BlockSize(b), 1);
      ASSERT_LE(plan.BlockSize(b), plan.block);
      if (b > 0 && b < plan.blocks - 1) {
        ASSERT_EQ(plan.BlockSize(b), plan.block);
      }
      covered += plan.BlockSize(b);
    }
    ASSERT_EQ(covered, plan.end - plan.first);
    // The same part of the axis mirrored is read in the same blocks, mirrored.
    const AxisPlan mirrored =
        PlanAxis(c.size, Pixels(c.size - c.start - c.length), Pixels(c.length), c.outputs);
    ASSERT_EQ(mirrored.blocks, plan.blocks);
    ASSERT_EQ(mirrored.first, c.size - plan.end);
    for (int b = 0; b < plan.blocks; ++b)
      ASSERT_EQ(mirrored.BlockSize(plan.blocks - 1 - b), plan.BlockSize(b)) << "block " << b;
    ASSERT_EQ(plan.start.size(), static_cast<std::size_t>(c.outputs));
    ASSERT_EQ(plan.weights.size(), static_cast<std::size_t>(c.outputs) * plan.taps);
    for (int x = 0; x < c.outputs; ++x) {
      const int start = plan.start[static_cast<std::size_t>(x)];
      ASSERT_GE(start, 0);
      ASSERT_LE(start + plan.taps, plan.blocks);
      if (x > 0) {
        ASSERT_GE(start, plan.start[static_cast<std::size_t>(x) - 1]);
      }
      int sum = 0;
      for (int t = 0; t < plan.taps; ++t)
        sum += plan.weights[static_cast<std::size_t>(x) * plan.taps + t];
      ASSERT_EQ(sum, 1 << kWeightBits) << "output " << x;
    }
  }
}

TEST(ResampleTest, APictureOfTheFramesSizeIsCopied) {
  const AxisPlan plan = PlanAxis(320, 0, Pixels(320), 320);
  for (int x = 0; x < 320; ++x)
    for (int t = 0; t < plan.taps; ++t) {
      const int pixel = plan.start[static_cast<std::size_t>(x)] + t;
      EXPECT_EQ(plan.weights[static_cast<std::size_t>(x) * plan.taps + t],
                pixel == x ? 1 << kWeightBits : 0);
    }
}

// The means of blocks as a division would round them, for every block size
// the plans make, cut blocks at both ends included.
TEST(ResampleTest, BlockMeansRoundAsADivisionWould) {
  for (int block : {2, 3, 4, 5, 7, 63}) {
    for (int rows : {1, 2, 5, 63}) {
      AxisPlan plan;
      plan.block = block;
      const int firstCut = std::max(1, block - 1), lastCut = std::max(1, block / 2);
      plan.origin = firstCut - block;
      plan.first = 0;
      plan.end = firstCut + block + lastCut;
      plan.blocks = 3;
      const std::uint32_t areas[3] = {static_cast<std::uint32_t>(firstCut * rows),
                                      static_cast<std::uint32_t>(block * rows),
                                      static_cast<std::uint32_t>(lastCut * rows)};
      for (std::uint32_t fraction : {0u, 1u, 2u, 127u, 128u, 254u, 255u}) {
        std::uint32_t sums[9];
        for (int b = 0; b < 3; ++b) {
          const std::uint32_t a = areas[b];
          // A mean, a half below it, and just past the half.
          sums[3 * b] = fraction * a;
          sums[3 * b + 1] = std::min(255 * a, fraction * a + a / 2 - (a > 1 ? 1 : 0));
          sums[3 * b + 2] = std::min(255 * a, fraction * a + a / 2);
        }
        std::uint8_t means[9];
        BlockMeans(plan, rows, sums, means);
        SCOPED_TRACE(std::to_string(block) + " x " + std::to_string(rows) + ", level " +
                     std::to_string(fraction));
        for (int i = 0; i < 9; ++i) {
          const std::uint32_t a = areas[i / 3];
          EXPECT_EQ(means[i], (sums[i] + a / 2) / a) << "value " << i;
        }
      }
    }
  }
}

// Catmull-Rom's cubic, in floating point.
double Cubic(double t) {
  t = std::fabs(t);
  if (t < 1) return (1.5 * t - 2.5) * t * t + 1;
  if (t < 2) return ((-0.5 * t + 2.5) * t - 4) * t + 2;
  return 0;
}

// Each output pixel as the filter gives it in floating point: the source
// pixels under the cubic widened by the scale, cut at the edges and
// normalised.
std::vector<std::vector<double>> FloatWeights(int size, double start, double length, int outputs,
                                              std::vector<int>* first) {
  const double scale = length / outputs, widen = std::max(scale, 1.0);
  std::vector<std::vector<double>> weights(static_cast<std::size_t>(outputs));
  first->assign(static_cast<std::size_t>(outputs), 0);
  for (int x = 0; x < outputs; ++x) {
    const double centre = start + (x + 0.5) * scale;
    const int low = std::max(0, static_cast<int>(std::floor(centre - 2 * widen)));
    const int high = std::min(size - 1, static_cast<int>(std::ceil(centre + 2 * widen)));
    double sum = 0;
    std::vector<double>& w = weights[static_cast<std::size_t>(x)];
    for (int i = low; i <= high; ++i) {
      w.push_back(Cubic((i + 0.5 - centre) / widen));
      sum += w.back();
    }
    for (double& v : w) v /= sum;
    (*first)[static_cast<std::size_t>(x)] = low;
  }
  return weights;
}

// Whole pictures without blocks: within a level of the floating-point
// filter everywhere.
TEST(ResampleTest, BothPassesMatchAFloatingPointConvolution) {
  struct Case {
    int width, height;
    double x0, xLength, y0, yLength;
    int outWidth, outHeight;
  };
  const Case cases[] = {
      {100, 80, 0, 100, 0, 80, 320, 256},            // enlarged
      {500, 375, 15.625, 468.75, 0, 375, 320, 256},  // cover, a little smaller
      {600, 600, 0, 600, 60, 480, 320, 256},         // cover of a square
      {1000, 700, 0, 1000, 0, 700, 320, 224},        // contain
      {37, 1000, 0, 37, 0, 1000, 320, 256},          // stretched both ways
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height * 3);
    for (std::uint8_t& p : pixels) p = static_cast<std::uint8_t>(random() & 0xFF);
    const AxisPlan x = PlanRowAxis(c.width, Pixels(c.x0), Pixels(c.xLength), c.outWidth);
    const AxisPlan y = PlanAxis(c.height, Pixels(c.y0), Pixels(c.yLength), c.outHeight);
    ASSERT_EQ(x.block, 1);
    ASSERT_EQ(y.block, 1);
    // Our passes, every row at once.
    const std::size_t out = static_cast<std::size_t>(c.outWidth) * 3;
    std::vector<std::int16_t> mid(out * c.height);
    for (int r = 0; r < c.height; ++r)
      ResampleRow(x, &pixels[static_cast<std::size_t>(r) * c.width * 3 + x.first * 3],
                  &mid[out * r]);
    std::vector<std::uint8_t> ours(out * c.outHeight);
    std::vector<const std::int16_t*> rows(static_cast<std::size_t>(y.taps));
    for (int r = 0; r < c.outHeight; ++r) {
      for (int t = 0; t < y.taps; ++t)
        rows[static_cast<std::size_t>(t)] =
            &mid[out * (y.first + y.start[static_cast<std::size_t>(r)] + t)];
      ResampleColumn(rows.data(), &y.weights[static_cast<std::size_t>(r) * y.taps], y.taps, out,
                     &ours[out * r]);
    }
    // The same in floating point.
    std::vector<int> xFirst, yFirst;
    const auto xw = FloatWeights(c.width, c.x0, c.xLength, c.outWidth, &xFirst);
    const auto yw = FloatWeights(c.height, c.y0, c.yLength, c.outHeight, &yFirst);
    int worst = 0;
    for (int oy = 0; oy < c.outHeight; ++oy)
      for (int ox = 0; ox < c.outWidth; ++ox)
        for (int ch = 0; ch < 3; ++ch) {
          double v = 0;
          const auto& wy = yw[static_cast<std::size_t>(oy)];
          const auto& wx = xw[static_cast<std::size_t>(ox)];
          for (std::size_t j = 0; j < wy.size(); ++j) {
            const int sy = yFirst[static_cast<std::size_t>(oy)] + static_cast<int>(j);
            double h = 0;
            for (std::size_t i = 0; i < wx.size(); ++i) {
              const int sx = xFirst[static_cast<std::size_t>(ox)] + static_cast<int>(i);
              h += wx[i] * pixels[(static_cast<std::size_t>(sy) * c.width + sx) * 3 + ch];
            }
            v += wy[j] * h;
          }
          const int expected = static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
          worst = std::max(worst, std::abs(expected - ours[out * oy + ox * 3 + ch]));
        }
    EXPECT_LE(worst, 1);
  }
}

// The vector passes give the portable passes' bytes, on every axis of the
// table above and on values at the ends of their range. Every row they read
// ends where a fence begins, so a read past its end faults.
TEST(ResampleTest, VectorPassesGiveThePortableBytes) {
  const ResampleKernels* vector = ResampleKernelsSsse3();
  if (!vector) GTEST_SKIP() << "this build or processor has no SSSE3";
  std::mt19937 random(11);
  for (const AxisCase& c : kAxes) {
    SCOPED_TRACE(std::to_string(c.size) + " to " + std::to_string(c.outputs));
    const AxisPlan plan = PlanRowAxis(c.size, Pixels(c.start), Pixels(c.length), c.outputs);
    for (int pattern = 0; pattern < 3; ++pattern) {
      test::Bytes rgb(static_cast<std::size_t>(plan.blocks) * 3);
      for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = pattern == 0 ? static_cast<std::uint8_t>(random())
                              : static_cast<std::uint8_t>((i / 3 + pattern) % 2 ? 255 : 0);
      const test::FencedBytes fenced(rgb, rgb.size(), rgb.size());
      std::vector<std::int16_t> portable(static_cast<std::size_t>(c.outputs) * 3);
      std::vector<std::int16_t> fast(portable.size());
      ResampleRowPortable(plan, fenced.data(), portable.data());
      vector->row(plan, fenced.data(), fast.data());
      ASSERT_EQ(fast, portable);
      // The vertical pass over rows of such values, the plan's weights taken as a column's.
      constexpr std::size_t kCount = 333;
      std::vector<std::unique_ptr<test::FencedBytes>> mid;
      std::vector<const std::int16_t*> rows;
      for (int t = 0; t < plan.taps; ++t) {
        std::vector<std::int16_t> row(kCount);
        for (std::int16_t& v : row)
          v = static_cast<std::int16_t>(kMidLow +
                                        static_cast<int>(random() % (kMidHigh - kMidLow + 1)));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(row.data());
        const test::Bytes held(bytes, bytes + kCount * sizeof(std::int16_t));
        mid.push_back(std::make_unique<test::FencedBytes>(held, held.size(), held.size()));
        rows.push_back(reinterpret_cast<const std::int16_t*>(mid.back()->data()));
      }
      for (int x = 0; x < c.outputs; x += 37) {
        std::vector<std::uint8_t> a(kCount), b(kCount);
        const std::int16_t* w = &plan.weights[static_cast<std::size_t>(x) * plan.taps];
        ResampleColumnPortable(rows.data(), w, plan.taps, a.size(), a.data());
        vector->column(rows.data(), w, plan.taps, b.size(), b.data());
        ASSERT_EQ(a, b) << "output " << x;
      }
    }
  }
}

template <typename Value>
Picture MakePicture(int width, int height, int channels, Value value) {
  Picture p;
  p.width = p.fullWidth = width;
  p.height = p.fullHeight = height;
  p.channels = channels;
  p.pixels.resize(static_cast<std::size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < channels; ++c)
        p.pixels[(static_cast<std::size_t>(y) * width + x) * channels + c] = value(x, y, c);
  return p;
}

// A ramp stays a ramp through blocks and cubic (both keep straight lines):
// away from the edges each output pixel holds the ramp's value at its own
// centre, so a position off by half a pixel shows.
TEST(ResampleTest, RampsStayRampsThroughTheBlocks) {
  struct Case {
    int width, height;
    PictureFit fit;
  };
  const Case cases[] = {
      {2000, 1600, PictureFit::kStretch},  // blocks of 3
      {1283, 1027, PictureFit::kStretch},  // blocks of 2, the last shorter
      {5000, 3000, PictureFit::kCover},    // blocks of 5 under a crop
      {700, 560, PictureFit::kStretch},    // no blocks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    // Red rises from 10 to 240 along x.
    const int width = c.width;
    Picture picture = MakePicture(c.width, c.height, 3, [width](int x, int, int ch) {
      return static_cast<std::uint8_t>(ch == 0 ? std::lround(10 + 230 * (x + 0.5) / width) : 0);
    });
    Picture fitted;
    ASSERT_TRUE(FitPicture(picture, c.fit, Rgb{}, &fitted));
    const FitPlacement place = PlaceForFit(c.width, c.height, c.fit);
    const double x0 = place.s0 * c.width, shown = (place.s1 - place.s0) * c.width;
    for (int x = 12; x < kBmpWidth - 12; ++x) {
      const double centre = x0 + (x + 0.5) * shown / kBmpWidth;
      const double expected = 10 + 230 * centre / c.width;
      const int got = fitted.pixels[(static_cast<std::size_t>(128) * kBmpWidth + x) * 3];
      ASSERT_NEAR(got, expected, 1.0) << "at x " << x;
    }
  }
}

// A flat colour stays exactly its colour, alpha over the background included.
TEST(ResampleTest, AFlatPictureStaysItsColour) {
  struct Case {
    int width, height, channels;
    PictureFit fit;
  };
  const Case cases[] = {
      {1, 1, 3, PictureFit::kStretch},     {3, 1000, 3, PictureFit::kCover},
      {4095, 17, 3, PictureFit::kContain}, {641, 513, 4, PictureFit::kStretch},
      {6000, 4000, 3, PictureFit::kCover}, {320, 256, 4, PictureFit::kCover},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    Picture picture = MakePicture(c.width, c.height, c.channels, [](int, int, int ch) {
      return static_cast<std::uint8_t>(ch == 3 ? 128 : 37 + 90 * ch);
    });
    Picture fitted;
    const Rgb background{255, 0, 100};
    ASSERT_TRUE(FitPicture(picture, c.fit, background, &fitted));
    const FitPlacement place = PlaceForFit(c.width, c.height, c.fit);
    const std::uint8_t bg[3] = {255, 0, 100};
    for (int y = place.top; y < place.top + place.height; ++y)
      for (int x = place.left; x < place.left + place.width; ++x)
        for (int ch = 0; ch < 3; ++ch) {
          const int colour = 37 + 90 * ch;
          const int expected =
              c.channels == 4 ? Composite(static_cast<std::uint8_t>(colour), 128, bg[ch]) : colour;
          ASSERT_EQ(fitted.pixels[(static_cast<std::size_t>(y) * kBmpWidth + x) * 3 + ch], expected)
              << "at " << x << ", " << y;
        }
  }
}

// Rows given as stored with each orientation come out as the upright
// picture fitted.
TEST(FitRowsTest, TurnedRowsGiveTheUprightPictureFitted) {
  // What undoes each orientation: the quarter turns swap, the rest undo themselves.
  const int inverse[9] = {0, 1, 2, 3, 4, 5, 8, 7, 6};
  Picture upright = MakePicture(900, 500, 3, [](int x, int y, int c) {
    return static_cast<std::uint8_t>(c == 0   ? x * 255 / 899
                                     : c == 1 ? y * 255 / 499
                                              : ((x / 50 + y / 50) % 2) * 200);
  });
  for (PictureFit fit : {PictureFit::kStretch, PictureFit::kContain, PictureFit::kCover}) {
    Picture expected;
    Picture copy = upright;
    ASSERT_TRUE(FitPicture(copy, fit, Rgb{1, 2, 3}, &expected));
    for (int o = 1; o <= 8; ++o) {
      SCOPED_TRACE("fit " + std::to_string(static_cast<int>(fit)) + ", orientation " +
                   std::to_string(o));
      Picture stored = upright;
      stored.orientation = inverse[o];
      Orient(stored);
      FitRows rows(fit, Rgb{1, 2, 3}, true);
      RowsShape shape;
      shape.width = shape.fullWidth = stored.width;
      shape.height = shape.fullHeight = stored.height;
      shape.orientation = o;
      ASSERT_TRUE(rows.Begin(shape));
      for (int y = 0; y < stored.height; ++y)
        rows.Row(&stored.pixels[static_cast<std::size_t>(y) * stored.width * 3]);
      Picture fitted;
      ASSERT_TRUE(rows.Finish(&fitted));
      int worst = 0;
      for (std::size_t i = 0; i < fitted.pixels.size(); ++i)
        worst = std::max(worst, std::abs(fitted.pixels[i] - expected.pixels[i]));
      EXPECT_LE(worst, 1);
    }
  }
}

TEST(FitRowsTest, MissingRowsAreNoPicture) {
  FitRows rows(PictureFit::kCover, Rgb{}, true);
  RowsShape shape;
  shape.width = 640;
  shape.height = 512;
  ASSERT_TRUE(rows.Begin(shape));
  std::vector<std::uint8_t> row(640 * 3, 9);
  for (int y = 0; y < 500; ++y) rows.Row(row.data());
  Picture fitted;
  EXPECT_FALSE(rows.Finish(&fitted));
}

}  // namespace
}  // namespace kestrum
