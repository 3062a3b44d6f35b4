// Windows: the C runtime's _isatty is true for every character device, NUL
// among them, which takes any bytes; only a console, which has a console
// mode, counts as a terminal.
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "cli/terminal.h"

namespace kestrum::cli {

bool StdoutIsTerminal() {
  const int fd = _fileno(stdout);
  if (!_isatty(fd)) return false;
  DWORD mode = 0;
  return ::GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

}  // namespace kestrum::cli
