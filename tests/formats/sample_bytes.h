// Bytes for the format tests: every value, in an order that shows a shifted
// or reordered byte.
#pragma once

#include <cstddef>

#include "formats/table_format.h"

namespace kestrum::formats::test {

inline Bytes SampleBytes(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return bytes;
}

}  // namespace kestrum::formats::test
