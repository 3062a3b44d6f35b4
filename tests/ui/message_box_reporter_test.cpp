// The generation core's reports as boxes: the icon and placement by kind.
#include "ui/message_box_reporter.h"

#include <gtest/gtest.h>

#include "ui_test_support.h"

namespace kestrum {
namespace {

// Reports one message of each listed kind through a MessageBoxReporter and checks that the test
// application records a single box, with the text unchanged and the style flags paired with that
// kind.
TEST(MessageBoxReporter, EachKindGetsItsBoxStyle) {
  const struct {
    MessageKind kind;
    UINT type;
  } cases[] = {
      {MessageKind::kFileError, MB_OK | MB_ICONSTOP},
      {MessageKind::kNotice, MB_OK | MB_ICONEXCLAMATION},
      {MessageKind::kOutOfMemory, MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST},
  };
  for (const auto& c : cases) {
    // Drops the previous case's box, or the size check would fail from the second case on.
    test::App().Reset();
    MessageBoxReporter reporter;
    reporter.Report(c.kind, "Disk full while accessing Z:\\x.bin.");
    const auto boxes = test::App().Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Disk full while accessing Z:\\x.bin.");
    EXPECT_EQ(boxes[0].type, c.type);
  }
}

}  // namespace
}  // namespace kestrum
