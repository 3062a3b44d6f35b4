// POSIX: SIGXFSZ ignored, so the write gets EFBIG; SIGINT, SIGTERM and SIGHUP
// caught once to unlink the live temporary files, then raised again with
// their default action.
#include <signal.h>
#include <unistd.h>

#include "io/signals.h"
#include "io/temporary_file.h"

namespace kestrum {

namespace {

void Unlink(const char* path) {
  ::unlink(path);
}

void RemoveTemporariesAndEnd(int signal) {
  temporary_files::ForEachListed(Unlink);
  // SA_RESETHAND has restored the default action; the signal is blocked
  // until this handler returns, and then ends the process.
  ::raise(signal);
}

}  // namespace

void GuardWritesAgainstSignals() {
  ::signal(SIGXFSZ, SIG_IGN);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = RemoveTemporariesAndEnd;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int other : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, other);
    ::sigaction(signal, &action, nullptr);
  }
}

}  // namespace kestrum
