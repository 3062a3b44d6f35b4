// Work on many items at once, finished in their own order: what a batch
// needs to use every core and still report as a run of one item at a time.
#pragma once

#include <cstddef>
#include <functional>

namespace kestrum {

// The number of threads that run at once on this machine; at least 1.
unsigned HardwareThreads();

// Runs work(i) for every i in [0, count) on up to threads threads, and calls
// done(i) on the calling thread for i = 0, 1, ... in order, each as soon as
// work(i) has returned. No work starts more than window items beyond the
// first item not yet done, so what the items hold between work and done
// stays bounded. done returns false to stop: nothing more starts, and no
// later done is called. An exception from work(i) is thrown again from here
// in done(i)'s place, after every thread has ended. With one thread, work
// and done alternate on the calling thread.
void RunInOrder(std::size_t count, unsigned threads, std::size_t window,
                const std::function<void(std::size_t)>& work,
                const std::function<bool(std::size_t)>& done);

}  // namespace kestrum
