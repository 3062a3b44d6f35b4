// The closers of the portable kinds of scoped handle.
#include "base/scoped_handle.h"

#include <unistd.h>

namespace kestrum {

bool CloseFileStream(std::FILE* file) {
  return std::fclose(file) == 0;
}

// Not retried on EINTR: the descriptor is released either way.
bool CloseFileDescriptor(int fd) {
  return ::close(fd) == 0;
}

}  // namespace kestrum
