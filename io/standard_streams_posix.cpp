// POSIX standard streams: isatty, /dev/null held in a closed stream's place,
// no text mode to leave, and a terminal's width through TIOCGWINSZ.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "base/scoped_handle.h"
#include "io/standard_streams.h"

namespace kestrum {

void ReserveStandardStreams() {
  // Opened the wrong way round, so that a write to a closed standard output
  // (or a read from a closed standard input) still fails with EBADF.
  const int modes[] = {O_WRONLY, O_RDONLY, O_RDONLY};
  for (int fd = 0; fd <= 2; ++fd)
    if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      ScopedFd reserved(::open("/dev/null", modes[fd]));
      if (reserved.get() == fd)
        reserved.release();  // it took the stream's place
      else if (reserved)
        ::dup2(reserved.get(), fd);
    }
}

bool StdoutIsTerminal() {
  return ::isatty(STDOUT_FILENO) != 0;
}

std::size_t TerminalColumns() {
  winsize size{};
  if (::isatty(STDOUT_FILENO) && ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
    return size.ws_col;
  return 0;
}

std::string WithNativeLineEnds(const std::string& text) {
  return text;
}

}  // namespace kestrum
