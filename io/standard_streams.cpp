// The standard streams' portable part: the C library's and std::cout's
// buffers flushed and checked.
#include "io/standard_streams.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "io/file_system.h"

namespace kestrum {

FileResult FlushStandardOutput() {
  errno = 0;
  std::cout.flush();
  const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout;
  if (!failed) return {};
  return {CauseFromStandardStreamErrno(errno, true), kStdoutName};
}

}  // namespace kestrum
