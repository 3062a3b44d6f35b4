// The one place that knows Windows translates newlines on standard output.
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "cli/file_io.h"

namespace kestrum::cli {

void UseBinaryStdout() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

}  // namespace kestrum::cli
