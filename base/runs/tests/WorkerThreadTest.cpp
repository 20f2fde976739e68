#include "WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

// The work runs on a thread of its own until its flag asks it to stop; the destructor asks and
// waits, so that nothing the work uses is gone while it runs.
TEST(WorkerThreadTest, TheDestructorStopsTheWorkAndWaitsForIt) {
  std::promise<std::thread::id> started;
  bool sawStop = false;
  {
    WorkerThread run;
    run.Start([&](const std::atomic<bool>& stop) {
      started.set_value(std::this_thread::get_id());
      while (!stop) std::this_thread::yield();
      sawStop = true;
    });
    EXPECT_NE(started.get_future().get(), std::this_thread::get_id());
    EXPECT_FALSE(run.Ended());
  }
  EXPECT_TRUE(sawStop);
}

// A new run waits for the one before and starts with its flag cleared; Ended tells when the work
// returned, and what it wrote is then the owner's.
TEST(WorkerThreadTest, ANewRunFollowsTheLastWithItsFlagCleared) {
  WorkerThread run;
  EXPECT_TRUE(run.Ended()) << "no work yet";
  int written = 0;
  run.Start([&](const std::atomic<bool>& stop) {
    while (!stop) std::this_thread::yield();
    written = 1;
  });
  run.Stop();
  EXPECT_TRUE(run.Stopping());
  bool stoppedAtStart = true;
  run.Start([&](const std::atomic<bool>& stop) {
    stoppedAtStart = stop;
    written = 2 * written;
  });
  run.Join();
  EXPECT_TRUE(run.Ended());
  EXPECT_FALSE(stoppedAtStart);
  EXPECT_EQ(written, 2) << "the second work ran after the first";
}

}  // namespace
