// POSIX: isatty on descriptor 1.
#include <unistd.h>

#include "cli/terminal.h"

namespace kestrum::cli {

bool StdoutIsTerminal() {
  return ::isatty(STDOUT_FILENO) != 0;
}

}  // namespace kestrum::cli
