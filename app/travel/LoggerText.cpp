#include "LoggerText.h"

#include "LoggerProgress.h"

namespace {

// A stage's string has the shared stage text; the others have their own.
struct LoggerStringRow {
  uint32_t id;
  int stage;
  const char16_t* english;
};

constexpr LoggerStringRow kStrings[] = {
    {IDS_LOGGER_FIRMWARE, LoggerStage::kFirmwareUpdate, nullptr},
    {IDS_LOGGER_ENTRY, LoggerStage::kEntry, nullptr},
    {IDS_LOGGER_SECTOR, LoggerStage::kSector, nullptr},
    {IDS_LOGGER_CREATING_LINE, LoggerStage::kCreatingLine, nullptr},
    {IDS_LOGGER_SCAN_PORT, LoggerStage::kScanPort, nullptr},
    {IDS_LOGGER_READ_LOG, LoggerStage::kReadLog, nullptr},
    {IDS_LOGGER_READ_STATUS, LoggerStage::kReadStatus, nullptr},
    {IDS_LOGGER_CLEAR_LOG, LoggerStage::kClearLog, nullptr},
    {IDS_LOGGER_CONFIGURE, LoggerStage::kConfigure, nullptr},
    {IDS_LOGGER_RECORDS, LoggerStage::kRecords, nullptr},
    {IDS_LOGGER_INITIALIZE, LoggerStage::kInitialize, nullptr},
    {IDS_LOGGER_HOT_START, LoggerStage::kHotStart, nullptr},
    {IDS_LOGGER_UPLOAD_DESTINATIONS, LoggerStage::kUploadDestinations, nullptr},
    {IDS_LOGGER_NEARLY_FULL_CAPTION, 0, u"Device memory is nearly full..."},
    {IDS_LOGGER_NEARLY_FULL, 0, u"The data logger is almost full (%d%s used) , do you want to clear log?"},
};

}  // namespace

const char16_t* LoggerString(uint32_t id) {
  for (const LoggerStringRow& row : kStrings) {
    if (row.id == id) return row.english ? row.english : LoggerStageText(row.stage);
  }
  return nullptr;
}
