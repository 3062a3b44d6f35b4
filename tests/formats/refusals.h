// The readers' refusals and readings for the format tests: a table of
// malformed texts, each with the line and the words it must be refused with;
// a table of sound texts, each with the regions and wholeness it reads as;
// and the bytes of the one region a reader found.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "formats/table_format.h"

namespace kestrum::formats::test {

struct RefusalCase {
  const char* name;
  std::string text;
  std::size_t line;
  std::string what;
};

using TableReader = bool (*)(const std::string& text, Decoded* decoded, DecodeError* error);

// Every case refused by read, at its line, in its words.
template <std::size_t N>
void ExpectRefusals(TableReader read, const RefusalCase (&cases)[N]) {
  for (const RefusalCase& c : cases) {
    Decoded decoded;
    DecodeError error;
    EXPECT_FALSE(read(c.text, &decoded, &error)) << c.name;
    EXPECT_EQ(error.line, c.line) << c.name;
    EXPECT_EQ(error.what, c.what) << c.name;
  }
}

struct ReadingCase {
  const char* name;
  std::string text;
  std::vector<std::pair<std::uint64_t, Bytes>> regions;  // address, bytes
  bool whole;
};

// Every case read by read, into its regions in order, whole or not as said.
template <std::size_t N>
void ExpectReadings(TableReader read, const ReadingCase (&cases)[N]) {
  for (const ReadingCase& c : cases) {
    Decoded decoded;
    DecodeError error;
    ASSERT_TRUE(read(c.text, &decoded, &error))
        << c.name << ": line " << error.line << ": " << error.what;
    ASSERT_EQ(decoded.regions.size(), c.regions.size()) << c.name;
    for (std::size_t i = 0; i < c.regions.size(); ++i) {
      EXPECT_EQ(decoded.regions[i].address, c.regions[i].first) << c.name;
      EXPECT_EQ(decoded.regions[i].bytes, c.regions[i].second) << c.name;
    }
    EXPECT_EQ(decoded.whole, c.whole) << c.name;
  }
}

// The bytes of the one region a reader found; empty, failing the test, when
// it found more or none.
inline Bytes OnlyRegion(const Decoded& decoded) {
  EXPECT_EQ(decoded.regions.size(), 1u);
  return decoded.regions.size() == 1 ? decoded.regions.front().bytes : Bytes();
}

}  // namespace kestrum::formats::test
