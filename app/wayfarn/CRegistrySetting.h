#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "wayfarn/CFlickrAuth.h"
#include "wayfarn/CLocrAuth.h"
#include "LogFieldSelection.h"
#include "utWString.h"

// One logging mode of the logger: which minimum rules are on and their values. The three words
// this store neither reads nor writes travel with the device settings.
struct DataLogOption_S {
  uint8_t periodChecked = 0;
  uint8_t distanceChecked = 0;
  uint8_t speedChecked = 0;
  int32_t reserved1 = 0;
  int32_t period = 0;
  int32_t reserved2 = 0;
  int32_t distance = 0;
  int32_t reserved3 = 0;
  int32_t speed = 0;
};

// Wayfarn's settings under the current user's OptionsSetting key, shared with the other programs.
// Every call opens the key anew. Everything is written as text ("%d", "1"/"0"); numbers are read
// from text, bytes or numbers. The Flickr token and the locr password are kept protected for the
// current user (platform data protection), never in the clear. Failures are silent: a getter gives
// its default, a lost write is dropped.
class CRegistrySetting {
 public:
  static const char16_t* GetKeyPath();

  static utWString_C g_GetWorkspaceLocation();
  static int32_t g_GetDistanceUnit();
  static int32_t g_GetLatLongUnit();
  // The stored zone names; the computer's current zone when absent or empty.
  static utWString_C g_GetPresetDispTimeZone();
  static int32_t g_GetDaylightSaving();
  static utWString_C g_GetPresetPhotoTimeZone();
  static bool g_GetPhotoDaylightSaving();
  static utWString_C g_GetPresetScheduleTimeZone();
  static bool g_GetScheduleDaylightSaving();
  static int32_t g_GetMaxDiffPhotoTime();
  static int32_t g_GetMaxKMZPhotoSize();
  static int32_t g_GetMaxFBPhotoSize();
  static int32_t g_GetGroupPhotoDistance();
  static int32_t g_GetSeparateTrackMinute();
  static bool g_GetGPSAutoScan();
  static int32_t g_GetGPSComPort();
  static int32_t g_GetGPSBaudRate();
  static int32_t g_GetGPSLogMode();
  static uint16_t g_GetDisplayLanguage();
  static bool g_GetUseChinaGoogleMap();
  static bool g_GetUseKoreaGoogleMap();
  static bool g_GetPreloadDestFile();
  static bool g_GetImportWizardOnStartup();
  static utWString_C g_GetLastProject();
  static utWString_C g_GetGoogleApiKey();
  static int32_t g_GetGoogleMapEngine();

  static void g_SetWorkspaceLocation(const utWString_C& folder);
  static void g_SetDistanceUnit(int32_t unit);
  static void g_SetLatLongUnit(int32_t unit);
  static void g_SetPresetDispTimeZone(const utWString_C& zone);
  static void g_SetDaylightSaving(int32_t on);
  static void g_SetPresetPhotoTimeZone(const utWString_C& zone);
  static void g_SetPhotoDaylightSaving(bool on);
  static void g_SetPresetScheduleTimeZone(const utWString_C& zone);
  static void g_SetScheduleDaylightSaving(bool on);
  static void g_SetMaxDiffPhotoTime(int32_t minutes);
  static void g_SetMaxKMZPhotoSize(int32_t pixels);
  static void g_SetMaxFBPhotoSize(int32_t pixels);
  static void g_SetGroupPhotoDistance(int32_t metres);
  static void g_SetSeparateTrackMinute(int32_t minutes);
  static void g_SetGPSAutoScan(bool on);
  static void g_SetGPSComPort(int32_t port);
  static void g_SetGPSBaudRate(int32_t rate);
  static void g_SetGPSLogMode(int32_t mode);
  static void g_SetDisplayLanguage(uint16_t language);
  static void g_SetUseChinaGoogleMap(bool on);
  static void g_SetUseKoreaGoogleMap(bool on);
  static void g_SetPreloadDestFile(bool on);
  static void g_SetImportWizardOnStartup(bool on);
  static void g_SetLastProject(const utWString_C& name);
  static void g_SetGoogleApiKey(const utWString_C& key);
  static void g_SetGoogleMapEngine(int32_t engine);

  // The program-wide rows 0 to 3, refilled on each call.
  static std::vector<DataLogOption_S>& g_GetGPSLogOptions();
  static void g_SetGPSLogOptions(const std::vector<DataLogOption_S>& options);
  static void g_GetDefaultLogOptions(std::vector<DataLogOption_S>& options);

  static LogFieldSelection& g_GetRawDataSetting();
  static void g_SetRawDataSetting(const LogFieldSelection& selection);

  // The program-wide lists, refilled on each call; active gets the name of the account in use.
  static std::list<CFlickrAuth_C>& g_GetFlickrAccounts(utWString_C& active);
  static std::list<CLocrAuth_C>& g_GetLocrAccounts(utWString_C& active);
  static void g_SetFlickrAccounts(const std::list<CFlickrAuth_C>& accounts, const utWString_C& active);
  static void g_SetLocrAccounts(const std::list<CLocrAuth_C>& accounts, const utWString_C& active);

  // Five names; the built-in five unless all five values are present.
  static std::vector<utWString_C>& g_GetDefaultCategories();
  static void g_SetDefaultCategories(const std::vector<utWString_C>& names);
};
