// Whether standard output is a terminal (terminal_posix.cpp, terminal_win.cpp).
#pragma once

namespace kestrum::cli {

bool StdoutIsTerminal();

}  // namespace kestrum::cli
