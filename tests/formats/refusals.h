// The readers' refusals for the format tests: a table of malformed texts,
// each with the line and the words it must be refused with.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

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

}  // namespace kestrum::formats::test
