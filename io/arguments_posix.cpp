// POSIX arguments are bytes already, as file names are.
#include "io/arguments.h"

namespace kestrum {

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace kestrum
