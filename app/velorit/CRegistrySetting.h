#pragma once

#include <cstdint>

#include "utWString.h"

// Velorit's typed settings under the current user's OptionsSetting key (kKeyPath), shared with the other
// programs of the suite. Every call opens the key anew; nothing is cached. Setters store text ("%d", "0"/"1",
// "%f"); getters also take numbers and byte values. A failed read gives the default, a failed write is
// dropped.
class CRegistrySetting {
 public:
  static constexpr const char16_t* kKeyPath = u"Software\\Kestav Applications\\Velorit\\OptionsSetting";

  static utWString_C g_GetWorkspaceLocation();
  static int32_t g_GetLastPanel();
  static int32_t g_GetDistanceUnit();
  static int32_t g_GetWeightUnit();
  static int32_t g_GetHeightUnit();
  static int32_t g_GetLatLongUnit();
  static int32_t g_GetGPSComPort();
  static int32_t g_GetSeparateTrackMinute();
  static int32_t g_GetDefaultSportType();
  static int32_t g_GetLapAnalysisMode();
  static int32_t g_GetLapAnalysisByTimeValue();
  static int32_t g_GetGoogleMapEngine();
  static int32_t g_GetDaylightSaving();
  static uint16_t g_GetDisplayLanguage();
  static bool g_GetGPSAutoScan();
  static bool g_GetUseChinaGoogleMap();
  static bool g_Get5HzDevice();
  static bool g_GetRacingDevice();
  static double g_GetLapAnalysisByDistValue();
  // The Windows standard name of the display zone; the computer's own zone when not set.
  static utWString_C g_GetPresetDispTimeZone();
  // The map key, kept protected for the current user; empty when missing or unreadable.
  static utWString_C g_GetGoogleApiKey();
  // Bias of the display zone in minutes (UTC = local + bias), with the daylight bias when
  // DaylightSaving is exactly 1; 0 for a zone this computer does not know.
  static int32_t g_GetDispTimeZoneBias();

  static void g_SetWorkspaceLocation(const utWString_C& folder);
  static void g_SetLastPanel(int32_t panel);
  static void g_SetDistanceUnit(int32_t unit);
  static void g_SetWeightUnit(int32_t unit);
  static void g_SetHeightUnit(int32_t unit);
  static void g_SetLatLongUnit(int32_t unit);
  static void g_SetDisplayLanguage(uint16_t language);
  static void g_SetSeparateTrackMinute(int32_t minutes);
  static void g_SetDefaultSportType(int32_t type);
  // Stored as a protected block; an empty key removes the value. Never written in the clear.
  static void g_SetGoogleApiKey(const utWString_C& key);
  static void g_SetLapAnalysisMode(int32_t mode);
  static void g_SetLapAnalysisByDistValue(double value);
  static void g_SetLapAnalysisByTimeValue(int32_t minutes);
  static void g_SetRacingDevice(bool on);
  static void g_SetGoogleMapEngine(int32_t engine);
};
