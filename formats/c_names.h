// The C header's array name: the characters of an identifier, which
// identifiers it may take (none that a compiler, the C library headers a
// firmware includes, or the program's entry point already claim) and the name
// made from a file name.
#pragma once

#include <cctype>
#include <string>

namespace kestrum::formats {

// A character of a C identifier (or of a number's token): a letter, a digit
// or '_'.
inline bool IsCWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Why name cannot name the array, or empty when it can: not an identifier,
// reserved to the implementation ('_' first, "__" inside), a C or C++ keyword
// (C23 and GNU C's included), a name or macro of <stdint.h>, <stddef.h>,
// <math.h>, <stdlib.h>, <string.h> or <stdio.h>, one of the form of
// <limits.h>'s (upper case, ending in _MAX, _MIN, _WIDTH or _BIT), or main.
std::string WhyNotCName(const std::string& name);
inline bool IsCIdentifier(const std::string& name) {
  return WhyNotCName(name).empty();
}

// stem (UTF-8) made into such a name: Latin letters with marks lose them, other
// characters become '_', runs of '_' shrink to one; a stem that was not plain
// ASCII gets '_' and 8 hex digits of its hash, so that two such stems keep
// different names; "table" when no letter or digit is left, "_table" after a
// name that is claimed.
std::string CIdentifierFrom(const std::string& stem);

}  // namespace kestrum::formats
