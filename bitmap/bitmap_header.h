// The headers of a Windows bitmap file, in one place: the 14-byte file header,
// the information headers that follow it (the 12-byte core header, the 40-byte
// header and its longer versions), the offset and width of each field, and the
// accessors that read them little-endian.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "base/little_endian.h"

namespace kestrum {

// File header: bytes 0 to 13 of the file.
constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBfType = 0;               // 16 bits, the signature
constexpr std::size_t kBfSize = 2;               // 32 bits, the file's size as written
constexpr std::size_t kBfOffBits = 10;           // 32 bits, unsigned: where the pixel data start
constexpr std::uint16_t kBmpSignature = 0x4D42;  // "BM" as stored, little-endian

// Information header: from byte 14 on; its first four bytes give its size.
constexpr std::uint32_t kBmpCoreHeaderSize = 12;               // the old header, 16-bit sizes
constexpr std::size_t kBmpInfoHeaderSize = 40;                 // the usual header
constexpr std::uint32_t kBmpV2HeaderSize = 52;                 // 40 bytes and the RGB masks
constexpr std::uint32_t kBmpV3HeaderSize = 56;                 // and the alpha mask
constexpr std::uint32_t kBmpOs2V2HeaderSize = 64;              // the second OS/2 header
constexpr std::uint32_t kBmpV4HeaderSize = 108;                // masks, colour space, gamma
constexpr std::uint32_t kBmpV5HeaderSize = 124;                // and intent and profile
constexpr std::uint32_t kBmpMinInfoSize = kBmpInfoHeaderSize;  // 40 or a later, longer one
constexpr std::size_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;  // 54

// Offsets within the 40-byte header (and the first 40 bytes of the longer
// ones, the 64-byte OS/2 header included).
constexpr std::size_t kBiSize = 0;          // 32 bits
constexpr std::size_t kBiWidth = 4;         // 32 bits, signed
constexpr std::size_t kBiHeight = 8;        // 32 bits, signed; negative is top-down
constexpr std::size_t kBiPlanes = 12;       // 16 bits
constexpr std::size_t kBiBitCount = 14;     // 16 bits
constexpr std::size_t kBiCompression = 16;  // 32 bits, unsigned
constexpr std::size_t kBiSizeImage = 20;    // 32 bits
constexpr std::size_t kBiClrUsed = 32;      // 32 bits; 0 means all that the bit count allows
constexpr std::size_t kBiRedMask = 40;      // 32 bits each: the masks, inside a header of
constexpr std::size_t kBiGreenMask = 44;    // 52 bytes or more, or just after a 40-byte one
constexpr std::size_t kBiBlueMask = 48;     // whose compression is bit fields
constexpr std::size_t kBiAlphaMask = 52;    // inside a header of 56 bytes or more

// Offsets within the 12-byte core header.
constexpr std::size_t kBcWidth = 4;      // 16 bits, unsigned
constexpr std::size_t kBcHeight = 6;     // 16 bits, unsigned; always bottom-up
constexpr std::size_t kBcPlanes = 8;     // 16 bits
constexpr std::size_t kBcBitCount = 10;  // 16 bits

// Compression values of the Windows headers (the OS/2 header gives 3 and 4
// other meanings).
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;
constexpr std::uint32_t kBiJpeg = 4;  // the pixel data are a JPEG file
constexpr std::uint32_t kBiPng = 5;   // or a PNG file
constexpr std::uint32_t kBiAlphaBitFields = 6;
constexpr std::uint32_t kOs2Huffman1D = 3;  // under an OS/2 header of 16 to 64 bytes
constexpr std::uint32_t kOs2Rle24 = 4;

constexpr std::uint16_t kBmpTrueColourBits = 24;

using BmpFileHeader = std::array<std::uint8_t, kBmpFileHeaderSize>;
using BmpInfoHeader = std::array<std::uint8_t, kBmpInfoHeaderSize>;  // its first 40 bytes

// Copies the first 54 bytes of a bitmap into the two headers, zero where
// there are fewer; returns how many there were.
inline std::size_t CopyBmpHeaders(const std::uint8_t* bytes, std::size_t size,
                                  BmpFileHeader& fileHeader, BmpInfoHeader& infoHeader) {
  fileHeader.fill(0);
  infoHeader.fill(0);
  const std::size_t have = std::min(size, kBmpHeadersSize);
  for (std::size_t i = 0; i < have; ++i) {
    if (i < kBmpFileHeaderSize)
      fileHeader[i] = bytes[i];
    else
      infoHeader[i - kBmpFileHeaderSize] = bytes[i];
  }
  return have;
}

// File header fields.
inline std::uint16_t BmpSignature(const BmpFileHeader& h) {
  return LoadLE16(&h[kBfType]);
}
inline std::uint32_t BmpFileSize(const BmpFileHeader& h) {
  return LoadLE32(&h[kBfSize]);
}
inline std::uint32_t BmpOffBits(const BmpFileHeader& h) {
  return LoadLE32(&h[kBfOffBits]);
}

// Information header fields, as the 40-byte header places them.
inline std::uint32_t BmpInfoSize(const BmpInfoHeader& h) {
  return LoadLE32(&h[kBiSize]);
}
inline std::int32_t BmpWidth(const BmpInfoHeader& h) {
  return static_cast<std::int32_t>(LoadLE32(&h[kBiWidth]));
}
inline std::int32_t BmpHeight(const BmpInfoHeader& h) {
  return static_cast<std::int32_t>(LoadLE32(&h[kBiHeight]));
}
inline std::uint16_t BmpPlanes(const BmpInfoHeader& h) {
  return LoadLE16(&h[kBiPlanes]);
}
inline std::uint16_t BmpBitCount(const BmpInfoHeader& h) {
  return LoadLE16(&h[kBiBitCount]);
}
inline std::uint32_t BmpCompression(const BmpInfoHeader& h) {
  return LoadLE32(&h[kBiCompression]);
}
inline std::uint32_t BmpImageSize(const BmpInfoHeader& h) {
  return LoadLE32(&h[kBiSizeImage]);
}
inline std::uint32_t BmpColoursUsed(const BmpInfoHeader& h) {
  return LoadLE32(&h[kBiClrUsed]);
}

// The same fields of a 12-byte core header.
inline std::uint16_t BmpCoreWidth(const BmpInfoHeader& h) {
  return LoadLE16(&h[kBcWidth]);
}
inline std::uint16_t BmpCoreHeight(const BmpInfoHeader& h) {
  return LoadLE16(&h[kBcHeight]);
}
inline std::uint16_t BmpCorePlanes(const BmpInfoHeader& h) {
  return LoadLE16(&h[kBcPlanes]);
}
inline std::uint16_t BmpCoreBitCount(const BmpInfoHeader& h) {
  return LoadLE16(&h[kBcBitCount]);
}

// The bit-field masks, which lie beyond the first 40 bytes: info points at
// the information header and available counts the bytes from there on that
// are at hand. A mask not among them reads as 0.
struct BmpMasks {
  std::uint32_t red = 0;
  std::uint32_t green = 0;
  std::uint32_t blue = 0;
  std::uint32_t alpha = 0;
};
inline std::uint32_t BmpMaskAt(const std::uint8_t* info, std::size_t available,
                               std::size_t offset) {
  return offset + 4 <= available ? LoadLE32(info + offset) : 0;
}
inline BmpMasks BmpBitFieldMasks(const std::uint8_t* info, std::size_t available) {
  return {BmpMaskAt(info, available, kBiRedMask), BmpMaskAt(info, available, kBiGreenMask),
          BmpMaskAt(info, available, kBiBlueMask), BmpMaskAt(info, available, kBiAlphaMask)};
}

}  // namespace kestrum
