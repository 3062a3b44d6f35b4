// The wait of the GUI tests: it returns as soon as its condition holds, and
// a wait that times out fails the test with what it waited for.
#include "tests/support/wait.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kestrum::test {
namespace {

// No check after the one that held; and with a timeout of a day, a wait that
// sat out its timeout would run into the test's own limit instead of passing.
TEST(WaitFor, ReturnsOnceTheConditionHolds) {
  int checks = 0;
  EXPECT_TRUE(WaitFor(
      "the third check", [&] { return ++checks == 3; }, std::chrono::hours(24)));
  EXPECT_EQ(checks, 3);
}

TEST(WaitFor, TimeoutFailsTheTestSayingWhatItWaitedFor) {
  bool result = true;
  EXPECT_NONFATAL_FAILURE(
      result = WaitFor(
          "the About box", [] { return false; }, std::chrono::milliseconds(120)),
      "timed out after 120 ms waiting for the About box");
  EXPECT_FALSE(result);
}

// A condition that comes true only at the deadline still counts.
TEST(WaitFor, ChecksOnceMoreAtTheDeadline) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  EXPECT_TRUE(WaitFor(
      "the deadline", [&] { return std::chrono::steady_clock::now() >= deadline; },
      std::chrono::milliseconds(100)));
}

}  // namespace
}  // namespace kestrum::test
