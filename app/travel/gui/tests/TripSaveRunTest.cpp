#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <filesystem>
#include <functional>

#include "CPDlg.h"
#include "CPDlgThread.h"
#include "CommandFixture.h"
#include "FileLock.h"
#include "SaveTransaction.h"
#include "WorkspaceMgr.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

using TripSaveRunTest = CommandFixture;

// A save whose store waits for another program's save lock runs behind the progress window, as the
// program's store run has it: the interface thread's timer goes on while the save waits, and once
// the other program lets the lock go, the save is stored. The window says what the save waits for.
TEST_F(TripSaveRunTest, ASaveWaitingForAnotherProgramsLockLeavesTheEventLoopRunning) {
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  mgr.SetStoreRun([](const Store_F& store) {
    CPDlgThread::RunToItsEnd(u"Save Trip", [&store](CPDlgThread& run) {
      store([&run] { run.SetText(2, u"Waiting for the lock"); });
    });
  });
  const fs::path stored = tempPath() / "ws" / "Trip";
  const uint64_t before = SaveTransaction::StoredNumber(stored);
  AddLine(u"Coast", 121.0, 3);
  platform::FileLock otherProgram;
  ASSERT_TRUE(otherProgram.tryLock(stored / "save.lock"));
  int ticksDuringSave = 0;
  QString waitShown;
  QTimer interfaceThread;
  QObject::connect(&interfaceThread, &QTimer::timeout, [&] {
    if (CPDlgThread::Running() == nullptr) return;
    if (CPDlg* dialog = CPDlgThread::Running()->Dialog()) waitShown = dialog->textLine2()->text();
    // The other program ends its save once the window told the wait (or after a while without).
    ++ticksDuringSave;
    if (waitShown == QStringLiteral("Waiting for the lock") || ticksDuringSave == 500) otherProgram.release();
  });
  interfaceThread.start(10);
  const int32_t result = mgr.SaveProject();
  interfaceThread.stop();
  mgr.SetStoreRun({});
  EXPECT_EQ(result, WorkspaceMgr::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
  EXPECT_GE(ticksDuringSave, 1);
  EXPECT_EQ(waitShown, QStringLiteral("Waiting for the lock"));
  EXPECT_EQ(SaveTransaction::StoredNumber(stored), before + 1);
}

}  // namespace
