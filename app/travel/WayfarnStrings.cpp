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
    {IDS_KMZ_GENERATING, u"Generating KMZ file...", nullptr},
    {IDS_PHOTO_SHIFTING, u"Shifting photo/media time...", nullptr},
    {IDS_PHOTO_GEOTAGGING, u"Writing GPS info into photos...", nullptr},
    {IDS_PHOTO_ADDING, u"Add Photos...", nullptr},
    {IDS_TRACK_EXPORT_FAILED, u"Failed to export track(s)!", nullptr},
    {IDS_CANCEL, u"Cancel", nullptr},
    {IDS_GPS_CONNECTING, u"Connecting to GPS module...", nullptr},
    {IDS_GPS_CLEAR_QUESTION, u"Are you sure you want to clear all data?", nullptr},
    {IDS_GPS_CLEARING, u"Clearing GPS log...", nullptr},
    {IDS_GPS_CONNECT_FIRST, u"Please connect to data logger and turn on the switch before read log data.", nullptr},
    {IDS_GPS_SELECT_TRACKS, u"Please select tracks to add to current project:", nullptr},
    {IDS_GPS_LOG_EMPTY, u"Data log storage is empty now!", nullptr},
    {IDS_DONT_SHOW_AGAIN, u"Don't show again", nullptr},
    {IDS_RECORD_NAME, u"Record Name:", nullptr},
    {IDS_CHOOSE_RACING_TYPE, u"Please choose a type", nullptr},
    {IDS_CIRCUIT_RACING, u"Circuit Racing", nullptr},
    {IDS_DRAG_RACING, u"Drag Racing", nullptr},
    {IDS_RALLY_RACING, u"Rally Racing", nullptr},
    {IDS_CHOOSE_BIN_FILE, u"Choose Bin File", nullptr},
    {IDS_OK, u"OK", nullptr},
    {IDS_RAW_FILE_FAILED, u"Failed to read the raw data file! Please do \"Read Log\" command first.", nullptr},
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
