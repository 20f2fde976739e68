/*
 * Runs whole operations on a logger: read the settings, erase the log, or download it into points
 * or project tracks. An operation first has OpenLink find and identify the logger, then ChooseWay
 * picks how to talk to that model, and the serial port moves from the identification link to a
 * command or block link. A download collects the raw memory in a buffer, and decoding starts after
 * the reading succeeded. Progress runs through the shared m_progress, and a scan also updates
 * m_comPort.
 */
#include "CMtkLoggerSession.h"

#include <vector>

#include "CMtkBlockLink.h"
#include "FindComPortsByDeviceName.h"
#include "FlashLogDecoder.h"
#include "LoggerResult.h"
#include "MtkDeviceSettingsReader.h"
#include "MtkLogDownload.h"
#include "MtkModelTable.h"
#include "MtkTrackBuilder.h"
#include "utByteBuf.h"
#include "utWString.h"

namespace {
constexpr int32_t kMaxComPort = 254;
}

CMtkLoggerSession::CMtkLoggerSession(LoggerProgressCallback callback, void* userData, int32_t familyCode,
                                     bool autoScan, int32_t comPort)
    : m_familyCode(familyCode),
      m_autoScan(autoScan),
      m_progress(callback, userData, 0, 100),
      m_comPort(comPort) {}

std::unique_ptr<CMtkLoggerLink> CMtkLoggerSession::OpenLink(int32_t& result) {
  m_progress.Report(1, LoggerStage::kScanPort, m_comPort);
  result = LoggerResult::kNoConnection;
  std::unique_ptr<CMtkLoggerLink> opened;
  auto tryPort = [&](int32_t port) {
    auto link = std::make_unique<CMtkLoggerLink>(m_familyCode, port, m_baudRate);
    // The link reports its own start and end of the port scan to this throwaway object, so the
    // session's percentages are not disturbed.
    LoggerProgress silent;
    result = link->Open(silent);
    if (result == LoggerResult::kOk) opened = std::move(link);
  };
  if (!m_autoScan) {
    if (m_comPort < 1 || m_comPort > kMaxComPort) return nullptr;
    m_progress.Report(5, LoggerStage::kScanPort, m_comPort);
    tryPort(m_comPort);
    // Whatever went wrong on the configured port, even an unknown model (14), is returned as no
    // connection (1); a scan can return 14.
    if (!opened) result = LoggerResult::kNoConnection;
  } else {
    std::vector<uint32_t> ports;
    for (const char16_t* driver : kDriverNames) FindComPortsByDeviceName(driver, ports);
    if (!ports.empty()) {
      const int32_t step = 10 / static_cast<int32_t>(ports.size()) - 1;
      int32_t percent = step;
      for (uint32_t number : ports) {
        const auto port = static_cast<int32_t>(number);
        // A false from the report ends the scan with the result of the last port tried, or no
        // connection when none was.
        if (!m_progress.Report(percent, LoggerStage::kScanPort, port)) break;
        if (port > 0 && port <= kMaxComPort) {
          tryPort(port);
          if (opened) {
            m_comPort = port;
            break;
          }
          // Another family's logger answered: the scan ends there.
          if (result == LoggerResult::kHandshakeFailed) break;
        }
        percent += step;
      }
    }
  }
  m_progress.Report(10, LoggerStage::kScanPort, m_comPort);
  return opened;
}

// The PMTK flag in the model's table row wins; two models are picked by family and id. The block
// way exists for downloads alone, so a model that has no other way gets kNone in ReadSettings and
// ClearLog.
CMtkLoggerSession::Way CMtkLoggerSession::ChooseWay(int32_t modelId, bool download) const {
  const MtkModelRow* row = modelId < 0 ? nullptr : FindModelRow(m_familyCode, modelId);
  if (!row) return Way::kNone;
  if (row->caps[kMtkCapPmtkDialect] == 1) return Way::kPmtk;
  if (m_familyCode == 3 && modelId == 19) return Way::kPtsi;
  if (download && m_familyCode == 5 && modelId == CMtkBlockLink::kModelId) return Way::kBlock;
  return Way::kNone;
}

std::unique_ptr<CMtkCommandLink> CMtkLoggerSession::TakeOver(CMtkLoggerLink& link, Way way) {
  auto command = std::make_unique<CMtkCommandLink>(m_familyCode, link.GetComPort(), link.GetBaudRate());
  const auto dialect = way == Way::kPmtk ? CMtkCommandLink::Dialect::kPmtk : CMtkCommandLink::Dialect::kPtsi;
  // The port leaves the identification link here whether or not the attach succeeds, so callers
  // drop that link afterwards, and a null return means the operation is over.
  if (command->AttachPort(link.DetachPort(), link.GetModelId(), dialect) != LoggerResult::kOk) return nullptr;
  ResumeLeftPausedLogging(*command);
  return command;
}

