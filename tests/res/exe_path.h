// Where the tests find the Kestrum.exe of this build, as a Windows path:
// the build's Unix path is reached through drive Z: under Wine.
#pragma once

#include <string>

namespace kestrum::test {

inline std::string KestrumExePath() {
  std::string path = KESTRUM_EXE;
  if (!path.empty() && path[0] == '/') path = "Z:" + path;
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

}  // namespace kestrum::test
