#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "CPDlgThread.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "FileLock.h"
#include "LockWaitWatch.h"
#include "SaveTransaction.h"
#include "wayfarn/TripMgr.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

using TripSaveRunTest = CommandFixture;

// A save whose store waits for another program's save lock runs behind the progress window, as the
// program's store run has it: the interface thread's timer goes on while the save waits, and once
// the other program lets the lock go, the save is stored. The window says what the save waits for.
TEST_F(TripSaveRunTest, ASaveWaitingForAnotherProgramsLockLeavesTheEventLoopRunning) {
  TripMgr& mgr = TripMgr::Instance();
  mgr.SetStoreRun([](const Store_F& store) { CPDlgThread::RunToItsEnd(u"Save Trip", u"Waiting for the lock", store); });
  const fs::path stored = tempPath() / "ws" / "Trip";
  const uint64_t before = SaveTransaction::StoredNumber(stored);
  AddLine(u"Coast", 121.0, 3);
  platform::FileLock otherProgram;
  ASSERT_TRUE(otherProgram.tryLock(stored / "save.lock"));
  int32_t result = -1;
  {
    const testsupport::LockWaitWatch watch(otherProgram);
    result = mgr.SaveProject();
    EXPECT_GE(watch.Ticks(), 1);
    EXPECT_EQ(watch.Shown(), QStringLiteral("Waiting for the lock"));
  }
  mgr.SetStoreRun({});
  EXPECT_EQ(result, TripMgr::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
  EXPECT_EQ(SaveTransaction::StoredNumber(stored), before + 1);
}

// Save As, Save As Template and a trip made from a template copy the project as a save's file work
// does: inside the store run, on its worker, so that the windows paint meanwhile.
TEST_F(TripSaveRunTest, CopiesOfTheTripRunOnTheStoreRunsWorker) {
  TripMgr& mgr = TripMgr::Instance();
  const fs::path workspace = tempPath() / "ws";
  const fs::path templates = tempPath() / "data" / "Template";
  struct Copy {
    const char* label;
    fs::path made;
    std::function<bool()> run;
  };
  int32_t error = 0;
  const std::vector<Copy> copies = {
      {"template", templates / "Walking", [&] { return mgr.SaveAsTemplate(utWString_C(u"Walking")) == TripMgr::kOk; }},
      {"from template", workspace / "Walk",
       [&] { return mgr.NewProjectFromTemplate(utWString_C(u"Walk"), utWString_C(u"Walking"), error) != nullptr; }},
      {"save as", workspace / "Copied", [&] { return mgr.SaveProjectAs(utWString_C(u"Copied"), error) != nullptr; }},
  };
  for (const Copy& copy : copies) {
    bool madeBefore = true;
    bool madeInRun = false;
    std::thread::id worker;
    mgr.SetStoreRun([&](const Store_F& store) {
      madeBefore = fs::exists(copy.made);
      CPDlgThread::RunToItsEnd(u"Save Trip", [&] {
        worker = std::this_thread::get_id();
        store({});
      });
      madeInRun = fs::exists(copy.made);
    });
    EXPECT_TRUE(copy.run()) << copy.label << ": " << error;
    mgr.SetStoreRun({});
    EXPECT_FALSE(madeBefore) << copy.label;
    EXPECT_TRUE(madeInRun) << copy.label;
    EXPECT_NE(worker, std::thread::id()) << copy.label;
    EXPECT_NE(worker, std::this_thread::get_id()) << copy.label;
  }
}

}  // namespace
