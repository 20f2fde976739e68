/*
 * Runs plan transfers with a logger on a worker thread behind a progress window. Both commands go
 * through RunTransfer, which sets up the window and the link session, runs the given transfer and
 * adds the quit flag to its result. The project is used outside the run only: a write flattens it
 * into two lists beforehand, a read stores its lists afterwards. The two callbacks draw into the
 * window and answer false once Cancel was pressed.
 */
#include "carvello/PlanDeviceCommands.h"

#include <cstdarg>

#include "CPDlgThread.h"
#include "carvello/CRegistrySetting.h"
#include "LoggerStageText.h"
#include "LoggerTextNumbers.h"
#include "SerialAccessRefusal.h"
#include "WaitCursor.h"
#include "carvello/CarvelloStrings.h"

namespace {

// The transfer is called with the session on the worker, and the struct it returns must have a
// quit member, which is filled in here.
template <typename Transfer>
auto RunTransfer(const PlanLinkTimings& timings, Transfer transfer) {
  const WaitCursor waitCursor;
  // A port refused in an earlier run is not this run's error.
  TakeSerialAccessRefusal();
  CPDlgThread progress;
  const utWString_C connecting = LoadLangString(IDS_CONNECTING_GPS);
  progress.SetTitle(connecting.GetStr());
  progress.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
  progress.SetText(1, connecting.GetStr());
  progress.SetPosRange(0, 100);
  // The window is passed as the callback's user data and cast back in ReportTarget, so it must be
  // a CPDlgThread and outlive the run.
  PlanLinkSession session(CRegistrySetting::g_GetGPSAutoScan(), CRegistrySetting::g_GetGPSComPort(),
                          &ShowDeviceProgress, &progress, timings);
  session.cancel = progress.CancelFlag();
  auto result = progress.Run([&] { return transfer(session); });
  result.quit = progress.QuitDuringRun();
  progress.Close();
  return result;
}

}  // namespace

PlanSyncResult RunSyncPlanProjectToDevice(CPlanProject& project, const PlanLinkTimings& timings) {
  LogPointList fixed(false);
  LogPointList numbered(false);
  BuildPlanDeviceLists(project, fixed, numbered);
  return RunTransfer(timings,
                     [&](PlanLinkSession& session) { return SyncPlanToDevice(session, fixed, numbered); });
}

PlanImportResult RunImportPlanFromDevice(CPlanProject& project, const PlanLinkTimings& timings) {
  LogPointList fixed(false);
  LogPointList numbered(false);
  const PlanImportResult read = RunTransfer(timings, [&](PlanLinkSession& session) {
    return PlanImportResult{ReadPlanFromDevice(session, fixed, numbered)};
  });
  // Called after a failed read too: it then creates nothing and passes the code on.
  PlanImportResult result = ImportPlanFromDevice(project, read.code, fixed, numbered);
  // ImportPlanFromDevice starts a fresh result, so the quit flag of the run has to be carried
  // over.
  result.quit = read.quit;
  return result;
}

namespace {

// The progress window a report goes to; null once Cancel was pressed and for a stage outside
// 101..114.
CPDlgThread* ReportTarget(void* userData, int stage) {
  auto* progress = static_cast<CPDlgThread*>(userData);
  if (!progress || progress->IsCancelled()) return nullptr;
  if (stage < LoggerStage::kFirmwareUpdate || stage > LoggerStage::kUploadDestinations) return nullptr;
  return progress;
}

}  // namespace

// The extra arguments stay unread, since the text is the same for each stage.
bool ShowDeviceProgress(int percent, void* userData, int stage, ...) {
  CPDlgThread* progress = ReportTarget(userData, stage);
  if (!progress) return false;
  progress->SetText(2, LoadLangString(IDS_CONNECTING_DEVICE).GetStr());
  progress->SetPos(percent);
  return true;
}

bool PlanStageProgress(int percent, void* userData, int stage, ...) {
  CPDlgThread* progress = ReportTarget(userData, stage);
  if (!progress) return false;
  // A stage that brings a text of its own leaves the line as it is; the others' numbers are read by
  // the stage's own count.
  if (stage == LoggerStage::kText) return true;
  va_list args;
  va_start(args, stage);
  const utWString_C line = FormatLoggerStage(LoggerStageString(stage).GetStr(), stage, args);
  va_end(args);
  progress->SetText(2, line.GetStr());
  progress->SetPos(percent);
  return true;
}
