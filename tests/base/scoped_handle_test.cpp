// The scoped handles over real descriptors and streams: each way out of a
// scope closes exactly what is still owned, and nothing twice.
#include "base/scoped_handle.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace kestrum {
namespace {

// True while fd names an open descriptor of this process.
bool IsOpen(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

int OpenNull() {
  return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

TEST(ScopedFd, EveryWayOutClosesWhatIsStillOwned) {
  int plain = -1, moved = -1, replaced = -1, released = -1;
  {
    ScopedFd a(OpenNull());
    plain = a.get();
    ASSERT_TRUE(IsOpen(plain));
  }
  EXPECT_FALSE(IsOpen(plain)) << "the end of the scope left the descriptor open";

  {
    ScopedFd a(OpenNull());
    moved = a.get();
    ScopedFd b(std::move(a));
    EXPECT_FALSE(a.valid());
    EXPECT_EQ(b.get(), moved);
    ScopedFd c(OpenNull());
    replaced = c.get();
    c = std::move(b);
    EXPECT_FALSE(IsOpen(replaced)) << "move assignment kept the old descriptor open";
    EXPECT_TRUE(IsOpen(moved));
  }
  EXPECT_FALSE(IsOpen(moved));

  {
    ScopedFd a(OpenNull());
    released = a.release();
    EXPECT_FALSE(a.valid());
  }
  EXPECT_TRUE(IsOpen(released)) << "a released descriptor was closed";
  ::close(released);
}

TEST(ScopedFd, PutClosesTheOldOneAndCloseReportsTheResult) {
  ScopedFd a(OpenNull());
  const int old = a.get();
  const int next = OpenNull();
  *a.put() = next;
  EXPECT_FALSE(IsOpen(old));
  EXPECT_TRUE(a.Close());
  EXPECT_FALSE(a.valid());
  EXPECT_TRUE(a.Close()) << "closing nothing is no failure";

  // A descriptor that is not open: the closer's failure and its errno come through.
  ScopedFd stale(old);
  errno = 0;
  EXPECT_FALSE(stale.Close());
  EXPECT_EQ(errno, EBADF);
}

TEST(ScopedFile, ClosesTheStreamAndGivesTheResultOfTheClose) {
  ScopedFile file(std::tmpfile());
  ASSERT_TRUE(file);
  const int fd = ::fileno(file.get());
  ASSERT_TRUE(IsOpen(fd));
  EXPECT_TRUE(file.Close());
  EXPECT_FALSE(IsOpen(fd)) << "the stream's descriptor outlived Close";
  EXPECT_FALSE(file);
}

}  // namespace
}  // namespace kestrum
