/*
 * Runs the commands for the GPS logger: reading its log, erasing it, configuring it and connecting
 * again. Each command returns a pointer to its own static result, which the next call of the same
 * command overwrites. The read comes in two steps: PrepareReadDeviceLog collects the user, folders
 * and link, and ReadDeviceLog works from that copy and hands its result writes to the interface
 * thread. The other commands run the device work through a progress helper on behalf of the
 * command owner. The command table serves replays, where only the erase does its work again.
 */
#include "velorit/ui/commands/CGPSCmdObj.h"

#include <cstdarg>
#include <iterator>
#include <memory>

#include "CParamLoggerSession.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/commands/CommandOwner.h"
#include "GPSConfigParams.h"
#include "LoggerDeviceInfo.h"
#include "LoggerDialogProgress.h"
#include "LoggerOperation.h"
#include "LoggerResult.h"
#include "SerialAccessRefusal.h"
#include "velorit/VeloritStrings.h"
#include "XMessageBox.h"
#include "cmdOutcome.h"

namespace {

// The logger's progress report, whose data is the caller's progress of the read.
bool ReadAdapter(int percent, void* userData, int stage, ...) {
  // userData must point to a GPSReadProgressFn that lives as long as the read. The stage decides
  // how the variable arguments are read. An unknown stage answers false without calling the
  // caller's function, and an empty function answers true.
  const auto* progress = static_cast<const GPSReadProgressFn*>(userData);
  utWString_C line;
  va_list args;
  va_start(args, stage);
  const bool known = LoggerStageLine(stage, args, line);
  va_end(args);
  if (!known) return false;
  return !*progress || (*progress)(percent, line);
}

// Status 1 means success and 2 any failure; which failure it was is not kept in the outcome.
cmdResult_S* FinishLogger(cmdResult_S& outcome, int32_t loggerResult) {
  const bool ok = loggerResult == LoggerResult::kOk;
  return cmdOutcome::Finish(outcome, ok ? 1 : 2, ok);
}

constexpr cmdEntry_S kCommands[] = {
    {u"gpsReadDeviceLog", &CGPSCmdObj::Cmd_gpsReadDeviceLog},
    {u"gpsClearDeviceLog", &CGPSCmdObj::Cmd_gpsClearDeviceLog},
    {u"gpsConfigDevice", &CGPSCmdObj::Cmd_gpsConfigDevice},
};
// Registration receives the count apart from the table, so the two must agree.
static_assert(std::size(kCommands) == CGPSCmdObj::kCommandCount);

}  // namespace

bool CGPSCmdObj::s_registered = false;

CGPSCmdObj& CGPSCmdObj::Instance() {
  static CGPSCmdObj instance;
  return instance;
}

void CGPSCmdObj::RegisterCommands() {
  RegisterTableOnce(s_registered, kCommandCount, kCommands);
}

// Without an active user the user pointer is null, and ReadDeviceLog then finishes with status 2
// without touching the device.
CGPSCmdObj::DeviceLogRead_S CGPSCmdObj::PrepareReadDeviceLog() {
  return {CSportDB::Instance().GetActiveUser(), CSportUser::TrackFileFolders(), LoggerLinkSettings::Read()};
}

cmdResult_S* CGPSCmdObj::ReadDeviceLog(const DeviceLogRead_S& read, utList_C<vrkLine_C*>& lines,
                                       utWString_C& projectName, const GPSReadProgressFn& progress,
                                       const std::atomic<bool>* cancel, int32_t& resultCode,
                                       int32_t& loggerResult,
                                       const std::function<void(std::function<void()> task)>& handOver) {
  // Without a handOver function the task runs at once on the calling thread.
  const auto onInterface = [&handOver](std::function<void()> task) {
    if (handOver) {
      handOver(std::move(task));
    } else {
      task();
    }
  };
  // Written only by the tasks run on the interface thread.
  static cmdResult_S outcome;
  // Stays 1 if there is no user to read for.
  resultCode = 1;
  loggerResult = LoggerResult::kOk;
  // A port refused in an earlier run is not this read's error.
  TakeSerialAccessRefusal();
  onInterface([] {
    cmdOutcome::Reset(outcome);
    cmdOutcome::Journal(u"gpsReadDeviceLog");
  });
  int32_t status = 2;
  bool ok = false;
  if (read.user) {
    // The adapter gets its data as a plain void pointer, so a local copy is passed, which lives
    // until the read returns.
    GPSReadProgressFn caller = progress;
    int32_t sessionResult = LoggerResult::kOk;
    resultCode = read.user->ReadDeviceLog(read.folders, lines, projectName, LoggerLinkSettings::kSubtype,
                                          read.link.autoScan, read.link.comPort, ReadAdapter, &caller,
                                          sessionResult, cancel, onInterface);
    // The logger's own result is passed on only when the logger is what failed; otherwise it stays
    // kOk.
    if (resultCode == CSportUser::kLoggerFailed) loggerResult = sessionResult;
    // Status 1 says only that the read was run. Whether it succeeded is told by ok, so a failed
    // read ends with status 1 and ok false.
    status = 1;
    ok = resultCode == CSportUser::kReadOk;
  }
  // The values are captured by copy because handOver may queue the task beyond this call. The
  // outcome behind the returned pointer is complete only once this task has run.
  onInterface([status, ok] {
    cmdOutcome::Finish(outcome, status, ok);
    cmdOutcome::Store(outcome);
  });
  return &outcome;
}

