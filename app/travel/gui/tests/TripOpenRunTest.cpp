#include <gtest/gtest.h>

#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "CPDlgThread.h"
#include "CommandFixture.h"
#include "WorkspaceMgr.h"
#include "utUtf8Text.h"

namespace {

using TripOpenRunTest = CommandFixture;

// The trip's points, counted in its store.
int32_t PointCount(vrkProject_C* trip) {
  vrkObjStore_C* store = trip ? trip->GetStore() : nullptr;
  int32_t count = 0;
  for (vrkObj_C* point = store ? store->GetFirst(kVrkWP) : nullptr; point; point = store->GetNext(point)) ++count;
  return count;
}

// A trip opens behind the progress window, as the program's open run has it: the working copy is
// made and its rows read on the run's worker, the manager takes the trip only once the run has
// ended, the interface thread's timer goes on meanwhile, and the trip opens whole. Its lines hold
// more rows than one reader reads, so that the open's own readers run beside the worker too.
TEST_F(TripOpenRunTest, AnOpenLeavesTheEventLoopRunningAndOpensTheTripWhole) {
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  for (int line = 0; line < 3; ++line) ASSERT_NE(AddLine(u"Coast", 121.0 + line, 5000), nullptr);
  ASSERT_EQ(mgr.SaveProject(), WorkspaceMgr::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
  std::atomic<int> ticks{0};
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] {
    if (CPDlgThread::Running()) ++ticks;
  });
  timer.start(5);
  std::thread::id worker;
  bool takenInRun = true;
  mgr.SetOpenRun([&](const std::function<void()>& work) {
    CPDlgThread::RunToItsEnd(u"Opening the trip...", [&] {
      worker = std::this_thread::get_id();
      work();
      takenInRun = mgr.GetActiveProject() != nullptr;
      // The run ends once the interface thread has turned during it (or after a long wait).
      const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (ticks.load() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
  });
  int32_t error = -1;
  vrkProject_C* trip = mgr.OpenProject(utWString_C(u"Trip"), error);
  mgr.SetOpenRun({});
  timer.stop();
  ASSERT_NE(trip, nullptr) << error;
  project_ = trip;
  EXPECT_GE(ticks.load(), 1);
  EXPECT_NE(worker, std::thread::id());
  EXPECT_NE(worker, std::this_thread::get_id());
  EXPECT_FALSE(takenInRun);
  EXPECT_EQ(LineCount(), 3);
  EXPECT_EQ(PointCount(trip), 3 * 5000);
}

}  // namespace
