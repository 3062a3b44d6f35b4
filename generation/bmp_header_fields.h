// Header fields that the conversion does not examine but that tell whether a
// bitmap is what it claims to be: the signature, the information header's
// size and the bit count. Read little-endian from the raw headers.
#pragma once

#include <cstdint>

#include "generation/table_layout.h"

namespace kestrum {

constexpr std::uint16_t kBmpSignature = 0x4D42;  // "BM" as stored, little-endian
constexpr std::uint32_t kBmpMinInfoSize = 40;    // the 40-byte header or a later, longer one
constexpr std::uint16_t kBmpTrueColourBits = 24;

inline std::uint16_t BmpSignature(const BmpFileHeader& h) {
  return LoadLE16(&h[kBfType]);
}
inline std::uint32_t BmpInfoSize(const BmpInfoHeader& h) {
  return LoadLE32(&h[kBiSize]);
}
inline std::uint16_t BmpBitCount(const BmpInfoHeader& h) {
  return LoadLE16(&h[kBiBitCount]);
}

}  // namespace kestrum
