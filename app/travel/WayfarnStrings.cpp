#include "WayfarnStrings.h"

#include <iterator>

#include "CRegistrySetting.h"
#include "LoggerProgress.h"
#include "LoggerStageText.h"

namespace {

struct StageString {
  int stage;
  uint32_t id;
};

constexpr StageString kStages[] = {
    {LoggerStage::kFirmwareUpdate, IDS_LOGGER_FIRMWARE},
    {LoggerStage::kEntry, IDS_LOGGER_ENTRY},
    {LoggerStage::kSector, IDS_LOGGER_SECTOR},
    {LoggerStage::kCreatingLine, IDS_LOGGER_CREATING_LINE},
    {LoggerStage::kScanPort, IDS_LOGGER_SCAN_PORT},
    {LoggerStage::kReadLog, IDS_LOGGER_READ_LOG},
    {LoggerStage::kReadStatus, IDS_LOGGER_READ_STATUS},
    {LoggerStage::kClearLog, IDS_LOGGER_CLEAR_LOG},
    {LoggerStage::kConfigure, IDS_LOGGER_CONFIGURE},
    {LoggerStage::kInitialize, IDS_LOGGER_INITIALIZE},
    {LoggerStage::kRecords, IDS_LOGGER_RECORDS},
    {LoggerStage::kHotStart, IDS_LOGGER_HOT_START},
    {LoggerStage::kUploadDestinations, IDS_LOGGER_UPLOAD_DESTINATIONS},
};

// The stage texts are the logger's English ones; the other rows have their own.
struct Rows {
  Rows() {
    for (size_t i = 0; i < std::size(kStages); ++i)
      rows[i] = {kStages[i].id, LoggerStageText(kStages[i].stage), nullptr};
    rows[std::size(kStages)] = {IDS_LOGGER_NEARLY_FULL_CAPTION, u"Device memory is nearly full...", nullptr};
    rows[std::size(kStages) + 1] = {IDS_LOGGER_NEARLY_FULL,
                                    u"The data logger is almost full (%d%s used) , do you want to clear log?",
                                    nullptr};
  }
  utLangStringRow_S rows[std::size(kStages) + 2];
};

}  // namespace

void InstallWayfarnStrings() {
  static const Rows rows;
  static const utLangStringTable_C table(rows.rows);
  SetProgramStringTable(&table);
}

void ApplyWayfarnDisplayLanguage(uint16_t desktopLanguage) {
  uint16_t language = CRegistrySetting::g_GetDisplayLanguage();
  if (language == 0) {
    language = desktopLanguage;
    CRegistrySetting::g_SetDisplayLanguage(language);
  }
  SetLangStringLanguage(language);
}

uint32_t WayfarnStageString(int stage) {
  for (const StageString& row : kStages)
    if (row.stage == stage) return row.id;
  return 0;
}
