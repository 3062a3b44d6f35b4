// Byte layout of the table file, the BMP Table file and the bitmap input,
// with the little-endian helpers every reader and writer of them uses.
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

// BMP Table file: 256 lines of three 320-byte planes (green, blue, red), top line first.
constexpr int kBmpWidth = 320;
constexpr int kBmpHeight = 256;
constexpr std::size_t kPlaneSize = kBmpWidth;
constexpr std::size_t kLineSize = 3 * kPlaneSize;                 // 960
constexpr std::size_t kPlanarImageSize = kLineSize * kBmpHeight;  // 245,760
constexpr std::size_t kGreenPlane = 0 * kPlaneSize;               // second stored byte of a pixel
constexpr std::size_t kBluePlane = 1 * kPlaneSize;                // first stored byte
constexpr std::size_t kRedPlane = 2 * kPlaneSize;                 // third stored byte
// The plane of a stored pixel's first, second and third byte, in file order.
constexpr std::array<std::size_t, 3> kStoredBytePlanes = {kBluePlane, kGreenPlane, kRedPlane};
constexpr std::uint8_t kBackgroundByte = 0x55;
constexpr std::uint8_t kEndOfFileByte = 0xFF;  // low byte of the C library's EOF

using PlanarImage = std::array<std::uint8_t, kPlanarImageSize>;

// Offset in the planar image of file row r, column c, for one plane.
constexpr std::size_t PlanarOffset(int fileRow, int column, std::size_t plane) {
  return kLineSize * static_cast<std::size_t>(kBmpHeight - 1 - fileRow) + plane +
         static_cast<std::size_t>(column);
}

// Bitmap input: 14-byte file header, then a 40-byte information header at 14.
constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpInfoHeaderSize = 40;
constexpr std::size_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;  // 54
// Offsets within the file header.
constexpr std::size_t kBfType = 0;      // 16 bits, "BM"
constexpr std::size_t kBfSize = 2;      // 32 bits
constexpr std::size_t kBfOffBits = 10;  // 32 bits, unsigned: where the pixel data start
// Offsets within the information header.
constexpr std::size_t kBiSize = 0;          // 32 bits
constexpr std::size_t kBiWidth = 4;         // 32 bits, signed
constexpr std::size_t kBiHeight = 8;        // 32 bits, signed; negative is top-down
constexpr std::size_t kBiPlanes = 12;       // 16 bits
constexpr std::size_t kBiBitCount = 14;     // 16 bits
constexpr std::size_t kBiCompression = 16;  // 32 bits, unsigned; 0 is BI_RGB
constexpr std::size_t kBiSizeImage = 20;    // 32 bits

using BmpFileHeader = std::array<std::uint8_t, kBmpFileHeaderSize>;
using BmpInfoHeader = std::array<std::uint8_t, kBmpInfoHeaderSize>;

inline void StoreLE16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void StoreLE32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

inline std::uint16_t LoadLE16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t LoadLE32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

}  // namespace kestrum
