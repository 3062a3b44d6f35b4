// Path names between the program's byte strings and the system's UTF-16.
#pragma once

#include <string>

#include "io/file_system.h"

namespace kestrum {

std::wstring WideName(const std::string& name, PathNames names);
std::string NarrowName(const std::wstring& name, PathNames names);

}  // namespace kestrum
