// The application name from the executable's path.
#include "settings/application_name.h"

namespace kestrum {

// The extension is what follows the last dot of the file name; a dot in a
// folder name is no extension.
std::string ApplicationNameFromModulePath(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

}  // namespace kestrum
