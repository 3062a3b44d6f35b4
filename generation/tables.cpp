// Table 0 and Table 1. Each angle is a product of the sample number and a
// step computed once, and every scaled value is truncated toward zero.
#include "generation/tables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/little_endian.h"

namespace kestrum {

void MakeTable0(TableImage& image) {
  const double step = (std::atan(1.0) * 8.0) * kTable0Fraction;
  for (std::size_t k = 0; k < kTable0Samples; ++k) {
    const double value = std::sin(static_cast<double>(k) * step) * kTable0Amplitude;
    const auto sample = static_cast<std::int32_t>(value);  // truncates toward zero
    StoreLE32(&image[k * kTable0SampleSize], static_cast<std::uint32_t>(sample));
  }
}

void MakeTable1(TableImage& image, const std::string& help0Text, const std::string& help1Text) {
  const double step = (std::atan(1.0) * 8.0) * kTable1Fraction;
  for (std::size_t k = 0; k < kTable1Samples; ++k) {
    const double angle = (static_cast<double>(k) * step) * kTable1HalfFactor;
    const double value = std::fabs(std::cos(angle) * kTable1Amplitude);
    const auto sample = static_cast<std::uint16_t>(value);
    StoreLE16(&image[k * kTable1SampleSize], sample);
  }
  // Block 0 first: its zero byte after a 512-byte text lands on block 1's
  // first byte, which block 1's copy then overwrites unless its text is empty.
  CopyHelpBlock(image, kHelpBlock0Start, help0Text);
  CopyHelpBlock(image, kHelpBlock1Start, help1Text);
}

void CopyHelpBlock(TableImage& image, std::size_t blockStart, const std::string& text) {
  if (text.empty()) return;
  const std::size_t m = std::min(text.size(), kHelpBlockSize);
  std::memcpy(&image[blockStart], text.data(), m);
  if (blockStart + m < image.size()) image[blockStart + m] = 0;
}

}  // namespace kestrum
