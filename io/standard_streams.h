// The standard streams beyond their reads and writes (which FileSystem
// makes): standard_streams_posix.cpp and standard_streams_win.cpp.
//   ReserveStandardStreams  closed standard streams stay closed
//   StdoutIsTerminal        whether standard output is a console
//   TerminalColumns         the width of that terminal
//   WithNativeLineEnds      LF or CR LF for text on standard output and error
// The platform's FileSystem answers its terminal questions with these.
#pragma once

#include <cstddef>
#include <string>

namespace kestrum {

// Standard streams that are closed at start-up are kept closed, so that no
// file the program opens takes their place.
void ReserveStandardStreams();

bool StdoutIsTerminal();

// The width of the terminal that standard output is; 0 when it is none.
std::size_t TerminalColumns();

// Text with the platform's line ends: LF, or CR LF on Windows.
std::string WithNativeLineEnds(const std::string& text);

}  // namespace kestrum
