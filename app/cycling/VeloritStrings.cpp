#include "VeloritStrings.h"

#include "CRegistrySetting.h"
#include "LoggerProgress.h"
#include "LoggerResult.h"
#include "LoggerTextNumbers.h"

namespace {

// The logger's texts are its English ones under the numbers below.
constexpr utLangStringRow_S kStrings[] = {
    {IDS_CLEARING_LOG, u"Clearing GPS log...", nullptr},
    {IDS_STORAGE_EMPTY, u"Device storage is empty now!", nullptr},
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
constexpr LoggerTextNumber_S kDialogNumbers[] = {
    {LoggerDialogText::kOk, 90},
    {LoggerDialogText::kCancel, 91},
    {LoggerDialogText::kClearLog, 113},
    {LoggerDialogText::kConnecting, 119},
    {LoggerDialogText::kConfigureGps, 174},
    {LoggerDialogText::kClearAllData, 180},
    {LoggerDialogText::kCycling, 260},
    {LoggerDialogText::kMemoryUsed, 261},
    {LoggerDialogText::kRunning, 262},
    {LoggerDialogText::kHiking, 263},
    {LoggerDialogText::kMotorCycling, 264},
    {LoggerDialogText::kRowing, 265},
    {LoggerDialogText::kSkiing, 266},
    {LoggerDialogText::kMultiSport, 268},
    {LoggerDialogText::kOtherSport, 269},
    {LoggerDialogText::kKg, 306},
    {LoggerDialogText::kGeneral, 357},
    {LoggerDialogText::kLogEvery, 367},
    {LoggerDialogText::kSeconds, 369},
    {LoggerDialogText::kResetDevice, 372},
    {LoggerDialogText::kBadDeviceName, 373},
    {LoggerDialogText::kSmartLog, 432},
    {LoggerDialogText::kMemoryFull, 624},
    {LoggerDialogText::kLbs, 625},
    {LoggerDialogText::kCarRacing, 626},
};
constexpr LoggerTextNumbers_S kLoggerNumbers{kStageNumbers, kResultNumbers, kDialogNumbers};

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
