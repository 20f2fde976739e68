#include "CParamLoggerSession.h"

#include <algorithm>
#include <vector>

#include "FindComPortsByDeviceName.h"
#include "LoggerResult.h"

namespace {
constexpr int32_t kMaxComPort = 254;
}

CParamLoggerSession::CParamLoggerSession(int32_t subtype, bool autoScan, int32_t comPort,
                                         LoggerProgressCallback callback, void* userData,
                                         const std::atomic<bool>* cancel)
    : m_subtype(subtype),
      m_autoScan(autoScan),
      m_progress(callback, userData, 0, 100),
      m_cancel(cancel),
      m_comPort(comPort) {}

CParamLoggerSession::~CParamLoggerSession() { CloseLink(); }

void CParamLoggerSession::CloseLink() { m_link.reset(); }

std::unique_ptr<CParamLoggerLink> CParamLoggerSession::OpenOne(int32_t port, int32_t& result) {
  auto link = std::make_unique<CParamLoggerLink>(m_subtype, port, m_baudRate);
  link->SetCancelFlag(m_cancel);
  LoggerProgress silent;
  result = link->Open(silent);
  if (result != LoggerResult::kOk) return nullptr;
  return link;
}

CParamLoggerLink* CParamLoggerSession::OpenLink(int32_t& result) {
  CloseLink();
  m_progress.Report(1, LoggerStage::kScanPort, m_comPort);
  result = LoggerResult::kNoConnection;
  if (!m_autoScan) {
    if (m_comPort < 1 || m_comPort > kMaxComPort) return nullptr;
    m_progress.Report(5, LoggerStage::kScanPort, m_comPort);
    int32_t opened = LoggerResult::kOk;
    m_link = OpenOne(m_comPort, opened);
    if (!m_link) {
      if (opened == LoggerResult::kCancelled) result = opened;
      return nullptr;
    }
  } else {
    // Only the adapter's own ports are written to. A port whose device is not one of the maker's
    // loggers does not end the scan: the logger may sit on a later port.
    std::vector<uint32_t> ports;
    FindComPortsByDeviceName(kAdapterName, ports);
    const int32_t count = static_cast<int32_t>(ports.size());
    const int32_t step = count > 0 ? 10 / count - 1 : 0;
    bool handshakeFailed = false;
    bool cancelled = false;
    for (int32_t n = 1; n <= count && !m_link && !cancelled; ++n) {
      const int32_t port = static_cast<int32_t>(ports[static_cast<size_t>(n - 1)]);
      // At least 1: from six ports on the step is 0 or negative.
      if (!m_progress.Report(std::max(n * step, 1), LoggerStage::kScanPort, port)) {
        cancelled = true;
        break;
      }
      if (port <= 0 || port > kMaxComPort) continue;
      int32_t opened = LoggerResult::kOk;
      m_link = OpenOne(port, opened);
      if (m_link) m_comPort = port;
      handshakeFailed = handshakeFailed || opened == LoggerResult::kHandshakeFailed;
      cancelled = opened == LoggerResult::kCancelled;
    }
    if (!m_link && handshakeFailed) result = LoggerResult::kHandshakeFailed;
    if (cancelled) result = LoggerResult::kCancelled;
  }
  if (m_link) result = LoggerResult::kOk;
  m_progress.Report(10, LoggerStage::kScanPort, m_comPort);
  return m_link.get();
}

CParamLoggerLink* CParamLoggerSession::Begin(int32_t& result, int32_t sliceEnd) {
  m_progress.Set(100, 100);
  CParamLoggerLink* link = OpenLink(result);
  if (link) m_progress.Set(10, sliceEnd);
  return link;
}

int32_t CParamLoggerSession::End(int32_t result, int stage) {
  CloseLink();
  if (m_progress.GetCurrent() != 100) m_progress.Report(100, stage);
  return result;
}

int32_t CParamLoggerSession::ReadDeviceInfo(LoggerDeviceInfo& info) {
  int32_t result = LoggerResult::kOk;
  CParamLoggerLink* link = Begin(result, 100);
  if (!link) return result;
  result = link->ReadStatus(m_progress, info);
  return End(result, LoggerStage::kReadStatus);
}

int32_t CParamLoggerSession::ReadSettings(LoggerDeviceInfo& info, int32_t& timeZoneMinutes, double& weight,
                                          int32_t& imperial, int32_t& unitFlag2) {
  int32_t result = LoggerResult::kOk;
  CParamLoggerLink* link = Begin(result, 70);
  if (!link) return result;
  result = link->ReadStatus(m_progress, info);
  if (result == LoggerResult::kOk) result = link->GetTimeZone(timeZoneMinutes);
  if (result == LoggerResult::kOk) result = link->GetWeight(weight);
  int32_t flag = 0;
  if (result == LoggerResult::kOk) result = link->GetUnitFlag(flag);
  if (result == LoggerResult::kOk) imperial = flag == 1 ? 1 : 0;
  int32_t other = 0;
  if (result == LoggerResult::kOk) result = link->GetUnitFlag2(flag, other);
  if (result == LoggerResult::kOk) unitFlag2 = flag == 1 ? 1 : 0;
  return End(result, LoggerStage::kReadStatus);
}

int32_t CParamLoggerSession::WriteLogMode(const LoggerDeviceInfo& wanted) {
  int32_t result = LoggerResult::kOk;
  CParamLoggerLink* link = Begin(result, 100);
  if (!link) return result;
  result = link->SetLogMode(m_progress, wanted);
  return End(result, LoggerStage::kConfigure);
}

int32_t CParamLoggerSession::WriteSettings(const LoggerDeviceInfo& wanted, int32_t timeZoneMinutes,
                                           double weight, int32_t imperial, int32_t unitFlag2) {
  int32_t result = LoggerResult::kOk;
  CParamLoggerLink* link = Begin(result, 70);
  if (!link) return result;
  result = link->SetLogMode(m_progress, wanted);
  if (result == LoggerResult::kOk) result = link->PutTimeZone(timeZoneMinutes);
  if (result == LoggerResult::kOk) result = link->PutWeight(weight);
  if (result == LoggerResult::kOk) result = link->PutUnitFlag(imperial == 1 ? 1 : 0);
  if (result == LoggerResult::kOk) result = link->PutUnitFlag2(unitFlag2 == 1 ? 1 : 0);
  return End(result, LoggerStage::kConfigure);
}

int32_t CParamLoggerSession::ClearLog() {
  int32_t result = LoggerResult::kOk;
  CParamLoggerLink* link = Begin(result, 100);
  if (!link) return result;
  m_progress.Report(10, LoggerStage::kClearLog);
  result = link->HasPort() ? link->ClearMemory() : LoggerResult::kNoConnection;
  m_progress.Set(m_progress.GetTarget(), m_progress.GetTarget());
  m_progress.Report(100, LoggerStage::kClearLog);
  return End(result, LoggerStage::kClearLog);
}

int32_t CParamLoggerSession::DownloadLog(LogTrackBuilder_V& builder) {
  int32_t result = LoggerResult::kOk;
  CParamLoggerLink* link = Begin(result, 90);
  if (!link) return result;
  LogPointList points(false);
  LoggerDeviceInfo info;
  result = link->DownloadRecords(m_progress, info, points);
  // The port is free again before the tracks are made; a failed download makes no track.
  CloseLink();
  if (result == LoggerResult::kOk) {
    m_progress.Set(90, 100);
    result = builder.BuildTracks(points, m_progress);
  }
  return End(result, LoggerStage::kReadLog);
}
