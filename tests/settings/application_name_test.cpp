// The application name taken from the executable's path.
#include "settings/application_name.h"

#include <gtest/gtest.h>

namespace kestrum {
namespace {

// Runs ApplicationNameFromModulePath over a table of paths: the part after the last slash or
// backslash is kept and cut at its last dot, so "Kestrum.backup.exe" gives "Kestrum.backup", while
// dots in folder names have no effect.
TEST(ApplicationNameFromModulePath, BaseNameWithoutExtension) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\x\\Kestrum.EXE", "Kestrum"},
      {"C:\\Program Files\\Kestrum.exe", "Kestrum"},
      {"Z:\\work\\build\\Copy of Kestrum.exe", "Copy of Kestrum"},
      {"/opt/tools/kestrum-2.exe", "kestrum-2"},
      {"C:\\a/b\\c/Mixed.exe", "Mixed"},
      {"C:\\dir.with.dots\\Tool", "Tool"},
      {"C:\\x\\Kestrum.backup.exe", "Kestrum.backup"},
      {"Kestrum.exe", "Kestrum"},
      {"Kestrum", "Kestrum"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ApplicationNameFromModulePath(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace kestrum
