// The driver's reads of window texts and states: what a window answers, and a
// loud failure, not an empty text, when it cannot answer.
#include "tests/app/driver/driver.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace kestrum::e2e {
namespace {

class DriverReads : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = ::CreateWindowExA(0, "STATIC", "shown text", 0, 0, 0, 100, 20, nullptr, nullptr,
                                ::GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (window_) ::DestroyWindow(window_);
  }
  HWND window_ = nullptr;
};

TEST_F(DriverReads, TextAndCheckOfAWindowThatAnswers) {
  EXPECT_EQ(TextOf(window_), "shown text");
  EXPECT_TRUE(SetTextOf(window_, std::string(600, 'x')));
  EXPECT_EQ(TextOf(window_), std::string(600, 'x'));
}

TEST_F(DriverReads, WindowThatIsGoneFailsTheTest) {
  ::DestroyWindow(window_);
  const HWND gone = window_;
  window_ = nullptr;
  std::string text = "untouched";
  EXPECT_FALSE(TryTextOf(gone, &text));
  EXPECT_EQ(text, "untouched");
  EXPECT_NONFATAL_FAILURE(TextOf(gone), "no text from window");
  EXPECT_NONFATAL_FAILURE(IsChecked(gone), "no check state from window");
  EXPECT_NONFATAL_FAILURE(SetTextOf(gone, "x"), "could not set the text of window");
}

}  // namespace
}  // namespace kestrum::e2e
