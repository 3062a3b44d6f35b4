// A fixed set of threads takes the items in index order; the calling thread
// waits for each item in turn. One mutex guards the little state they share.
#include "base/ordered_jobs.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace kestrum {

namespace {

void RunOneAtATime(std::size_t count, const std::function<void(std::size_t)>& work,
                   const std::function<bool(std::size_t)>& done) {
  for (std::size_t i = 0; i < count; ++i) {
    work(i);
    if (!done(i)) return;
  }
}

class OrderedPool {
 public:
  OrderedPool(std::size_t count, std::size_t window, const std::function<void(std::size_t)>& work)
      : work_(work), window_(std::max<std::size_t>(window, 1)), items_(count) {}

  // The workers' loop: the next item inside the window, until none is left.
  void Serve() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stop_ || next_ >= items_.size() || InWindow(); });
      if (stop_ || next_ >= items_.size()) return;
      const std::size_t i = next_++;
      lock.unlock();
      std::exception_ptr failure;
      try {
        work_(i);
      } catch (...) {
        failure = std::current_exception();
      }
      lock.lock();
      items_[i].failure = failure;
      items_[i].finished = true;
      changed_.notify_all();
    }
  }

  // Waits until item i is finished; its exception, if it threw.
  std::exception_ptr WaitFor(std::size_t i) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return items_[i].finished; });
    return items_[i].failure;
  }

  // Item i is done: the window moves on past it.
  void Done(std::size_t i) {
    std::lock_guard<std::mutex> lock(mutex_);
    firstOpen_ = i + 1;
    changed_.notify_all();
  }

  // Nothing more starts; the items running now finish.
  void Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    changed_.notify_all();
  }

 private:
  struct Item {
    bool finished = false;
    std::exception_ptr failure;
  };
  bool InWindow() const { return next_ < firstOpen_ + window_; }

  const std::function<void(std::size_t)>& work_;
  const std::size_t window_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Item> items_;
  std::size_t next_ = 0;       // the next item to start
  std::size_t firstOpen_ = 0;  // the first item not yet done
  bool stop_ = false;
};

// Joins every thread on the way out, exceptions included.
struct Threads {
  std::vector<std::thread> all;
  ~Threads() {
    for (std::thread& t : all) t.join();
  }
};

}  // namespace

unsigned HardwareThreads() {
  return std::max(1u, std::thread::hardware_concurrency());
}

void RunInOrder(std::size_t count, unsigned threads, std::size_t window,
                const std::function<void(std::size_t)>& work,
                const std::function<bool(std::size_t)>& done) {
  const std::size_t wanted = std::min<std::size_t>(threads, count);
  if (wanted <= 1) return RunOneAtATime(count, work, done);
  OrderedPool pool(count, window, work);
  std::exception_ptr failure;
  {
    Threads workers;
    // A system that refuses more threads gets the batch on those it gave.
    try {
      for (std::size_t t = 0; t < wanted; ++t) workers.all.emplace_back([&pool] { pool.Serve(); });
    } catch (const std::system_error&) {
    }
    if (workers.all.empty()) return RunOneAtATime(count, work, done);
    try {
      for (std::size_t i = 0; i < count; ++i) {
        failure = pool.WaitFor(i);
        if (failure) break;
        if (!done(i)) break;
        pool.Done(i);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    pool.Stop();
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace kestrum
