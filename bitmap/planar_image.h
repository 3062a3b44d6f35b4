// Layout of the BMP Table file, the planar image: 256 lines of three 320-byte
// planes (green, blue, red), the top line of the picture first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kestrum {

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

}  // namespace kestrum
