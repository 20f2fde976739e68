#include "VeloritStrings.h"

#include "CRegistrySetting.h"
#include "LoggerProgress.h"
#include "LoggerResult.h"
#include "LoggerTextNumbers.h"

namespace {

constexpr utLangStringRow_S kStrings[] = {
    {IDS_OK, u"OK", nullptr},
    {IDS_CANCEL, u"Cancel", nullptr},
    {IDS_CLEAR_LOG, u"Clear log ... ", nullptr},
    {IDS_CONNECTING, u"Connecting to GPS module...", nullptr},
    {IDS_CONFIGURE_GPS, u"Configure GPS module", nullptr},
    {IDS_CLEAR_ALL_DATA, u"Are you sure you want to clear all data?", nullptr},
    {IDS_CYCLING, u"Cycling", nullptr},
    {IDS_MEMORY_USED, u"%d %s Memory Used", nullptr},
    {IDS_RUNNING, u"Running", nullptr},
    {IDS_HIKING, u"Hiking", nullptr},
    {IDS_MOTOR_CYCLING, u"Motor Cycling", nullptr},
    {IDS_ROWING, u"Rowing", nullptr},
    {IDS_SKIING, u"Skiing", nullptr},
    {IDS_MULTISPORT, u"MultiSport", nullptr},
    {IDS_OTHER_SPORT, u"Other", nullptr},
    {IDS_KG, u"kg", nullptr},
    {IDS_GENERAL, u"General", nullptr},
    {IDS_LOG_EVERY, u"Log every", nullptr},
    {IDS_SECONDS, u"seconds", nullptr},
    {IDS_RESET_DEVICE,
     u"Reset device will also CLEAR all your log data in the device. Do you really want to do this?",
     nullptr},
    {IDS_BAD_DEVICE_NAME,
     u"Device name is invalid string(only English or Digit is valid for the name field) or more then %d "
     u"characters. Please input the device name again.",
     nullptr},
    {IDS_CLEARING_LOG, u"Clearing GPS log...", nullptr},
    {IDS_STORAGE_EMPTY, u"Device storage is empty now!", nullptr},
    {IDS_SMART_LOG, u"Smart Log", nullptr},
    {IDS_MEMORY_FULL, u"Can not config device when memory is full. Please clear device logged memory first.",
     nullptr},
    {IDS_LBS, u"lbs", nullptr},
    {IDS_CAR_RACING, u"Car Racing", nullptr},
};

constexpr utLangStringTable_C kTable(kStrings);

constexpr LoggerTextNumber_S kStageNumbers[] = {
    {LoggerStage::kFirmwareUpdate, 97},      {LoggerStage::kEntry, 98},     {LoggerStage::kSector, 99},
    {LoggerStage::kCreatingLine, 109},       {LoggerStage::kScanPort, 110}, {LoggerStage::kReadLog, 111},
    {LoggerStage::kReadStatus, 112},         {LoggerStage::kClearLog, 113}, {LoggerStage::kConfigure, 114},
    {LoggerStage::kInitialize, 115},         {LoggerStage::kRecords, 116},  {LoggerStage::kHotStart, 117},
    {LoggerStage::kUploadDestinations, 118},
};
constexpr LoggerTextNumber_S kResultNumbers[] = {
    {LoggerResult::kNoConnection, 129},       {LoggerResult::kNoValidAnswer, 130},
    {LoggerResult::kReadFailed, 131},         {LoggerResult::kProjectWriteFailed, 132},
    {LoggerResult::kTempFileFailed, 133},     {LoggerResult::kNoData, 134},
    {LoggerResult::kHandshakeFailed, 135},    {LoggerResult::kAssistDownloadFailed, 136},
    {LoggerResult::kAssistUploadFailed, 137}, {LoggerResult::kDestinationWriteFailed, 138},
};
constexpr LoggerTextNumbers_S kLoggerNumbers{kStageNumbers, kResultNumbers};

}  // namespace

void InstallVeloritStrings() {
  SetProgramStringTable(&kTable);
  SetLoggerTextNumbers(&kLoggerNumbers);
}

void ApplyVeloritDisplayLanguage(uint16_t desktopLanguage) {
  const uint16_t stored = CRegistrySetting::g_GetDisplayLanguage();
  if (stored == 0) CRegistrySetting::g_SetDisplayLanguage(0);
  SetLangStringLanguage(stored != 0 ? stored : desktopLanguage);
}
