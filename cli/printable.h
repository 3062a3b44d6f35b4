// Texts made safe for a terminal: what the CLI prints never carries a control
// character of its own, so a file name cannot move the cursor, retitle the
// window or forge a line.
#pragma once

#include <cstdint>
#include <string>

namespace kestrum::cli {

// CR, LF and tab as \r, \n, \t; every other control character (C0, DEL, C1),
// the Unicode line separators and direction overrides, and every byte that is
// not part of well-formed UTF-8 as \xHH, byte by byte. Everything else,
// non-ASCII letters included, stays as it is.
std::string PrintableText(const std::string& text);

}  // namespace kestrum::cli
