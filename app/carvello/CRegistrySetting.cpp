/*
 * Maps each setting to a named value under the key that Options opens, with the numeric and
 * boolean fallbacks written in the getters. Two reads may also write: fetching the password stores
 * an older form anew, and resolving the language saves the system's when none is set.
 */
#include "carvello/CRegistrySetting.h"

#include "CSettingKey.h"
#include "carvello/SharingPassword.h"

namespace {

CSettingKey Options() { return CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser()); }

constexpr const char16_t* kEncodePass = u"encodePass";

}  // namespace

utWString_C CRegistrySetting::g_GetWorkspaceLocation() {
  return Options().GetText(u"Workspace_Location_Planner");
}
int32_t CRegistrySetting::g_GetDistanceUnit() { return Options().GetInt(u"DistanceUnit", 0); }
int32_t CRegistrySetting::g_GetLatLongUnit() { return Options().GetInt(u"LatLongUnit", 0); }
uint16_t CRegistrySetting::g_GetDisplayLanguage() {
  // Keeps the low 16 bits of the stored integer, so 66569 (0x10409) reads as 1033 (0x0409).
  return static_cast<uint16_t>(Options().GetInt(u"DisplayLanguage", 0) & 0xFFFF);
}
bool CRegistrySetting::g_GetUseChinaGoogleMap() { return Options().GetBool(u"UseChinaGoogleMap", false); }
bool CRegistrySetting::g_GetGPSAutoScan() { return Options().GetBool(u"GPSAutoScan", true); }
int32_t CRegistrySetting::g_GetGPSComPort() { return Options().GetInt(u"GPSComPort", 2); }
int32_t CRegistrySetting::g_GetGoogleMapEngine() { return Options().GetInt(u"GoogleMapEngine", 0); }
utWString_C CRegistrySetting::g_GetLoginEMail() { return Options().GetText(u"LoginEMail"); }

utWString_C CRegistrySetting::g_GetEncodePass() {
  const utWString_C stored = Options().GetText(kEncodePass);
  const utWString_C password = DecryptSharingPassword(stored);
  // The empty check matters: g_SetEncodePass stores an empty text for an empty password, so
  // writing back a decryption that gave nothing would wipe the stored value.
  if (IsLegacyPasswordForm(stored) && !password.IsEmpty()) g_SetEncodePass(password);
  return password;
}

void CRegistrySetting::g_SetWorkspaceLocation(const utWString_C& folder) {
  Options().SetText(u"Workspace_Location_Planner", folder);
}
void CRegistrySetting::g_SetDistanceUnit(int32_t unit) { Options().SetInt(u"DistanceUnit", unit); }
void CRegistrySetting::g_SetLatLongUnit(int32_t unit) { Options().SetInt(u"LatLongUnit", unit); }
void CRegistrySetting::g_SetDisplayLanguage(uint16_t language) {
  Options().SetInt(u"DisplayLanguage", language);
}
void CRegistrySetting::g_SetGoogleMapEngine(int32_t engine) { Options().SetInt(u"GoogleMapEngine", engine); }
void CRegistrySetting::g_SetLoginEMail(const utWString_C& email) { Options().SetText(u"LoginEMail", email); }
void CRegistrySetting::g_SetEncodePass(const utWString_C& password) {
  Options().SetText(kEncodePass, EncryptSharingPassword(password));
}

uint16_t CRegistrySetting::ResolveDisplayLanguage(uint16_t systemLanguage) {
  const uint16_t stored = g_GetDisplayLanguage();
  // Zero means not set and is also the getter's fallback. Once a language is stored it wins, so a
  // later change of systemLanguage has no effect.
  if (stored != 0) return stored;
  g_SetDisplayLanguage(systemLanguage);
  return systemLanguage;
}
