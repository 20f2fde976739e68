/*
 * Reads and writes the program's options under one key of the current user's registry. Single
 * options pass through short-lived CSettingKey objects, while grouped ones (log options, raw data
 * fields, accounts, default categories) are handled by a callback on a key that WithKey opens. The
 * setters return nothing, so a key that does not open goes unreported. Getters that return a
 * reference refill one static object per function, so a later call to the same getter changes or
 * invalidates what an earlier caller still holds.
 */
#include "wayfarn/CRegistrySetting.h"

#include <functional>
#include <string>

#include "CRegistry.h"
#include "CSettingKey.h"
#include "RegistryStore.h"
#include "TimeZoneTable.h"
#include "utFormat.h"

namespace {

// Every value and sub-key below hangs off this path, so changing it makes the options stored so
// far read as absent.
constexpr const char16_t* kKeyPath = u"Software\\Kestav Applications\\Velorit\\OptionsSetting";
constexpr uint32_t kAccess = platform::kKeyQueryValue | platform::kKeySetValue;

// The name may itself hold several levels: "GPSLogOptions\2" gives the key of the third log option
// row below kKeyPath.
std::u16string SubKey(std::u16string_view name) {
  return std::u16string(kKeyPath) + u"\\" + std::u16string(name);
}

// Runs read on the opened key; false when it does not open.
bool WithKey(const std::u16string& path, bool create, const std::function<void(CRegistry&)>& work) {
  // Getters pass false and setters true, so looking up an option does not leave new keys behind.
  CRegistry registry(create ? CRegistry::kCreate : 0);
  // When the open fails, work is not called and the variables it would fill keep their values.
  // Callers therefore set their defaults before calling WithKey.
  if (!registry.Open(path.c_str(), platform::RegKey::currentUser(), kAccess)) return false;
  // The callback finishes before WithKey returns, which is why callers can capture locals by
  // reference. They must not keep the registry object or its entries beyond the callback.
  work(registry);
  registry.Close();
  return true;
}

CSettingKey Options() { return CSettingKey(kKeyPath, platform::RegKey::currentUser()); }

int32_t ReadInt(const char16_t* name, int32_t fallback) { return Options().GetInt(name, fallback); }
bool ReadBool(const char16_t* name, bool fallback) { return Options().GetBool(name, fallback); }
utWString_C ReadText(const char16_t* name) { return Options().GetText(name); }
void WriteInt(const char16_t* name, int32_t value) { Options().SetInt(name, value); }
void WriteBool(const char16_t* name, bool value) { Options().SetBool(name, value); }
void WriteText(const char16_t* name, const utWString_C& text) { Options().SetText(name, text); }

// The substitute zone is returned but not stored, so an unset option gives whatever
// CurrentTimeZoneName returns at each call until a setter writes a name.
utWString_C ZoneOrCurrent(const char16_t* name) {
  utWString_C zone = ReadText(name);
  if (zone.IsEmpty()) zone = CurrentTimeZoneName();
  return zone;
}

std::u16string Wide(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

// A secret of the key: protected for this user; a plain text value (left by an older version) is
// taken as it stands until the next save.
std::u16string ReadSecret(const std::u16string& keyPath, const char16_t* name) {
  const utWString_C secret =
      CSettingKey(keyPath.c_str(), platform::RegKey::currentUser()).GetProtectedText(name, true);
  return Wide(secret);
}

// Stores the secret protected; nothing is written in the clear.
void WriteSecret(const std::u16string& keyPath, const char16_t* name, const std::u16string& secret) {
  utWString_C text;
  text.AssignN(secret.data(), static_cast<int32_t>(secret.size()));
  CSettingKey(keyPath.c_str(), platform::RegKey::currentUser()).SetProtectedText(name, text);
}

// An absent value gives an empty string, so the account readers need no presence check for each
// field.
utWString_C Text(CRegistry& key, const char16_t* name) {
  CRegEntry& entry = key[name];
  return entry.IsPresent() ? utWString_C(entry.GetText()) : utWString_C();
}

// The account names of a list value, in order; none unless it is a string list.
std::vector<std::u16string> AccountNames(const char16_t* listValue, utWString_C& active,
                                         const char16_t* activeValue) {
  std::vector<std::u16string> names;
  // Cleared before the key is opened, so the caller's old text does not survive when the key is
  // missing.
  active = utWString_C();
  WithKey(kKeyPath, false, [&](CRegistry& key) {
    // Read ahead of the list check below, so the active name is still returned when the list is
    // absent or of another type.
    active = Text(key, activeValue);
    CRegEntry& list = key[listValue];
    if (!list.IsPresent() || !list.IsStrings()) return;
    for (int i = 0; i < list.StringCount(); ++i) names.emplace_back(list.GetStringAt(i));
  });
  return names;
}

// Writes the active name, drops every stored account and writes the names and sub-keys anew, in
// list order; each account's sub-key is named by its user name and holds its secret protected.
template <typename Account>
void WriteAccounts(const char16_t* activeValue, const char16_t* listValue, const char16_t* listKey,
                   const utWString_C& active, const std::list<Account>& accounts,
                   const std::function<void(const Account&, CRegistry&)>& writeAccount,
                   const char16_t* secretValue, std::u16string Account::*secret) {
  WithKey(kKeyPath, true, [&](CRegistry& key) {
    key[activeValue] = active.GetStr();
    CRegistry stored(0);
    // Has to run before the loop below, which creates the account sub-keys again; run afterwards,
    // it would drop the new ones as well.
    if (stored.Open(SubKey(listKey).c_str(), platform::RegKey::currentUser(), kAccess)) stored.DeleteKey();
    CRegEntry& list = key[listValue];
    // Starts from an empty list, so names of an earlier save do not stay in front of the new ones,
    // and saving no accounts leaves no names.
    list.SetMultiString(u"\0\0", 2);
    for (const Account& account : accounts) {
      // The index equals the current count, so each name goes just past the last one: the first at
      // 0, the second at 1.
      list.SetStringAt(list.StringCount(), account.userName.c_str());
      const std::u16string path = SubKey(std::u16string(listKey) + u"\\" + account.userName);
      // WithKey has closed the sub-key again when it returns true, and WriteSecret then opens the
      // same path by itself. If the sub-key does not open, the name stays in the list without an
      // account behind it, and the account getters skip such a name.
      if (WithKey(path, true, [&](CRegistry& sub) { writeAccount(account, sub); }))
        WriteSecret(path, secretValue, account.*secret);
    }
  });
}

// The position is the index into LogFieldSelection::flags, so the order must follow that array:
// "Latitude" belongs to flags[3]. A null entry has no stored value and is skipped by both the
// getter and the setter.
constexpr const char16_t* kRawFields[LogFieldSelection::kFlagCount] = {
    u"DateTime", nullptr,      u"Valid",   u"Latitude", u"Longitude", u"Height",  u"Speed",
    u"Heading",  u"DSTA",      u"DAGE",    u"PDOP",     u"HDOP",      u"VDOP",    u"NSAT",
    u"SID",      u"Elevation", u"Azimuth", u"SNR",      u"RCR",       u"Distance"};

}  // namespace

const char16_t* CRegistrySetting::GetKeyPath() { return kKeyPath; }

utWString_C CRegistrySetting::g_GetWorkspaceLocation() { return ReadText(u"Workspace_Location_WAYFARN"); }
// The fallback 0 means kilometres on the track page.
int32_t CRegistrySetting::g_GetDistanceUnit() { return ReadInt(u"DistanceUnit", 0); }
// The fallback 0 means degrees, minutes and seconds on the placemark page.
int32_t CRegistrySetting::g_GetLatLongUnit() { return ReadInt(u"LatLongUnit", 0); }
utWString_C CRegistrySetting::g_GetPresetDispTimeZone() { return ZoneOrCurrent(u"PresetDispTimeZone"); }
// Handled as an integer, unlike the photo and schedule counterparts, which are booleans; getter
// and setter must keep the same kind.
int32_t CRegistrySetting::g_GetDaylightSaving() { return ReadInt(u"DaylightSaving", 0); }
utWString_C CRegistrySetting::g_GetPresetPhotoTimeZone() { return ZoneOrCurrent(u"PresetPhotoTimeZone"); }
bool CRegistrySetting::g_GetPhotoDaylightSaving() { return ReadBool(u"PhotoDaylightSaving", false); }
utWString_C CRegistrySetting::g_GetPresetScheduleTimeZone() {
  return ZoneOrCurrent(u"PresetScheduleTimeZone");
}
bool CRegistrySetting::g_GetScheduleDaylightSaving() { return ReadBool(u"ScheduleDaylightSaving", false); }
// The fallback is in minutes, as is the one of SeparateTrackMinute; the two photo sizes are in
// pixels and GroupPhotoDistance is in metres.
int32_t CRegistrySetting::g_GetMaxDiffPhotoTime() { return ReadInt(u"MaxDiffPhotoTime", 120); }
int32_t CRegistrySetting::g_GetMaxKMZPhotoSize() { return ReadInt(u"MaxKMZPhotoSize", 240); }
int32_t CRegistrySetting::g_GetMaxFBPhotoSize() { return ReadInt(u"MaxFBPhotoSize", 720); }
int32_t CRegistrySetting::g_GetGroupPhotoDistance() { return ReadInt(u"GroupPhotoDistance", 50); }
int32_t CRegistrySetting::g_GetSeparateTrackMinute() { return ReadInt(u"SeparateTrackMinute", 60); }
bool CRegistrySetting::g_GetGPSAutoScan() { return ReadBool(u"GPSAutoScan", true); }
int32_t CRegistrySetting::g_GetGPSComPort() { return ReadInt(u"GPSComPort", 2); }
int32_t CRegistrySetting::g_GetGPSBaudRate() { return ReadInt(u"GPSBaudRate", 9600); }
int32_t CRegistrySetting::g_GetGPSLogMode() { return ReadInt(u"GPSLogMode", 0); }
uint16_t CRegistrySetting::g_GetDisplayLanguage() {
  // Only the low 16 bits are kept. The setter takes a uint16_t, so each value it writes comes back
  // unchanged.
  return static_cast<uint16_t>(ReadInt(u"DisplayLanguage", 0));
}
bool CRegistrySetting::g_GetUseChinaGoogleMap() { return ReadBool(u"UseChinaGoogleMap", false); }
bool CRegistrySetting::g_GetUseKoreaGoogleMap() { return ReadBool(u"UseKoreaGoogleMap", false); }
bool CRegistrySetting::g_GetPreloadDestFile() { return ReadBool(u"PreloadDestFile", false); }
bool CRegistrySetting::g_GetImportWizardOnStartup() { return ReadBool(u"ImportWizardOnStartup", true); }
utWString_C CRegistrySetting::g_GetLastProject() { return ReadText(u"Last_Project"); }
utWString_C CRegistrySetting::g_GetGoogleApiKey() {
  // Has to stay paired with SetProtectedText in g_SetGoogleApiKey, under the same value name.
  return Options().GetProtectedText(u"Google_API_KEY", true);
}
int32_t CRegistrySetting::g_GetGoogleMapEngine() { return ReadInt(u"GoogleMapEngine", 1); }

// In this and the following setters the value name must equal the one in the matching getter; with
// a different spelling the getter would go on returning its fallback.
void CRegistrySetting::g_SetWorkspaceLocation(const utWString_C& folder) {
  WriteText(u"Workspace_Location_WAYFARN", folder);
}
void CRegistrySetting::g_SetDistanceUnit(int32_t unit) { WriteInt(u"DistanceUnit", unit); }
void CRegistrySetting::g_SetLatLongUnit(int32_t unit) { WriteInt(u"LatLongUnit", unit); }
void CRegistrySetting::g_SetPresetDispTimeZone(const utWString_C& zone) {
  WriteText(u"PresetDispTimeZone", zone);
}
void CRegistrySetting::g_SetDaylightSaving(int32_t on) { WriteInt(u"DaylightSaving", on); }
void CRegistrySetting::g_SetPresetPhotoTimeZone(const utWString_C& zone) {
  WriteText(u"PresetPhotoTimeZone", zone);
}
void CRegistrySetting::g_SetPhotoDaylightSaving(bool on) { WriteBool(u"PhotoDaylightSaving", on); }
void CRegistrySetting::g_SetPresetScheduleTimeZone(const utWString_C& zone) {
  WriteText(u"PresetScheduleTimeZone", zone);
}
void CRegistrySetting::g_SetScheduleDaylightSaving(bool on) { WriteBool(u"ScheduleDaylightSaving", on); }
void CRegistrySetting::g_SetMaxDiffPhotoTime(int32_t minutes) { WriteInt(u"MaxDiffPhotoTime", minutes); }
void CRegistrySetting::g_SetMaxKMZPhotoSize(int32_t pixels) { WriteInt(u"MaxKMZPhotoSize", pixels); }
void CRegistrySetting::g_SetMaxFBPhotoSize(int32_t pixels) { WriteInt(u"MaxFBPhotoSize", pixels); }
void CRegistrySetting::g_SetGroupPhotoDistance(int32_t metres) { WriteInt(u"GroupPhotoDistance", metres); }
void CRegistrySetting::g_SetSeparateTrackMinute(int32_t minutes) {
  WriteInt(u"SeparateTrackMinute", minutes);
}
void CRegistrySetting::g_SetGPSAutoScan(bool on) { WriteBool(u"GPSAutoScan", on); }
void CRegistrySetting::g_SetGPSComPort(int32_t port) { WriteInt(u"GPSComPort", port); }
void CRegistrySetting::g_SetGPSBaudRate(int32_t rate) { WriteInt(u"GPSBaudRate", rate); }
void CRegistrySetting::g_SetGPSLogMode(int32_t mode) { WriteInt(u"GPSLogMode", mode); }
void CRegistrySetting::g_SetDisplayLanguage(uint16_t language) { WriteInt(u"DisplayLanguage", language); }
void CRegistrySetting::g_SetUseChinaGoogleMap(bool on) { WriteBool(u"UseChinaGoogleMap", on); }
void CRegistrySetting::g_SetUseKoreaGoogleMap(bool on) { WriteBool(u"UseKoreaGoogleMap", on); }
void CRegistrySetting::g_SetPreloadDestFile(bool on) { WriteBool(u"PreloadDestFile", on); }
void CRegistrySetting::g_SetImportWizardOnStartup(bool on) { WriteBool(u"ImportWizardOnStartup", on); }
void CRegistrySetting::g_SetLastProject(const utWString_C& name) { WriteText(u"Last_Project", name); }
void CRegistrySetting::g_SetGoogleApiKey(const utWString_C& key) {
  Options().SetProtectedText(u"Google_API_KEY", key);
}
void CRegistrySetting::g_SetGoogleMapEngine(int32_t engine) { WriteInt(u"GoogleMapEngine", engine); }

void CRegistrySetting::g_GetDefaultLogOptions(std::vector<DataLogOption_S>& options) {
  // Only grows the list: a longer one keeps its size, and the rows after the fourth are left
  // untouched.
  if (options.size() < 4) options.resize(4);
  // Columns are the three check marks for period, distance and speed, followed by their three
  // values. The second row thus checks all three, with period 3, distance 10 and speed 5.
  const int32_t rows[4][6] = {
      {1, 0, 0, 5, 0, 0}, {1, 1, 1, 3, 10, 5}, {1, 1, 0, 5, 5, 0}, {1, 1, 0, 10, 1, 0}};
  for (size_t i = 0; i < 4; ++i) {
    DataLogOption_S& row = options[i];
    row.periodChecked = static_cast<uint8_t>(rows[i][0]);
    row.distanceChecked = static_cast<uint8_t>(rows[i][1]);
    row.speedChecked = static_cast<uint8_t>(rows[i][2]);
    row.period = rows[i][3];
    row.distance = rows[i][4];
    row.speed = rows[i][5];
  }
}

std::vector<DataLogOption_S>& CRegistrySetting::g_GetGPSLogOptions() {
  static std::vector<DataLogOption_S> options;
  // Resets to exactly four rows and then fills in the defaults, so nothing from an earlier call
  // shows through where a row's key is missing.
  options.assign(4, DataLogOption_S());
  g_GetDefaultLogOptions(options);
  for (size_t i = 0; i < 4; ++i) {
    utWString_C row;
    Format(row, u"%d", static_cast<int>(i));
    // Each row is decided on its own: if only the key "GPSLogOptions\1" exists, row 1 comes from
    // the registry and rows 0, 2 and 3 keep their defaults.
    WithKey(SubKey(u"GPSLogOptions\\" + Wide(row)), false, [&](CRegistry& key) {
      DataLogOption_S& option = options[i];
      // Once the row's key has opened, all six fields are taken from it and the default row is
      // replaced as a whole.
      option.periodChecked = key[u"GPSLogPeriodChecked"].ToBool() ? 1 : 0;
      option.distanceChecked = key[u"GPSLogDistanceChecked"].ToBool() ? 1 : 0;
      option.speedChecked = key[u"GPSLogSpeedChecked"].ToBool() ? 1 : 0;
      option.period = key[u"GPSLogPeriod"].ToInt();
      option.distance = key[u"GPSLogDistance"].ToInt();
      option.speed = key[u"GPSLogSpeed"].ToInt();
    });
  }
  return options;
}

void CRegistrySetting::g_SetGPSLogOptions(const std::vector<DataLogOption_S>& options) {
  // Stores at most four rows, the number the getter reads. With a shorter list the remaining rows
  // keep what was stored before.
  for (size_t i = 0; i < 4 && i < options.size(); ++i) {
    utWString_C row;
    Format(row, u"%d", static_cast<int>(i));
    WithKey(SubKey(u"GPSLogOptions\\" + Wide(row)), true, [&](CRegistry& key) {
      const DataLogOption_S& option = options[i];
      key[u"GPSLogPeriodChecked"].SetBool(option.periodChecked != 0);
      key[u"GPSLogDistanceChecked"].SetBool(option.distanceChecked != 0);
      key[u"GPSLogSpeedChecked"].SetBool(option.speedChecked != 0);
      key[u"GPSLogPeriod"].SetInt(option.period);
      key[u"GPSLogDistance"].SetInt(option.distance);
      key[u"GPSLogSpeed"].SetInt(option.speed);
    });
  }
}

LogFieldSelection& CRegistrySetting::g_GetRawDataSetting() {
  static LogFieldSelection selection;
  selection.Reset(2);
  // Slot 1 has no name in kRawFields, so the loop below cannot change it and it is on after each
  // call.
  selection.flags[1] = 1;
  WithKey(SubKey(u"RawDataSetting"), false, [&](CRegistry& key) {
    for (int i = 0; i < LogFieldSelection::kFlagCount; ++i) {
      if (!kRawFields[i]) continue;
      CRegEntry& entry = key[kRawFields[i]];
      // An absent value leaves the flag as Reset set it, so a partly filled key overrides just the
      // fields it holds.
      if (entry.IsPresent()) selection.flags[i] = entry.ToBool() ? 1 : 0;
    }
  });
  return selection;
}

void CRegistrySetting::g_SetRawDataSetting(const LogFieldSelection& selection) {
  WithKey(SubKey(u"RawDataSetting"), true, [&](CRegistry& key) {
    for (int i = 0; i < LogFieldSelection::kFlagCount; ++i) {
      // The unnamed slot is not stored, so switching flags[1] off has no effect on the next read.
      if (kRawFields[i]) key[kRawFields[i]].SetBool(selection.flags[i] != 0);
    }
  });
}

std::list<CFlickrAuth_C>& CRegistrySetting::g_GetFlickrAccounts(utWString_C& active) {
  static std::list<CFlickrAuth_C> accounts;
  accounts.clear();
  // AccountNames runs once, before the first pass, so active already holds the stored name when
  // the loop body tests it.
  for (const std::u16string& name :
       AccountNames(u"FlickrAccountNameList", active, u"FlickrActiveAccountName")) {
    const std::u16string path = SubKey(u"FlickrAccountList\\" + name);
    CFlickrAuth_C account;
    const bool opened = WithKey(path, false, [&](CRegistry& key) {
      account.userId = Wide(Text(key, u"FlickrAccount_nsid"));
      account.userName = Wide(Text(key, u"FlickrAccount_username"));
      account.fullName = Wide(Text(key, u"FlickrAccount_fullname"));
      account.perms = Wide(Text(key, u"FlickrAccount_perms"));
    });
    // A listed name without a sub-key is left out of the result and cannot become the active
    // account.
    if (!opened) continue;
    account.token = ReadSecret(path, u"FlickrAccount_token");
    // Falls back to the first account that could be opened, by its name in the list: with names A
    // and B, no active name and no sub-key for A, active becomes B. The choice is not written
    // back.
    if (active.IsEmpty()) active.Assign(name.c_str());
    accounts.push_back(std::move(account));
  }
  return accounts;
}

std::list<CLocrAuth_C>& CRegistrySetting::g_GetLocrAccounts(utWString_C& active) {
  static std::list<CLocrAuth_C> accounts;
  accounts.clear();
  for (const std::u16string& name : AccountNames(u"LocrAccountNameList", active, u"LocrActiveAccountName")) {
    const std::u16string path = SubKey(u"LocrAccountList\\" + name);
    CLocrAuth_C account;
    // Follows the same steps as the Flickr reader: unopened names are skipped, the password is
    // read separately through ReadSecret, and an empty active name takes the first account that
    // opens.
    if (!WithKey(path, false,
                 [&](CRegistry& key) { account.userName = Wide(Text(key, u"LocrAccount_username")); })) {
      continue;
    }
    account.password = ReadSecret(path, u"LocrAccount_password");
    if (active.IsEmpty()) active.Assign(name.c_str());
    accounts.push_back(std::move(account));
  }
  return accounts;
}

void CRegistrySetting::g_SetFlickrAccounts(const std::list<CFlickrAuth_C>& accounts,
                                           const utWString_C& active) {
  // The account type is spelled out because it cannot be deduced from a lambda; once it is given,
  // the lambda converts to the std::function parameter. The member pointer at the end tells
  // WriteAccounts which field to store as the secret.
  WriteAccounts<CFlickrAuth_C>(
      u"FlickrActiveAccountName", u"FlickrAccountNameList", u"FlickrAccountList", active, accounts,
      [](const CFlickrAuth_C& account, CRegistry& key) {
        key[u"FlickrAccount_nsid"] = account.userId.c_str();
        key[u"FlickrAccount_username"] = account.userName.c_str();
        key[u"FlickrAccount_fullname"] = account.fullName.c_str();
        key[u"FlickrAccount_perms"] = account.perms.c_str();
      },
      u"FlickrAccount_token", &CFlickrAuth_C::token);
}

void CRegistrySetting::g_SetLocrAccounts(const std::list<CLocrAuth_C>& accounts, const utWString_C& active) {
  WriteAccounts<CLocrAuth_C>(
      u"LocrActiveAccountName", u"LocrAccountNameList", u"LocrAccountList", active, accounts,
      [](const CLocrAuth_C& account, CRegistry& key) {
        // The user name also names the sub-key, so two accounts with the same user name would
        // share one sub-key and the later one would overwrite the earlier.
        key[u"LocrAccount_username"] = account.userName.c_str();
      },
      u"LocrAccount_password", &CLocrAuth_C::password);
}

std::vector<utWString_C>& CRegistrySetting::g_GetDefaultCategories() {
  static std::vector<utWString_C> names;
  names.clear();
  WithKey(kKeyPath, false, [&](CRegistry& key) {
    for (int i = 0; i < 5; ++i) {
      utWString_C value;
      // Builds the value names "DefaultCategory0" to "DefaultCategory4", which
      // g_SetDefaultCategories builds in the same way.
      Format(value, u"%s%d", u"DefaultCategory", i);
      CRegEntry& entry = key[value.GetStr()];
      if (entry.IsPresent()) names.emplace_back(entry.GetText());
    }
  });
  // The stored names count only as a full set. With four of the five values present, those four
  // are dropped and the built-in list is returned, so the result has five entries in either case.
  if (names.size() != 5) {
    names.clear();
    for (const char16_t* name : {u"Venues", u"Restaurants", u"Hotels", u"Transportation", u"Others"}) {
      names.emplace_back(name);
    }
  }
  return names;
}

void CRegistrySetting::g_SetDefaultCategories(const std::vector<utWString_C>& names) {
  WithKey(kKeyPath, true, [&](CRegistry& key) {
    // Names after the fifth are ignored. A shorter list overwrites only the first values, and
    // later ones from an earlier save stay in place and are read back with them.
    for (size_t i = 0; i < 5 && i < names.size(); ++i) {
      utWString_C value;
      Format(value, u"%s%d", u"DefaultCategory", static_cast<int>(i));
      key[value.GetStr()] = names[i].GetStr();
    }
  });
}
