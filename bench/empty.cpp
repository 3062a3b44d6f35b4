// A program that does nothing, for the start-up floors of bench/small: built
// as C (empty_c), as C++ with <iostream> (empty_cxx) and without it
// (empty_cxx_without_iostream), all static as the
// release kestrum-cli is, and as C++ linked as the Debian package's
// kestrum-cli is (empty_pie_cxx: PIE, BIND_NOW, RELRO, the C++ library linked
// in, the C library shared).
#if defined(__cplusplus) && !defined(KESTRUM_EMPTY_WITHOUT_IOSTREAM)
#include <iostream>
#else
#include <stddef.h>
#endif

int main(int argc, char** argv) {
  // Some work the compiler keeps, with nothing from <iostream>.
  size_t n = 0;
  for (int i = 0; i < argc; ++i) n += argv[i][0] != 0;
  return n == 0;
}
