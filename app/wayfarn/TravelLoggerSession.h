#pragma once

#include <atomic>
#include <cstdint>

#include "CParamLoggerSession.h"
#include "LogTrackBuilder.h"

// Wayfarn's parameter-logger session: the download also hands back the device information read
// on the way and cuts tracks at pauses longer than the caller's separation time, and the caller can
// ask which port and baud rate the logger answered on.
class TravelLoggerSession : public CParamLoggerSession {
 public:
  TravelLoggerSession(int32_t subtype, bool autoScan, int32_t comPort, LoggerProgressCallback callback,
                      void* userData, const std::atomic<bool>* cancel = nullptr);

  // Downloads every record and, when that succeeded, hands the points to the track builder with a
  // track start at every pause longer than the separation. Once the link opened, info (when given)
  // receives what was read, whatever the result. Returns 0 or the logger result code: 1, 14, 2,
  // 12, 13 or 10.
  int32_t DownloadLog(LogTrackBuilder_V& tracks, int32_t separationMinutes, LoggerDeviceInfo* info);
  // The port the session talked to the logger on (the configured one until a scan found it) and
  // the baud rate; nothing is sent.
  bool GetPortAndBaud(int32_t& port, int32_t& baud) const;

 private:
  // The download's share of the progress bar; the port search reports through the session's own.
  LoggerProgress m_progress;
};
