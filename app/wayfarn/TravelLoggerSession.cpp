/*
 * Downloads a logger's records over the link its base class opens, closes the link, and then turns
 * the points into tracks. The progress range moves with the phases: 10 to 90 for the download, 90
 * to 100 for the tracks.
 */
#include "wayfarn/TravelLoggerSession.h"

#include "wayfarn/GapSplitTrackBuilder.h"
#include "LoggerResult.h"

TravelLoggerSession::TravelLoggerSession(int32_t subtype, bool autoScan, int32_t comPort,
                                         LoggerProgressCallback callback, void* userData,
                                         const std::atomic<bool>* cancel)
    : CParamLoggerSession(subtype, autoScan, comPort, callback, userData, cancel),
      m_progress(callback, userData, 100, 100) {}

int32_t TravelLoggerSession::DownloadLog(LogTrackBuilder_V& tracks, int32_t separationMinutes,
                                         LoggerDeviceInfo* info) {
  // Restores the values the constructor passed, since an earlier download on this session leaves
  // the range at 90, 100.
  m_progress.Set(100, 100);
  int32_t result = LoggerResult::kOk;
  CParamLoggerLink* link = OpenLink(result);
  if (!link) return result;

  m_progress.Set(10, 90);
  LogPointList points(false);
  LoggerDeviceInfo read;
  result = link->DownloadRecords(m_progress, read, points);
  // Copied before the result is checked, so a failed download still hands back what was read.
  if (info) info->CopyFrom(read);
  // The port is free again before the tracks are made; a failed download makes no track.
  CloseLink();
  if (result == LoggerResult::kOk) {
    m_progress.Set(90, 100);
    GapSplitTrackBuilder builder(tracks, separationMinutes);
    result = builder.BuildTracks(points, m_progress);
  }
  if (m_progress.GetCurrent() != 100) m_progress.Report(100, LoggerStage::kReadLog);
  return result;
}

bool TravelLoggerSession::GetPortAndBaud(int32_t& port, int32_t& baud) const {
  port = GetComPort();
  baud = kBaudRate;
  return true;
}
