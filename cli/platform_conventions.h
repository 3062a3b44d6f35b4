// Where the platforms' command-line conventions differ
// (platform_conventions_posix.cpp, platform_conventions_win.cpp):
//   IsHelpSwitch    "/?" asks for help on Windows; elsewhere it is a path
//   OutputNameKey   one key for every name of the same output file, where
//                   the file system ignores case (Windows) or does not
#pragma once

#include <string>

namespace kestrum::cli {

bool IsHelpSwitch(const std::string& arg);

std::string OutputNameKey(const std::string& path);

}  // namespace kestrum::cli
