#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "CParamLoggerLink.h"
#include "LogTrackBuilder.h"
#include "LoggerDeviceInfo.h"
#include "LoggerProgress.h"

// One operation on a parameter logger: finds its port (the fixed one, or a scan of the ports of
// its USB-serial adapter), opens a link, runs the operation, closes the link and reports progress.
// Every operation returns a logger result code and leaves no link open. The cancel flag, when
// given, stops the port scan and every wait for the logger at once (12); it outlives the session.
class CParamLoggerSession {
 public:
  // Description of the logger's USB-serial adapter ports.
  static constexpr const char16_t* kAdapterName = u"Prolific USB-to-Serial";
  static constexpr int32_t kBaudRate = 115200;

  CParamLoggerSession(int32_t subtype, bool autoScan, int32_t comPort, LoggerProgressCallback callback,
                      void* userData, const std::atomic<bool>* cancel = nullptr);
  ~CParamLoggerSession();
  CParamLoggerSession(const CParamLoggerSession&) = delete;
  CParamLoggerSession& operator=(const CParamLoggerSession&) = delete;

  // The port the logger answered on (after a scan) or the fixed port.
  int32_t GetComPort() const { return m_comPort; }

  CParamLoggerLink* OpenLink(int32_t& result);
  void CloseLink();

  int32_t ReadDeviceInfo(LoggerDeviceInfo& info);
  // Time zone in minutes east of UTC (a value the logger gives outside -12..+14 hours reads as 0);
  // the two flags are 1 when the logger answers 1, else 0.
  int32_t ReadSettings(LoggerDeviceInfo& info, int32_t& timeZoneMinutes, double& weight, int32_t& imperial,
                       int32_t& unitFlag2);
  int32_t WriteLogMode(const LoggerDeviceInfo& wanted);
  // The time zone is clamped to -12..+14 hours; a flag counts as on only when it is 1.
  int32_t WriteSettings(const LoggerDeviceInfo& wanted, int32_t timeZoneMinutes, double weight,
                        int32_t imperial, int32_t unitFlag2);
  int32_t ClearLog();
  // Downloads every record; when that succeeded, the link is closed and the builder makes the tracks.
  int32_t DownloadLog(LogTrackBuilder_V& builder);

 private:
  // Opens the link for an operation and sets the progress to the operation's slice 10..sliceEnd.
  CParamLoggerLink* Begin(int32_t& result, int32_t sliceEnd);
  // Closes the link and tells the callback the end when the progress is not there yet.
  int32_t End(int32_t result, int stage);
  std::unique_ptr<CParamLoggerLink> OpenOne(int32_t port, int32_t& result);

  int32_t m_subtype;
  bool m_autoScan;
  LoggerProgress m_progress;
  const std::atomic<bool>* m_cancel;
  std::unique_ptr<CParamLoggerLink> m_link;
  int32_t m_comPort;
  int32_t m_baudRate = kBaudRate;
};
