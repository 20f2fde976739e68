#include "WayfarnStrings.h"

#include "CRegistrySetting.h"
#include "LoggerProgress.h"
#include "LoggerResult.h"
#include "LoggerTextNumbers.h"

namespace {

// The stage texts and the logger's messages are the logger's English ones (LoggerTextNumbers.h).
constexpr utLangStringRow_S kStrings[] = {
    {IDS_LOGGER_NEARLY_FULL_CAPTION, u"Device memory is nearly full...", nullptr},
    {IDS_LOGGER_NEARLY_FULL, u"The data logger is almost full (%d%s used) , do you want to clear log?",
     nullptr},
};

constexpr utLangStringTable_C kTable(kStrings);

constexpr LoggerTextNumber_S kStageNumbers[] = {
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
constexpr LoggerTextNumber_S kResultNumbers[] = {
    {LoggerResult::kNoConnection, 119},       {LoggerResult::kNoValidAnswer, 120},
    {LoggerResult::kReadFailed, 122},         {LoggerResult::kProjectWriteFailed, 123},
    {LoggerResult::kTempFileFailed, 124},     {LoggerResult::kNoData, 136},
    {LoggerResult::kHandshakeFailed, 257},    {LoggerResult::kAssistDownloadFailed, 286},
    {LoggerResult::kAssistUploadFailed, 287}, {LoggerResult::kDestinationWriteFailed, 309},
};
// The logger settings dialog's texts.
constexpr LoggerTextNumber_S kDialogNumbers[] = {
    {LoggerDialogText::kConfigureGps, 151}, {LoggerDialogText::kLogEvery, 157},
    {LoggerDialogText::kSeconds, 158},      {LoggerDialogText::kClearLog, IDS_LOGGER_CLEAR_LOG},
    {LoggerDialogText::kMemoryUsed, 261},   {LoggerDialogText::kKg, 460},
    {LoggerDialogText::kLbs, 461},          {LoggerDialogText::kOk, 61195},
    {LoggerDialogText::kCancel, 61196},
};
constexpr LoggerTextNumbers_S kLoggerNumbers{kStageNumbers, kResultNumbers, kDialogNumbers};

}  // namespace

void InstallWayfarnStrings() {
  SetProgramStringTable(&kTable);
  SetLoggerTextNumbers(&kLoggerNumbers);
}

void ApplyWayfarnDisplayLanguage(uint16_t desktopLanguage) {
  uint16_t language = CRegistrySetting::g_GetDisplayLanguage();
  if (language == 0) {
    language = desktopLanguage;
    CRegistrySetting::g_SetDisplayLanguage(language);
  }
  SetLangStringLanguage(language);
}
