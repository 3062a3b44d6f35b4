// Byte layout of the 4096-byte table file that Table 0 and Table 1 are
// written from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrum {

// Table file: one 4096-byte image, written whole.
constexpr std::size_t kTableImageSize = 4096;
constexpr std::uint8_t kFreshImageByte = 0xFF;

// Table 0: 947 signed 32-bit samples from byte 0.
constexpr std::size_t kTable0Samples = 947;
constexpr std::size_t kTable0SampleSize = 4;
constexpr std::size_t kTable0End = kTable0Samples * kTable0SampleSize;  // 3788
constexpr double kTable0Fraction = 1.0 / 947.0;
constexpr double kTable0Amplitude = 5000.0;

// Table 1: 64 unsigned 16-bit samples from byte 0, then two help blocks.
constexpr std::size_t kTable1Samples = 64;
constexpr std::size_t kTable1SampleSize = 2;
constexpr std::size_t kTable1End = kTable1Samples * kTable1SampleSize;  // 128
constexpr double kTable1Fraction = 0.015625;
constexpr double kTable1HalfFactor = 0.5;
constexpr double kTable1Amplitude = 16383.0;

constexpr std::size_t kHelpBlockSize = 512;
constexpr std::size_t kHelpBlock0Start = 3072;
constexpr std::size_t kHelpBlock1Start = 3584;

using TableImage = std::array<std::uint8_t, kTableImageSize>;

}  // namespace kestrum
