// Where the minimized dialog draws its icon: centred with truncation toward zero.
#include "ui/minimized_icon.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

struct Case {
  int width, height, cxIcon, cyIcon, x, y;
};

const Case kCases[] = {
    {0, 0, 32, 32, -15, -15},  // truncated toward zero, not -16
    {1, 1, 32, 32, -15, -15}, {2, 2, 32, 32, -14, -14}, {32, 32, 32, 32, 0, 0},
    {33, 34, 32, 32, 1, 1},   {160, 40, 32, 32, 64, 4}, {161, 41, 16, 16, 73, 13},
};

TEST(MinimizedIcon, OriginFollowsTheTruncatingDivision) {
  for (const Case& c : kCases) {
    const RECT client = {10, 20, 10 + c.width, 20 + c.height};
    const POINT p = MinimizedIconOrigin(client, c.cxIcon, c.cyIcon);
    EXPECT_EQ(p.x, c.x) << "width " << c.width;
    EXPECT_EQ(p.y, c.y) << "height " << c.height;
  }
}

}  // namespace
}  // namespace kestrum
