// Whether an input is OUT itself, which writing OUT would destroy.
#pragma once

#include <string>

#include "io/file_system.h"

namespace kestrum::cli {

// How a message names an input or an output argument: its absolute path, or
// the standard stream that "-" means.
std::string NameOf(FileSystem& files, const std::string& path, bool output);

// True, with the refusal's text, when input is OUT itself: writing OUT would
// replace what is read from it. role names the input ("BITMAP", "--help0").
bool IsOut(FileSystem& files, const std::string& input, const char* role, const std::string& out,
           std::string* error);

}  // namespace kestrum::cli
