/*
 * Maps each typed setting to a named value under one registry key, with the default given at the
 * read. Getter and setter of a setting must use the same value name, since nothing else links
 * them. The unit setters also change the running program's unit settings, and the display zone's
 * bias is worked out from the stored zone name and the daylight switch.
 */
#include "velorit/CRegistrySetting.h"

#include <chrono>

#include "CSettingKey.h"
#include "TimeZoneTable.h"
#include "velorit/UnitSettings.h"
#include "utClock.h"

namespace {

// Returns a fresh key object for each use, so the helpers below hold no state between calls.
CSettingKey Options() { return CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser()); }

int32_t GetInt(const char16_t* name, int32_t fallback) { return Options().GetInt(name, fallback); }
bool GetBool(const char16_t* name, bool fallback) { return Options().GetBool(name, fallback); }
utWString_C GetText(const char16_t* name) { return Options().GetText(name); }
void SetInt(const char16_t* name, int32_t value) { Options().SetInt(name, value); }

// Shared by getter and setter so that both address the same protected value.
constexpr const char16_t* kGoogleApiKey = u"Google_API_KEY";

}  // namespace

utWString_C CRegistrySetting::g_GetWorkspaceLocation() { return GetText(u"Velorit_Workspace_Location"); }
// A negative stored panel counts as 0. There is no upper limit here, so callers must check the
// number against the panels they have.
int32_t CRegistrySetting::g_GetLastPanel() {
  const int32_t panel = GetInt(u"LastPanel", 0);
  return panel < 0 ? 0 : panel;
}
int32_t CRegistrySetting::g_GetDistanceUnit() { return GetInt(u"DistanceUnit", 0); }
int32_t CRegistrySetting::g_GetWeightUnit() { return GetInt(u"WeightUnit", 0); }
int32_t CRegistrySetting::g_GetHeightUnit() { return GetInt(u"HeightUnit", 0); }
int32_t CRegistrySetting::g_GetLatLongUnit() { return GetInt(u"LatLongUnit", 0); }
int32_t CRegistrySetting::g_GetGPSComPort() { return GetInt(u"GPSComPort", 2); }
int32_t CRegistrySetting::g_GetSeparateTrackMinute() { return GetInt(u"SeparateTrackMinute", 60); }
int32_t CRegistrySetting::g_GetDefaultSportType() { return GetInt(u"DefaultSportType", 0); }
int32_t CRegistrySetting::g_GetLapAnalysisMode() { return GetInt(u"LapAnalysisMode", 2); }
int32_t CRegistrySetting::g_GetLapAnalysisByTimeValue() { return GetInt(u"LapAnalysisByTimeValue", 1); }
int32_t CRegistrySetting::g_GetGoogleMapEngine() { return GetInt(u"GoogleMapEngine", 0); }
int32_t CRegistrySetting::g_GetDaylightSaving() { return GetInt(u"DaylightSaving", 0); }
// Keeps the low 16 bits: a stored 66569 (65536 + 1033) is read as 1033. Values written by the
// setter fit and come back unchanged.
uint16_t CRegistrySetting::g_GetDisplayLanguage() {
  return static_cast<uint16_t>(GetInt(u"DisplayLanguage", 0) & 0xFFFF);
}
// The one switch here that is on when nothing is stored; the three below default to off.
bool CRegistrySetting::g_GetGPSAutoScan() { return GetBool(u"GPSAutoScan", true); }
bool CRegistrySetting::g_GetUseChinaGoogleMap() { return GetBool(u"UseChinaGoogleMap", false); }
bool CRegistrySetting::g_Get5HzDevice() { return GetBool(u"5HzDevice", false); }
bool CRegistrySetting::g_GetRacingDevice() { return GetBool(u"RacingDevice", false); }
double CRegistrySetting::g_GetLapAnalysisByDistValue() {
  return Options().GetDouble(u"LapAnalysisByDistValue", 1.0);
}

