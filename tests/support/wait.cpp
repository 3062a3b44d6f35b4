// Polling with a deadline; see wait.h.
#include "tests/support/wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace kestrum::test {

// Runs done() on the calling thread, between sleeps, so a condition that blocks can hold the wait
// past its deadline.
bool WaitFor(const std::string& what, const std::function<bool()>& done,
             std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(kPollInterval);
  }
  // Catches a condition that came true during the last sleep.
  if (done()) return true;
  ADD_FAILURE() << "timed out after " << timeout.count() << " ms waiting for " << what;
  return false;
}

}  // namespace kestrum::test
