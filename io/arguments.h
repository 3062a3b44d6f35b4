// The program's arguments as UTF-8 byte strings, whatever code page the
// system would give them in (arguments_posix.cpp, arguments_win.cpp); the
// file system for them is PlatformFileSystem(PathNames::kUtf8).
#pragma once

#include <string>
#include <vector>

namespace kestrum {

std::vector<std::string> Utf8Arguments(int argc, char** argv);

}  // namespace kestrum