cmdResult_S* CGPSCmdObj::ClearDeviceLog() {
  static cmdResult_S outcome;
  // The result of an earlier erase stays; only the status tells.
  outcome.status = 0;
  // Journalled before the user is looked up, so an erase without a user is recorded too.
  cmdOutcome::Journal(u"gpsClearDeviceLog");
  // Without a user there is nothing to do: the logger is left alone and the erase answers done.
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) {
    outcome.status = 1;
    return &outcome;
  }
  const LoggerLinkSettings link = LoggerLinkSettings::Read();
  const int32_t result = RunLoggerProgress(
      CommandOwner(), LoadLangString(IDS_CLEARING_LOG).GetStr(),
      [&](const LoggerWorkProgress& reports) {
        return user->ClearDeviceLog(LoggerLinkSettings::kSubtype, link.autoScan, link.comPort, reports.callback,
                                    reports.userData, reports.cancel);
      });
  // Only a successful erase is announced, and the status stays 0 until the message box call
  // returns.
  if (result == LoggerResult::kOk)
    XMessageBox(CommandOwner(), LoadLangString(IDS_STORAGE_EMPTY).GetStr(), u"Information",
                XMB::kOk | XMB::kIconInformation, nullptr);
  outcome.status = result == LoggerResult::kOk ? 1 : 2;
  return &outcome;
}

cmdResult_S* CGPSCmdObj::ConfigDevice(const GPSConfigParams_S& params) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  cmdOutcome::Journal(u"gpsConfigGPS");
  // The link is stored before the device is tried, so it remains the saved one even if the
  // operation fails.
  const LoggerLinkSettings link{params.autoScan, params.comPort};
  link.Write();
  LoggerDeviceInfo wanted;
  // If the chosen activity has no entry, the log mode is not set in wanted, but the write to the
  // device still runs.
  if (const LogCriteriaEntry* chosen = params.criteria.GetAt(params.activity))
    wanted.SetLogMode(chosen->time);
  const int32_t result = RunLoggerOperation(
      CommandOwner(), link, [&](CParamLoggerSession& session) { return session.WriteLogMode(wanted); });
  return FinishLogger(outcome, result);
}

cmdResult_S* CGPSCmdObj::Reconnect(bool autoScan, int32_t comPort, LoggerDeviceInfo& info) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  // Starts from the stored link so that an automatic scan keeps the saved port: with port 4
  // stored, a call with autoScan and port 7 leaves 4 in place. The result is written back before
  // the connection is tried.
  LoggerLinkSettings link = LoggerLinkSettings::Read();
  link.autoScan = autoScan;
  if (!autoScan) link.comPort = comPort;
  link.Write();
  const int32_t result = RunLoggerOperation(
      CommandOwner(), link, [&](CParamLoggerSession& session) { return session.ReadDeviceInfo(info); });
  return FinishLogger(outcome, result);
}

// Uses the given port for this one operation and neither reads nor changes the stored link. Unlike
// ClearDeviceLog it needs no active user, and it writes no journal entry.
cmdResult_S* CGPSCmdObj::ResetDevice(int32_t comPort) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  const int32_t result = RunLoggerOperation(CommandOwner(), LoggerLinkSettings{false, comPort},
                                            [](CParamLoggerSession& session) { return session.ClearLog(); });
  return FinishLogger(outcome, result);
}

cmdResult_S* CGPSCmdObj::Cmd_gpsReadDeviceLog(utJsonValue_C*) {
  // A read is never replayed.
  static cmdResult_S outcome;
  return &outcome;
}

// The question was asked when the erase was journalled; a replay runs it as it was.
cmdResult_S* CGPSCmdObj::Cmd_gpsClearDeviceLog(utJsonValue_C*) { return Instance().ClearDeviceLog(); }

// A replay ignores the parameter and opens no session, so the device keeps its configuration.
cmdResult_S* CGPSCmdObj::Cmd_gpsConfigDevice(utJsonValue_C*) {
  static cmdResult_S outcome;
  return &outcome;
}
