// What the file chooser hands the system: filter pairs and the cut initial name.
#include "ui/file_dialog.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrum {
namespace {

TEST(FileDialog, BarsBecomeZeroBytes) {
  const std::string out = FilterFromBars("Table Files (*.bin)|*.bin||");
  EXPECT_EQ(out, std::string("Table Files (*.bin)\0*.bin\0\0", 27));
}

TEST(FileDialog, InitialNameIsCutTo259Characters) {
  const struct {
    std::size_t length;
    std::size_t kept;
  } cases[] = {{0, 0}, {10, 10}, {259, 259}, {260, 259}, {600, 259}};
  for (const auto& c : cases) {
    std::string name(c.length, 'n');
    if (c.length > 0) name[0] = 'A';
    CFileDialog chooser(true, "bmp", name, 0, "BMP Files (*.bmp)|*.bmp||", nullptr);
    EXPECT_EQ(chooser.GetPathName(), name.substr(0, c.kept)) << c.length;
    EXPECT_EQ(chooser.m_ofn.nMaxFile, 260u);
  }
}

}  // namespace
}  // namespace kestrum
