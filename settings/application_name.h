// The application name that places the settings and captions message boxes.
#pragma once

#include <string>

namespace kestrum {

// The executable's file name without its folder ('\\' or '/' separated) and
// without its extension: "C:\\x\\Kestrum.EXE" gives "Kestrum".
std::string ApplicationNameFromModulePath(const std::string& path);

}  // namespace kestrum
