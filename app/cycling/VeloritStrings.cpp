#include "VeloritStrings.h"

#include "CRegistrySetting.h"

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

}  // namespace

void InstallVeloritStrings() { SetProgramStringTable(&kTable); }

void ApplyVeloritDisplayLanguage(uint16_t desktopLanguage) {
  const uint16_t stored = CRegistrySetting::g_GetDisplayLanguage();
  if (stored == 0) CRegistrySetting::g_SetDisplayLanguage(0);
  SetLangStringLanguage(stored != 0 ? stored : desktopLanguage);
}
