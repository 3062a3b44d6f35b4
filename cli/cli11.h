#pragma once
// CLI11, as every file of kestrum-cli takes it.
//
// CLI11 includes <iostream> for the default streams of App::exit and a few
// warnings, none of which kestrum-cli uses: FinishParse passes streams of its
// own. Under libstdc++ that inclusion alone puts a static std::ios_base::Init
// into the program, whose constructor builds the eight standard streams at
// every start: 45 K instructions and 6 page faults, three quarters as much
// again as the rest of `--version`. So here CLI11 gets the declarations
// it names and not the initialiser; the guard is lifted afterwards, so a file
// that includes <iostream> itself still gets the whole header and its
// initialiser, and the standard streams work wherever they are named.
// The budget test (tests/budget) sees the initialiser come back.

#include <istream>
#include <ostream>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
#define KESTRUM_CLI11_WITHOUT_IOSTREAM 1
namespace std {
extern ostream cout;
extern ostream cerr;
}  // namespace std
#endif

#include <CLI/CLI.hpp>

#ifdef KESTRUM_CLI11_WITHOUT_IOSTREAM
#undef _GLIBCXX_IOSTREAM
#undef KESTRUM_CLI11_WITHOUT_IOSTREAM
#endif