// Brings the progress to 100 unless it is there already, and passes the result through so that a
// caller can return it in one step.
int32_t CMtkLoggerSession::End(int32_t result, int stage) {
  if (m_progress.GetCurrent() != 100) m_progress.Report(100, stage);
  return result;
}

int32_t CMtkLoggerSession::ReadSettings(LoggerDeviceInfo& info) {
  m_progress.Set(100, 100);
  int32_t result = LoggerResult::kOk;
  std::unique_ptr<CMtkLoggerLink> link = OpenLink(result);
  if (!link) return result;
  m_progress.Set(10, 100);
  const int32_t modelId = link->GetModelId();
  info.modelId = modelId;
  const Way way = ChooseWay(modelId, false);
  if (way == Way::kNone) return End(LoggerResult::kModelNotSupported, LoggerStage::kReadStatus);
  std::unique_ptr<CMtkCommandLink> command = TakeOver(*link, way);
  link.reset();
  result = command ? ReadDeviceSettings(*command, info, m_progress) : LoggerResult::kNoConnection;
  // The row cannot be null here: ChooseWay gives kNone for an unknown model and the method has
  // then returned. The name is filled in even when reading the settings failed.
  info.modelName = utWString_C(FindModelRow(m_familyCode, modelId)->name);
  return End(result, LoggerStage::kReadStatus);
}

int32_t CMtkLoggerSession::ClearLog() {
  m_progress.Set(100, 100);
  int32_t result = LoggerResult::kOk;
  std::unique_ptr<CMtkLoggerLink> link = OpenLink(result);
  if (!link) return result;
  m_progress.Set(10, 100);
  const Way way = ChooseWay(link->GetModelId(), false);
  if (way == Way::kNone) return End(LoggerResult::kModelNotSupported, LoggerStage::kClearLog);
  std::unique_ptr<CMtkCommandLink> command = TakeOver(*link, way);
  link.reset();
  m_progress.Report(m_progress.GetCurrent(), LoggerStage::kClearLog);
  result = command && command->HasPort() ? command->EraseMemory(m_progress) : LoggerResult::kNoConnection;
  m_progress.Set(m_progress.GetTarget(), m_progress.GetTarget());
  m_progress.Report(m_progress.GetTarget(), LoggerStage::kClearLog);
  return End(result, LoggerStage::kClearLog);
}

int32_t CMtkLoggerSession::Download(LogPointList& points, utAString_C& name) {
  m_progress.Set(100, 100);
  utByteBuf_C memory(utByteBuf_C::kModeSave);
  int32_t result = LoggerResult::kOk;
  std::unique_ptr<CMtkLoggerLink> link = OpenLink(result);
  if (!link) return result;
  // Reading the memory takes the range from 10 to 90 percent; the rest up to 100 is set further
  // down for building the tracks.
  m_progress.Set(10, 90);
  const Way way = ChooseWay(link->GetModelId(), true);
  // Returned without End, since DownloadPoints and DownloadLog both pass what comes back from here
  // through End themselves.
  if (way == Way::kNone) return LoggerResult::kModelNotSupported;
  if (way == Way::kBlock) {
    CMtkBlockLink block;
    result = block.AttachPort(link->DetachPort(), link->GetModelId());
    link.reset();
    if (result == LoggerResult::kOk) result = block.ReadBlocks(m_progress, memory);
  } else {
    std::unique_ptr<CMtkCommandLink> command = TakeOver(*link, way);
    link.reset();
    LoggerDeviceInfo info;
    result = command ? DownloadMemory(memory, name, info, *command, m_progress) : LoggerResult::kNoConnection;
  }
  if (result != LoggerResult::kOk) return result;
  m_progress.Set(90, 100);
  const auto length = static_cast<size_t>(memory.GetLength());
  if (way == Way::kBlock) {
    CMtkBlockLink::DecodeBlocks(memory.GetData(), length, points);
  } else {
    FlashLogDecoder(memory.GetData(), length).DecodeMemoryFile(points);
  }
  return points.GetCount() == 0 ? LoggerResult::kNoData : LoggerResult::kOk;
}

int32_t CMtkLoggerSession::DownloadPoints(LogPointList& points, utAString_C& name) {
  return End(Download(points, name), LoggerStage::kReadLog);
}

int32_t CMtkLoggerSession::DownloadLog(vrkProject_C& project, const vrkType_C* lineType,
                                       utList_C<vrkLine_C*>& lines, int32_t splitSeconds) {
  LogPointList points(false);
  utAString_C name;
  int32_t result = Download(points, name);
  if (result == LoggerResult::kOk) {
    MtkTrackBuilder builder(project, lineType, lines, utWString_C(name.GetStr()).GetStr(), splitSeconds);
    result = builder.BuildTracks(points, m_progress);
  }
  return End(result, LoggerStage::kReadLog);
}
