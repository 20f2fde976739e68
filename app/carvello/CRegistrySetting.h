#pragma once

#include <cstdint>

#include "utWString.h"

// Carvello's settings under the current user's OptionsSetting key, which the suite's programs
// share. Every call opens the key anew; nothing is cached and no call reports an error: a failed
// read gives the default, a failed write changes nothing.
class CRegistrySetting {
 public:
  static constexpr const char16_t* kKeyPath = u"Software\\Kestav Applications\\Velorit\\OptionsSetting";

  static utWString_C g_GetWorkspaceLocation();
  static int32_t g_GetDistanceUnit();
  static int32_t g_GetLatLongUnit();
  static uint16_t g_GetDisplayLanguage();
  static bool g_GetUseChinaGoogleMap();
  static bool g_GetGPSAutoScan();
  static int32_t g_GetGPSComPort();
  static int32_t g_GetGoogleMapEngine();
  static utWString_C g_GetLoginEMail();
  // The password in clear text. A value of the older form is read and stored again protected.
  static utWString_C g_GetEncodePass();

  static void g_SetWorkspaceLocation(const utWString_C& folder);
  static void g_SetDistanceUnit(int32_t unit);
  static void g_SetLatLongUnit(int32_t unit);
  static void g_SetDisplayLanguage(uint16_t language);
  static void g_SetGoogleMapEngine(int32_t engine);
  static void g_SetLoginEMail(const utWString_C& email);
  // Stores the protected form; an empty password, or one that cannot be protected, stores "".
  static void g_SetEncodePass(const utWString_C& password);

  // The language to show: the stored one when set, else systemLanguage, which is then stored.
  static uint16_t ResolveDisplayLanguage(uint16_t systemLanguage);
};
