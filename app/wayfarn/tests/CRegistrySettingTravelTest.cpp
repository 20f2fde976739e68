/*
 * Drives the static getters and setters of CRegistrySetting against the settings key below the
 * current user and checks what they return and what they leave in the registry. Values that the
 * setters would not write themselves are planted through WithKey, and Raw reads the stored type
 * and bytes without the getters' decoding. The tests follow a setting from its default, through
 * text, number and row forms, to the account lists, where a name list, one subkey per account and
 * protected secrets have to agree. Several tests alter the key between a save and a load, so the
 * order of their steps matters.
 */
#include "wayfarn/CRegistrySetting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CRegistry.h"
#include "DataProtection.h"
#include "RegistryStore.h"
#include "TempDir.h"
#include "TimeZoneTable.h"

namespace {

class CRegistrySettingTravelTest : public testsupport::TempDirTest {
 protected:
  // Opens the settings key, or the subkey named by sub, for the length of one callback. With sub
  // "GPSLogOptions\1" the path is GetKeyPath() plus "\GPSLogOptions\1"; an empty sub adds no
  // backslash. A failed ASSERT_TRUE leaves only this function: the callback is skipped, the
  // failure is recorded and the calling test goes on.
  static void WithKey(const std::u16string& sub, const std::function<void(CRegistry&)>& use) {
    CRegistry registry(CRegistry::kCreate);
    std::u16string path = CRegistrySetting::GetKeyPath();
    if (!sub.empty()) path += u"\\" + sub;
    ASSERT_TRUE(registry.Open(path.c_str(), platform::RegKey::currentUser(), platform::kKeyAllAccess));
    use(registry);
    registry.Close();
  }
  // A null GetStr is turned into empty text, because a std::u16string must not be built from a
  // null pointer.
  static std::u16string Str(const utWString_C& text) { return text.GetStr() ? text.GetStr() : u""; }
  // The raw stored value of a name below the settings key.
  static platform::RegValue Raw(const std::u16string& sub, const char16_t* name) {
    platform::RegKey key;
    platform::RegValue value;
    std::u16string path = CRegistrySetting::GetKeyPath();
    path += u"\\" + sub;
    platform::RegKey::currentUser().openSubKey(path, platform::kKeyQueryValue, key);
    key.queryValue(name, value);
    return value;
  }
};

TEST_F(CRegistrySettingTravelTest, DefaultsOnAFirstStart) {
  struct Case {
    const char* name;
    int32_t value;
    int32_t expected;
  };
  // The getters run while this table is built, so every value has been read before the first
  // comparison.
  const Case cases[] = {
      {"DistanceUnit", CRegistrySetting::g_GetDistanceUnit(), 0},
      {"MaxDiffPhotoTime", CRegistrySetting::g_GetMaxDiffPhotoTime(), 120},
      {"MaxKMZPhotoSize", CRegistrySetting::g_GetMaxKMZPhotoSize(), 240},
      {"MaxFBPhotoSize", CRegistrySetting::g_GetMaxFBPhotoSize(), 720},
      {"GroupPhotoDistance", CRegistrySetting::g_GetGroupPhotoDistance(), 50},
      {"SeparateTrackMinute", CRegistrySetting::g_GetSeparateTrackMinute(), 60},
      {"GPSAutoScan", CRegistrySetting::g_GetGPSAutoScan(), 1},
      {"GPSComPort", CRegistrySetting::g_GetGPSComPort(), 2},
      {"GPSBaudRate", CRegistrySetting::g_GetGPSBaudRate(), 9600},
      {"ImportWizardOnStartup", CRegistrySetting::g_GetImportWizardOnStartup(), 1},
      {"GoogleMapEngine", CRegistrySetting::g_GetGoogleMapEngine(), 1},
      {"DisplayLanguage", CRegistrySetting::g_GetDisplayLanguage(), 0},
      {"PhotoDaylightSaving", CRegistrySetting::g_GetPhotoDaylightSaving(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
  // The default is the zone of the machine running the test, so it is compared with
  // CurrentTimeZoneName and not with a fixed name.
  EXPECT_EQ(Str(CRegistrySetting::g_GetPresetPhotoTimeZone()), Str(CurrentTimeZoneName()));
  EXPECT_TRUE(CRegistrySetting::g_GetWorkspaceLocation().IsEmpty());
  // Starts non-empty so that the IsEmpty check below proves the getter cleared it.
  utWString_C active(u"x");
  EXPECT_TRUE(CRegistrySetting::g_GetFlickrAccounts(active).empty());
  EXPECT_TRUE(active.IsEmpty());
  const std::vector<utWString_C>& categories = CRegistrySetting::g_GetDefaultCategories();
  ASSERT_EQ(categories.size(), 5u);
  EXPECT_EQ(Str(categories[3]), u"Transportation");
}

TEST_F(CRegistrySettingTravelTest, NumbersFromTextAndNumberValues) {
  struct Case {
    const char* what;
    std::function<void(CRegEntry&)> store;
    int32_t expected;
  };
  // Text is read up to the first character that is no digit: "5x" gives 5 and "-3" gives -3. Text
  // without a leading number gives 0, not the default of 2 that a missing GPSComPort gives.
  const Case cases[] = {
      {"dword 5", [](CRegEntry& e) { e = uint32_t{5}; }, 5},
      {"text 5x", [](CRegEntry& e) { e = u"5x"; }, 5},
      {"text x", [](CRegEntry& e) { e = u"x"; }, 0},
      {"text -3", [](CRegEntry& e) { e = u"-3"; }, -3},
  };
  for (const Case& c : cases) {
    // The same value is rewritten each round, so its type also changes, from a number to text
    // after the first case.
    WithKey(u"", [&](CRegistry& key) { c.store(key[u"GPSComPort"]); });
    EXPECT_EQ(CRegistrySetting::g_GetGPSComPort(), c.expected) << c.what;
  }
  CRegistrySetting::g_SetGPSBaudRate(115200);
  CRegistrySetting::g_SetUseChinaGoogleMap(true);
  // Looks at the stored form: the setters write numbers as text, 115200 as "115200" and true as
  // "1".
  WithKey(u"", [&](CRegistry& key) {
    EXPECT_EQ(std::u16string(key[u"GPSBaudRate"].GetText()), u"115200");
    EXPECT_EQ(std::u16string(key[u"UseChinaGoogleMap"].GetText()), u"1");
  });
  EXPECT_EQ(CRegistrySetting::g_GetGPSBaudRate(), 115200);
  // A stored empty zone name counts as not set, and the getter falls back to the current zone.
  CRegistrySetting::g_SetPresetPhotoTimeZone(utWString_C(u""));
  EXPECT_EQ(Str(CRegistrySetting::g_GetPresetPhotoTimeZone()), Str(CurrentTimeZoneName()));
}

TEST_F(CRegistrySettingTravelTest, LogOptionRowsReplaceDefaultsWhole) {
  // Only row 1 gets a subkey, and only its period is stored in it.
  WithKey(u"GPSLogOptions\\1", [](CRegistry& key) { key[u"GPSLogPeriod"] = u"7"; });
  const std::vector<DataLogOption_S> options = CRegistrySetting::g_GetGPSLogOptions();
  ASSERT_EQ(options.size(), 4u);
  // Once a row has a key, its missing values read as 0 instead of the row's defaults. Adding the
  // three flags checks them together. Row 3 has no key and keeps its defaults, period 10 and
  // distance 1.
  EXPECT_EQ(options[1].periodChecked + options[1].distanceChecked + options[1].speedChecked, 0);
  EXPECT_EQ(options[1].period, 7);
  EXPECT_EQ(options[1].distance, 0);
  EXPECT_EQ(options[3].period, 10);
  EXPECT_EQ(options[3].distance, 1);
  // The setter takes the whole list, so the change is made in a copy of what was read, and the
  // result is read back afresh.
  std::vector<DataLogOption_S> changed = options;
  changed[2].speed = 42;
  changed[2].speedChecked = 1;
  CRegistrySetting::g_SetGPSLogOptions(changed);
  EXPECT_EQ(CRegistrySetting::g_GetGPSLogOptions()[2].speed, 42);
  EXPECT_EQ(CRegistrySetting::g_GetGPSLogOptions()[2].speedChecked, 1);
}

TEST_F(CRegistrySettingTravelTest, RawDataFieldsAndCategories) {
  LogFieldSelection selection = CRegistrySetting::g_GetRawDataSetting();
  EXPECT_EQ(selection.flags[18], 1);
  EXPECT_EQ(selection.flags[19], 0);
  // One field is switched on and another off, so the round trip shows that both states are stored;
  // flag 1 is left alone and has to stay set.
  selection.flags[19] = 1;
  selection.flags[3] = 0;
  CRegistrySetting::g_SetRawDataSetting(selection);
  selection = CRegistrySetting::g_GetRawDataSetting();
  EXPECT_EQ(selection.flags[19], 1);
  EXPECT_EQ(selection.flags[3], 0);
  EXPECT_EQ(selection.flags[1], 1);

  WithKey(u"", [](CRegistry& key) {
    // Leaves out DefaultCategory4. The stored names count only as a full set of five, so entry 0
    // is the built-in "Venues" and not "Mine".
    for (const char16_t* name :
         {u"DefaultCategory0", u"DefaultCategory1", u"DefaultCategory2", u"DefaultCategory3"}) {
      key[name] = u"Mine";
    }
  });
  EXPECT_EQ(Str(CRegistrySetting::g_GetDefaultCategories()[0]), u"Venues") << "four of five";
  CRegistrySetting::g_SetDefaultCategories(
      {utWString_C(u"A"), utWString_C(u"B"), utWString_C(u"C"), utWString_C(u"D"), utWString_C(u"E")});
  EXPECT_EQ(Str(CRegistrySetting::g_GetDefaultCategories()[4]), u"E");
}

TEST_F(CRegistrySettingTravelTest, AccountSecretsAreProtected) {
  std::list<CFlickrAuth_C> flickr = {{u"n1", u"A", u"Anna", u"token-A-123", u"write"},
                                     {u"n2", u"B", u"Bert", u"token-B-456", u"read"}};
  // The second account is the active one, so a getter that simply chose the first would be
  // noticed.
  CRegistrySetting::g_SetFlickrAccounts(flickr, utWString_C(u"B"));
  const platform::RegValue stored = Raw(u"FlickrAccountList\\A", u"FlickrAccount_token");
  EXPECT_EQ(stored.type, platform::kRegBinary);
  const std::string bytes(stored.data.begin(), stored.data.end());
  // Searches for "token" as it lies in memory as UTF-16: each letter followed by a zero byte. The
  // length 9 has to be passed, five letters and the four zeros between them, because a plain C
  // string search would stop after the "t".
  EXPECT_EQ(bytes.find("t\0o\0k\0e\0n", 0, 9), std::string::npos) << "token stored in the clear";
  std::vector<uint8_t> plain;
  // Only success is checked here; that the original text comes back is checked through the getter
  // below.
  EXPECT_TRUE(platform::unprotectData(stored.data, plain));

  utWString_C active;
  std::list<CFlickrAuth_C> read = CRegistrySetting::g_GetFlickrAccounts(active);
  EXPECT_EQ(Str(active), u"B");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.front().token, u"token-A-123");
  EXPECT_EQ(read.back().fullName, u"Bert");

  std::list<CLocrAuth_C> locr = {{u"L", u"pass word"}};
  CRegistrySetting::g_SetLocrAccounts(locr, utWString_C(u""));
  EXPECT_EQ(Raw(u"LocrAccountList\\L", u"LocrAccount_password").type, platform::kRegBinary);
  std::list<CLocrAuth_C> locrRead = CRegistrySetting::g_GetLocrAccounts(active);
  EXPECT_EQ(Str(active), u"L") << "first listed account becomes active";
  ASSERT_EQ(locrRead.size(), 1u);
  EXPECT_EQ(locrRead.front().password, u"pass word");
}

TEST_F(CRegistrySettingTravelTest, PlainOrDamagedSecretsAndMissingSubKeys) {
  // Saving through the setter first creates the name list and both account subkeys, so that the
  // next steps need to replace only the tokens.
  CRegistrySetting::g_SetFlickrAccounts({{u"n1", u"A", u"", u"tok", u""}, {u"n2", u"B", u"", u"tok2", u""}},
                                        utWString_C(u""));
  // A token stored as text instead of binary is taken as it stands.
  WithKey(u"FlickrAccountList\\A", [](CRegistry& key) { key[u"FlickrAccount_token"] = u"old-plain"; });
  WithKey(u"FlickrAccountList\\B", [](CRegistry& key) {
    // The remaining 36 bytes are zero. The account itself must still load, with only its token
    // empty.
    const uint8_t junk[40] = {'K', 'D', 'P', '1'};
    key[u"FlickrAccount_token"].SetBinary(junk, sizeof junk);
  });
  utWString_C active;
  std::list<CFlickrAuth_C> read = CRegistrySetting::g_GetFlickrAccounts(active);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read.front().token, u"old-plain");
  EXPECT_TRUE(read.back().token.empty()) << "a block that cannot be unprotected reads as empty";
  CRegistrySetting::g_SetFlickrAccounts(read, utWString_C(u""));
  EXPECT_EQ(Raw(u"FlickrAccountList\\A", u"FlickrAccount_token").type, platform::kRegBinary)
      << "replaced on save";

  // Removes the subkey while the name list still names A. The account is then left out, and since
  // no active name was saved, B as the first one loaded becomes active.
  ASSERT_TRUE(CRegistry::DeleteKeyTree(
      platform::RegKey::currentUser(),
      (std::u16string(CRegistrySetting::GetKeyPath()) + u"\\FlickrAccountList\\A").c_str()));
  read = CRegistrySetting::g_GetFlickrAccounts(active);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(Str(active), u"B");

  // Saving no accounts has to empty the name list and remove the parent subkey, so that no old
  // account data stays behind.
  CRegistrySetting::g_SetFlickrAccounts({}, utWString_C(u""));
  EXPECT_TRUE(CRegistrySetting::g_GetFlickrAccounts(active).empty());
  WithKey(u"", [](CRegistry& key) {
    EXPECT_EQ(key[u"FlickrAccountNameList"].StringCount(), 0);
    EXPECT_FALSE(key.SubKeyExists(u"FlickrAccountList"));
    // Written after both checks, since it puts a name back into the list they expect to be empty.
    key[u"FlickrAccountNameList"] = u"A";
  });
  EXPECT_TRUE(CRegistrySetting::g_GetFlickrAccounts(active).empty())
      << "a plain text name list loads nothing";
}

}  // namespace
