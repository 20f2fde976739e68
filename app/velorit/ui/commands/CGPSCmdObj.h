#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "velorit/CSportUser.h"
#include "LoggerConfigCommands_V.h"
#include "LoggerOperation.h"
#include "cmdMgr.h"
#include "cmdObj_V.h"
#include "utList.h"
#include "utWString.h"

struct GPSConfigParams_S;
class LoggerDeviceInfo;
struct vrkLine_C;

// Progress of the logger read: the percentage and the stage's text; false ends the read.
using GPSReadProgressFn = std::function<bool(int32_t percent, const utWString_C& text)>;

// The logger commands: reading the logger's log for the active user, erasing its log memory,
// writing its settings, and reconnecting and resetting it for the settings dialog. Each operation
// leaves its outcome in a record of its own (status 1 ran, 2 failed, 0 nothing done) and shows its
// failures itself, except ReadDeviceLog, which runs on a worker thread and hands its failure to the
// caller. User-interface thread, except ReadDeviceLog.
class CGPSCmdObj : public cmdObj_V, public LoggerConfigCommands_V {
 public:
  static constexpr int32_t kCommandCount = 3;

  static CGPSCmdObj& Instance();

  // "gpsReadDeviceLog", "gpsClearDeviceLog" and "gpsConfigDevice".
  void RegisterCommands() override;

  // What a log read takes of the interface thread, read there before the run: the active user
  // (none: nothing is read), the workspace folder of the new track file and the link settings.
  struct DeviceLogRead_S {
    CSportUser* user = nullptr;
    std::optional<CSportUser::TrackFileFolders_S> folders;
    LoggerLinkSettings link;
  };
  static DeviceLogRead_S PrepareReadDeviceLog();
  // Downloads the log into a new track file of the prepared user (run on a worker thread, with the
  // caller's progress; the cancel flag ends every wait for the logger). resultCode is the user's
  // read result (1 without active user); loggerResult the session's (0 when it did not fail), which
  // the caller shows (ShowDeviceError) on the interface thread once the worker ended. Status 2
  // without active user, else 1 with "return" "true" or "false". What the interface thread reads
  // (the journal, the command's result, the open track files) is changed only in the tasks given
  // to `handOver`, which runs them on the interface thread; empty: at once. The result record
  // returned holds the outcome once the tasks have run.
  cmdResult_S* ReadDeviceLog(const DeviceLogRead_S& read, utList_C<vrkLine_C*>& lines,
                             utWString_C& projectName, const GPSReadProgressFn& progress,
                             const std::atomic<bool>* cancel, int32_t& resultCode, int32_t& loggerResult,
                             const std::function<void(std::function<void()> task)>& handOver = {});
  // Erases the logger's log memory behind a progress window: status 1 when erased ("Device storage
  // is empty now!"), 2 after the error, 0 without active user.
  cmdResult_S* ClearDeviceLog() override;
  // Stores the connection settings and writes the logging interval of the chosen activity (the
  // part of the settings a parameter logger keeps). Status 1 "true" when the logger took it, else
  // 2 "false" after the error.
  cmdResult_S* ConfigDevice(const GPSConfigParams_S& params) override;
  // Stores the connection settings and reads the logger's state into info. Status as ConfigDevice.
  cmdResult_S* Reconnect(bool autoScan, int32_t comPort, LoggerDeviceInfo& info) override;
  // Erases every record of the logger on the fixed port. Status as ConfigDevice.
  cmdResult_S* ResetDevice(int32_t comPort) override;

  static cmdResult_S* Cmd_gpsReadDeviceLog(utJsonValue_C* param);
  static cmdResult_S* Cmd_gpsClearDeviceLog(utJsonValue_C* param);
  static cmdResult_S* Cmd_gpsConfigDevice(utJsonValue_C* param);

 private:
  CGPSCmdObj() = default;

  static bool s_registered;
};