utWString_C CRegistrySetting::g_GetPresetDispTimeZone() {
  utWString_C name = GetText(u"PresetDispTimeZone");
  // The computer's zone is only returned, not stored, so an unset value keeps following the
  // computer.
  if (name.IsEmpty()) name = CurrentTimeZoneName();
  return name;
}

int32_t CRegistrySetting::g_GetDispTimeZoneBias() {
  // The zone is looked up for the current year, because a zone's rules can differ between years.
  // The year is taken in UTC.
  const std::chrono::sys_seconds now{std::chrono::seconds(utClockNow())};
  const auto today = std::chrono::floor<std::chrono::days>(now);
  const int32_t year = static_cast<int32_t>(std::chrono::year_month_day(today).year());
  const std::optional<TimeZoneInfo_S> zone = FindTimeZone(g_GetPresetDispTimeZone(), year);
  // A zone on UTC also gives 0, so the result does not tell an unknown zone from that one.
  if (!zone) return 0;
  // With a bias of -60 and a daylight bias of -60 this gives -120 when daylight saving is 1,
  // otherwise -60.
  return zone->bias + (g_GetDaylightSaving() == 1 ? zone->daylightBias : 0);
}

// Has to use the protected read, since the value is written as a protected block and not as plain
// text.
utWString_C CRegistrySetting::g_GetGoogleApiKey() { return Options().GetProtectedText(kGoogleApiKey); }

void CRegistrySetting::g_SetGoogleApiKey(const utWString_C& key) {
  Options().SetProtectedText(kGoogleApiKey, key);
}

void CRegistrySetting::g_SetWorkspaceLocation(const utWString_C& folder) {
  Options().SetText(u"Velorit_Workspace_Location", folder);
}
// Stores the number unchecked; a negative one is only turned into 0 when read back.
void CRegistrySetting::g_SetLastPanel(int32_t panel) { SetInt(u"LastPanel", panel); }
// Sets the running unit first, then the stored one. Code using GetUnitSettings sees the new unit
// at once, even if the write is dropped, whereas g_GetDistanceUnit reads the registry. The three
// unit setters below work the same way.
void CRegistrySetting::g_SetDistanceUnit(int32_t unit) {
  GetUnitSettings()->distanceUnit = unit;
  SetInt(u"DistanceUnit", unit);
}
void CRegistrySetting::g_SetWeightUnit(int32_t unit) {
  GetUnitSettings()->weightUnit = unit;
  SetInt(u"WeightUnit", unit);
}
void CRegistrySetting::g_SetHeightUnit(int32_t unit) {
  GetUnitSettings()->heightUnit = unit;
  SetInt(u"HeightUnit", unit);
}
void CRegistrySetting::g_SetLatLongUnit(int32_t unit) {
  GetUnitSettings()->latLongUnit = unit;
  SetInt(u"LatLongUnit", unit);
}
// The unsigned 16-bit number widens without a sign, so 0xFFFF is stored as 65535.
void CRegistrySetting::g_SetDisplayLanguage(uint16_t language) { SetInt(u"DisplayLanguage", language); }
void CRegistrySetting::g_SetSeparateTrackMinute(int32_t minutes) { SetInt(u"SeparateTrackMinute", minutes); }
void CRegistrySetting::g_SetDefaultSportType(int32_t type) { SetInt(u"DefaultSportType", type); }
void CRegistrySetting::g_SetLapAnalysisMode(int32_t mode) { SetInt(u"LapAnalysisMode", mode); }
// Stored as text with six decimals, so finer differences are lost when it is read back.
void CRegistrySetting::g_SetLapAnalysisByDistValue(double value) {
  Options().SetDouble(u"LapAnalysisByDistValue", value);
}
void CRegistrySetting::g_SetLapAnalysisByTimeValue(int32_t minutes) {
  SetInt(u"LapAnalysisByTimeValue", minutes);
}
void CRegistrySetting::g_SetRacingDevice(bool on) { Options().SetBool(u"RacingDevice", on); }
void CRegistrySetting::g_SetGoogleMapEngine(int32_t engine) { SetInt(u"GoogleMapEngine", engine); }
