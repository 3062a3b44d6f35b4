// The help file path beside the executable.
#include "ui/win_app.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// The rows settle which dot starts the extension: the last one, and only within the last path
// component. So Copy.of.Kestrum.exe loses just .exe, while C:\a.b\Tool keeps its folder name and
// gains .HLP.
TEST(WinApp, HelpPathReplacesTheExtension) {
  const struct {
    const char* module;
    const char* help;
  } cases[] = {
      {"C:\\Programs\\Kestrum.exe", "C:\\Programs\\Kestrum.HLP"},
      {"C:\\Programs\\Kestrum.EXE", "C:\\Programs\\Kestrum.HLP"},
      {"C:\\a.b\\Tool", "C:\\a.b\\Tool.HLP"},
      {"C:\\x\\Copy.of.Kestrum.exe", "C:\\x\\Copy.of.Kestrum.HLP"},
      {"Kestrum.exe", "Kestrum.HLP"},
  };
  for (const auto& c : cases) EXPECT_EQ(HelpPathFromModulePath(c.module), c.help) << c.module;
}

}  // namespace
}  // namespace kestrum
