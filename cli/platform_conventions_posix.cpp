// Linux: "/?" is a file name, and names that differ in case are other files.
#include "cli/platform_conventions.h"

namespace kestrum::cli {

bool IsHelpSwitch(const std::string&) {
  return false;
}

std::string OutputNameKey(const std::string& path) {
  return path;
}

}  // namespace kestrum::cli
