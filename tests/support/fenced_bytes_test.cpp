// The fence of FencedBytes: the bytes outside it read back as given, those
// inside are counted, and reading one of them ends the program.
#include "tests/support/fenced_bytes.h"

#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

std::uint8_t Read(const std::uint8_t* p) {
  return *static_cast<const volatile std::uint8_t*>(p);
}

TEST(FencedBytes, OnlyTheBytesOutsideTheFenceCanBeRead) {
  const std::size_t page = PageSize();
  const Bytes file = Pattern(5 * page + 100);
  struct Case {
    const char* name;
    std::size_t from, to, fenced;
  };
  const Case cases[] = {
      {"in the middle", 30, 30 + 3 * page + 7, 3 * page},
      {"to the end", 100, file.size(), file.size() - 100},
      {"less than a page", 100, 100 + page - 1, 0},
      {"none", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FencedBytes fenced(file, c.from, c.to);
    ASSERT_EQ(fenced.size(), file.size());
    EXPECT_EQ(fenced.fenced(), c.fenced);
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < file.size(); ++i)
      if (i < c.from || i >= c.from + c.fenced) wrong += Read(fenced.data() + i) != file[i];
    EXPECT_EQ(wrong, 0u);
    if (c.fenced > 0) {
      EXPECT_DEATH(Read(fenced.data() + c.from), "");
      EXPECT_DEATH(Read(fenced.data() + c.from + c.fenced - 1), "");
    }
  }
}

}  // namespace
}  // namespace kestrum::test
