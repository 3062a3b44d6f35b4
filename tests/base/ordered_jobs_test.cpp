// RunInOrder: every item done once and in order whatever order the work ends
// in, the window kept, threads really at work together, and a stop or an
// exception ending the run where a run of one item at a time would end it.
#include "base/ordered_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kestrum {
namespace {

// A short pause that differs from item to item, so later items often finish first.
void Pause(std::size_t i) {
  std::this_thread::sleep_for(std::chrono::microseconds((i * 7919) % 2000));
}

TEST(OrderedJobsTest, EveryItemIsDoneOnceInOrderAfterItsWork) {
  for (unsigned threads : {1u, 2u, 8u}) {
    SCOPED_TRACE(threads);
    constexpr std::size_t kCount = 200;
    std::vector<int> value(kCount, -1);
    std::vector<std::size_t> order;
    RunInOrder(
        kCount, threads, 16,
        [&](std::size_t i) {
          Pause(i);
          value[i] = static_cast<int>(i * 3);
        },
        [&](std::size_t i) {
          EXPECT_EQ(value[i], static_cast<int>(i * 3)) << i;  // its work has ended
          order.push_back(i);
          return true;
        });
    ASSERT_EQ(order.size(), kCount);
    for (std::size_t i = 0; i < kCount; ++i) EXPECT_EQ(order[i], i);
  }
}

TEST(OrderedJobsTest, WorkStaysWithinTheWindowAndRunsOnSeveralThreads) {
  constexpr std::size_t kCount = 120, kWindow = 6;
  std::mutex mutex;
  std::size_t doneCount = 0, running = 0, mostRunning = 0, furthestAhead = 0;
  RunInOrder(
      kCount, 4, kWindow,
      [&](std::size_t i) {
        {
          std::lock_guard<std::mutex> lock(mutex);
          furthestAhead = std::max(furthestAhead, i + 1 - doneCount);
          mostRunning = std::max(mostRunning, ++running);
        }
        Pause(i);
        std::lock_guard<std::mutex> lock(mutex);
        --running;
      },
      [&](std::size_t) {
        std::lock_guard<std::mutex> lock(mutex);
        ++doneCount;
        return true;
      });
  EXPECT_EQ(doneCount, kCount);
  EXPECT_LE(furthestAhead, kWindow);
  EXPECT_GT(mostRunning, 1u);  // 120 pauses of up to 2 ms overlap on any machine
  EXPECT_LE(mostRunning, 4u);
}

TEST(OrderedJobsTest, AStopOrAnExceptionEndsTheRunWhereOneAtATimeWould) {
  for (unsigned threads : {1u, 8u}) {
    SCOPED_TRACE(threads);
    constexpr std::size_t kWindow = 4;
    std::atomic<std::size_t> started{0};
    std::vector<std::size_t> done;
    RunInOrder(
        100, threads, kWindow, [&](std::size_t i) { started = std::max<std::size_t>(started, i); },
        [&](std::size_t i) {
          done.push_back(i);
          return i < 5;  // the sixth item stops the run
        });
    EXPECT_EQ(done, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_LT(started.load(), 6 + kWindow);

    done.clear();
    EXPECT_THROW(RunInOrder(
                     100, threads, kWindow,
                     [&](std::size_t i) {
                       Pause(i);
                       if (i == 7) throw std::runtime_error("item 7");
                     },
                     [&](std::size_t i) {
                       done.push_back(i);
                       return true;
                     }),
                 std::runtime_error);
    EXPECT_EQ(done, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
  }
}

TEST(OrderedJobsTest, OneThreadAlternatesWorkAndDoneOnTheCallingThread) {
  const std::thread::id caller = std::this_thread::get_id();
  std::vector<int> log;
  RunInOrder(
      3, 1, 8,
      [&](std::size_t i) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        log.push_back(static_cast<int>(i));
      },
      [&](std::size_t i) {
        log.push_back(-1 - static_cast<int>(i));
        return true;
      });
  EXPECT_EQ(log, (std::vector<int>{0, -1, 1, -2, 2, -3}));
  EXPECT_GE(HardwareThreads(), 1u);
}

}  // namespace
}  // namespace kestrum
