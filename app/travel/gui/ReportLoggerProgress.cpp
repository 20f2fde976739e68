#include "ReportLoggerProgress.h"

#include <cstdarg>
#include <cstdint>

#include "CPDlgThread.h"
#include "LoggerProgress.h"
#include "LoggerText.h"

namespace {

// Stages 101..114 in order; 110 has no string of its own.
constexpr uint32_t kStageStrings[] = {
    IDS_LOGGER_FIRMWARE,    IDS_LOGGER_ENTRY,
    IDS_LOGGER_SECTOR,      IDS_LOGGER_CREATING_LINE,
    IDS_LOGGER_SCAN_PORT,   IDS_LOGGER_READ_LOG,
    IDS_LOGGER_READ_STATUS, IDS_LOGGER_CLEAR_LOG,
    IDS_LOGGER_CONFIGURE,   0,
    IDS_LOGGER_INITIALIZE,  IDS_LOGGER_RECORDS,
    IDS_LOGGER_HOT_START,   IDS_LOGGER_UPLOAD_DESTINATIONS,
};

}  // namespace

bool ReportLoggerProgress(int percent, void* userData, int stage, ...) {
  auto* progress = static_cast<CPDlgThread*>(userData);
  if (!progress || progress->IsCancelled()) return false;
  if (stage < LoggerStage::kFirmwareUpdate || stage > LoggerStage::kUploadDestinations) return false;
  const uint32_t id = kStageStrings[stage - LoggerStage::kFirmwareUpdate];
  // Only the arguments the stage comes with are taken from the list; the text may be a
  // translation, so it is filled by FormatLoggerText, which never reads more than it is given.
  utWString_C line;
  va_list args;
  va_start(args, stage);
  if (stage == LoggerStage::kText) {
    line = FormatLoggerText(u"%S", {va_arg(args, const char*)});
  } else if (stage == LoggerStage::kRecords) {
    const int32_t done = va_arg(args, int);
    const int32_t total = va_arg(args, int);
    line = FormatLoggerText(LoggerString(id), {done, total});
  } else if (stage >= LoggerStage::kEntry && stage <= LoggerStage::kScanPort) {
    line = FormatLoggerText(LoggerString(id), {static_cast<int32_t>(va_arg(args, int))});
  } else {
    line = FormatLoggerText(LoggerString(id), {});
  }
  va_end(args);
  progress->SetText(2, line.GetStr());
  progress->SetPos(percent);
  return true;
}
