// Linux: "/?" is a file name, names that differ in case are other files, and
// a terminal tells its width through TIOCGWINSZ.
#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/platform_conventions.h"

namespace kestrum::cli {

bool IsHelpSwitch(const std::string&) {
  return false;
}

std::string OutputNameKey(const std::string& path) {
  return path;
}

std::size_t TerminalColumns() {
  winsize size{};
  if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
  return 0;
}

}  // namespace kestrum::cli
