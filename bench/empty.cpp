// A program that does nothing, for the start-up floors of bench/small: built
// as C (empty_c), as C++ with <iostream> (empty_cxx), both static as the
// release kestrum-cli is, and as C++ linked as the Debian package's
// kestrum-cli is (empty_pie_cxx: PIE, BIND_NOW, RELRO, the C++ library linked
// in, the C library shared).
#ifdef __cplusplus
#include <iostream>
#endif

int main() { return 0; }
