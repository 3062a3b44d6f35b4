// Windows standard streams: a console as the only terminal, its width, and
// CR LF line ends.
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include "io/standard_streams.h"

namespace kestrum {

void ReserveStandardStreams() {}  // a closed standard handle stays null on Windows

// The C runtime's _isatty is true for every character device, NUL among
// them, which takes any bytes; only a console, which has a console mode,
// counts as a terminal.
bool StdoutIsTerminal() {
  const int fd = _fileno(stdout);
  if (!_isatty(fd)) return false;
  DWORD mode = 0;
  return ::GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

// A console's window, not its buffer: the buffer is often far wider.
std::size_t TerminalColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
  const int columns = info.srWindow.Right - info.srWindow.Left + 1;
  return columns > 0 ? static_cast<std::size_t>(columns) : 0;
}

std::string WithNativeLineEnds(const std::string& text) {
  std::string lines;
  for (char ch : text) {
    if (ch == '\n') lines += '\r';
    lines += ch;
  }
  return lines;
}

}  // namespace kestrum
