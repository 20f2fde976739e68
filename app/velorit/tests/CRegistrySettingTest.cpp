/*
 * Checks the program's settings from both sides: values go into the registry through a handle of
 * the test's own and come out through the static getters, or go in through the setters and are
 * read back as stored text. Covered are the defaults when nothing is stored, the stored forms a
 * getter takes, the protected API key and the display time zone. The unit setters also write to a
 * shared cache, which their test resets before it looks.
 */
#include "velorit/CRegistrySetting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CRegistry.h"
#include "TempDir.h"
#include "TimeZoneTable.h"
#include "velorit/UnitSettings.h"

namespace {

class CRegistrySettingTest : public testsupport::TempDirTest {
 protected:
  // ASSERT_TRUE returns from this function alone: after a failed open the callback is not run, and
  // the calling test goes on with the failure recorded.
  static void WithKey(const std::function<void(CRegistry&)>& use) {
    CRegistry registry(CRegistry::kCreate);
    ASSERT_TRUE(
        registry.Open(CRegistrySetting::kKeyPath, platform::RegKey::currentUser(), platform::kKeyAllAccess));
    use(registry);
    registry.Close();
  }
  static void SetText(const char16_t* name, const char16_t* text) {
    WithKey([&](CRegistry& key) { key[name] = text; });
  }
  static void SetDWord(const char16_t* name, uint32_t number) {
    WithKey([&](CRegistry& key) { key[name] = number; });
  }
  // An absent value and a stored empty text both come back empty, so a check against empty text
  // cannot tell them apart.
  static std::u16string StoredText(const char16_t* name) {
    std::u16string text;
    WithKey([&](CRegistry& key) {
      CRegEntry& entry = key[name];
      if (entry.IsPresent()) text = entry.GetText();
    });
    return text;
  }
  // A null from GetStr becomes empty text, since a std::u16string must not be built from null.
  static std::u16string Str(const utWString_C& text) { return text.GetStr() ? text.GetStr() : u""; }
};

TEST_F(CRegistrySettingTest, DefaultsWhenNothingIsStored) {
  EXPECT_TRUE(CRegistrySetting::g_GetWorkspaceLocation().IsEmpty());
  EXPECT_EQ(CRegistrySetting::g_GetLastPanel(), 0);
  EXPECT_EQ(CRegistrySetting::g_GetDistanceUnit(), 0);
  EXPECT_EQ(CRegistrySetting::g_GetGPSComPort(), 2);
  EXPECT_EQ(CRegistrySetting::g_GetSeparateTrackMinute(), 60);
  EXPECT_EQ(CRegistrySetting::g_GetLapAnalysisMode(), 2);
  EXPECT_EQ(CRegistrySetting::g_GetLapAnalysisByTimeValue(), 1);
  EXPECT_DOUBLE_EQ(CRegistrySetting::g_GetLapAnalysisByDistValue(), 1.0);
  EXPECT_TRUE(CRegistrySetting::g_GetGPSAutoScan());
  EXPECT_FALSE(CRegistrySetting::g_GetRacingDevice());
  EXPECT_FALSE(CRegistrySetting::g_Get5HzDevice());
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 0);
  EXPECT_TRUE(CRegistrySetting::g_GetGoogleApiKey().IsEmpty());
  EXPECT_EQ(StoredText(u"GPSComPort"), u"") << "reading stores nothing";
}

// The cases share one store and run in order, so a value stays for the cases after it. Text
// without a number reads as 0 and not as the default: COM gives port 0, where an absent value
// gives 2. A negative panel also reads as 0, but a map engine of 9 is handed out as it is.
TEST_F(CRegistrySettingTest, StoredFormsAreRead) {
  struct Case {
    const char* name;
    std::function<void()> store;
    std::function<int32_t()> get;
    int32_t expected;
  };
  const Case cases[] = {
      {"number value", [] { SetDWord(u"DistanceUnit", 1); }, CRegistrySetting::g_GetDistanceUnit, 1},
      {"text", [] { SetText(u"WeightUnit", u"1"); }, CRegistrySetting::g_GetWeightUnit, 1},
      {"negative panel", [] { SetText(u"LastPanel", u"-4"); }, CRegistrySetting::g_GetLastPanel, 0},
      {"panel", [] { SetText(u"LastPanel", u"5"); }, CRegistrySetting::g_GetLastPanel, 5},
      {"no number", [] { SetText(u"GPSComPort", u"COM"); }, CRegistrySetting::g_GetGPSComPort, 0},
      {"out of range kept", [] { SetText(u"GoogleMapEngine", u"9"); }, CRegistrySetting::g_GetGoogleMapEngine,
       9},
      {"bytes as text",
       [] {
         // The digit is stored as binary data that holds the bytes of a text value; the getter
         // must still read 7 from it.
         WithKey([](CRegistry& key) {
           const std::vector<uint8_t> bytes = platform::regTextData(u"7");
           key[u"DefaultSportType"].SetBinary(bytes.data(), static_cast<int>(bytes.size()));
         });
       },
       CRegistrySetting::g_GetDefaultSportType, 7},
      {"time value only with mode stored", [] { SetText(u"LapAnalysisMode", u"1"); },
       CRegistrySetting::g_GetLapAnalysisByTimeValue, 1},
      {"flag off as zero", [] { SetText(u"GPSAutoScan", u"0"); },
       [] { return int32_t{CRegistrySetting::g_GetGPSAutoScan()}; }, 0},
      {"flag on for any number", [] { SetDWord(u"RacingDevice", 5); },
       [] { return int32_t{CRegistrySetting::g_GetRacingDevice()}; }, 1},
  };
  for (const Case& c : cases) {
    c.store();
    EXPECT_EQ(c.get(), c.expected) << c.name;
  }
}

// Numbers are stored as decimal text: 0x0409 becomes 1033, 2.5 gets six decimals as 2.500000, and
// a flag is 1 or 0.
TEST_F(CRegistrySettingTest, SettersStoreText) {
  CRegistrySetting::g_SetLastPanel(3);
  CRegistrySetting::g_SetRacingDevice(true);
  CRegistrySetting::g_SetLapAnalysisByDistValue(2.5);
  CRegistrySetting::g_SetDisplayLanguage(0x0409);
  CRegistrySetting::g_SetWorkspaceLocation(utWString_C(u"/home/u/Velorit"));
  EXPECT_EQ(StoredText(u"LastPanel"), u"3");
  EXPECT_EQ(StoredText(u"RacingDevice"), u"1");
  EXPECT_EQ(StoredText(u"LapAnalysisByDistValue"), u"2.500000");
  EXPECT_EQ(StoredText(u"DisplayLanguage"), u"1033");
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 0x0409);
  EXPECT_EQ(Str(CRegistrySetting::g_GetWorkspaceLocation()), u"/home/u/Velorit");
  CRegistrySetting::g_SetRacingDevice(false);
  EXPECT_EQ(StoredText(u"RacingDevice"), u"0");
}

TEST_F(CRegistrySettingTest, UnitSettersWriteThroughTheUnitCache) {
  struct Case {
    const char16_t* value;
    void (*set)(int32_t);
    // The member of the cache that the setter must change, so that one loop can check the units
    // alike.
    int32_t UnitSettings_S::*cached;
  };
  const Case cases[] = {
      {u"DistanceUnit", CRegistrySetting::g_SetDistanceUnit, &UnitSettings_S::distanceUnit},
      {u"WeightUnit", CRegistrySetting::g_SetWeightUnit, &UnitSettings_S::weightUnit},
      {u"HeightUnit", CRegistrySetting::g_SetHeightUnit, &UnitSettings_S::heightUnit},
      {u"LatLongUnit", CRegistrySetting::g_SetLatLongUnit, &UnitSettings_S::latLongUnit},
  };
  *GetUnitSettings() = UnitSettings_S();
  for (const Case& c : cases) {
    // Narrowed one character at a time for the failure messages; the value names are plain ASCII,
    // so nothing is lost.
    const std::string name(c.value, c.value + std::u16string(c.value).size());
    c.set(1);
    EXPECT_EQ(GetUnitSettings()->*c.cached, 1) << name;
    EXPECT_EQ(StoredText(c.value), u"1") << name;
    c.set(0);
    EXPECT_EQ(GetUnitSettings()->*c.cached, 0) << name;
    EXPECT_EQ(StoredText(c.value), u"0") << name;
  }
  // The loop left the weight unit at 0, so a 2 that went into the wrong member would show there.
  CRegistrySetting::g_SetDistanceUnit(2);
  EXPECT_EQ(GetUnitSettings()->weightUnit, 0) << "each setter writes its own unit";
  EXPECT_EQ(GetUnitSettings()->distanceUnit, 2);
}

TEST_F(CRegistrySettingTest, ApiKeyIsStoredProtected) {
  const char16_t* key = u"AIzaSyD-secret-key-42";
  CRegistrySetting::g_SetGoogleApiKey(utWString_C(key));
  EXPECT_EQ(Str(CRegistrySetting::g_GetGoogleApiKey()), key);
  WithKey([&](CRegistry& reg) {
    CRegEntry& entry = reg[u"Google_API_KEY"];
    ASSERT_TRUE(entry.IsPresent());
    std::vector<uint8_t> bytes(static_cast<size_t>(entry.GetByteCount()));
    entry.GetBinary(bytes.data(), static_cast<int>(bytes.size()));
    const std::string raw(bytes.begin(), bytes.end());
    EXPECT_EQ(raw.find("secret"), std::string::npos) << "no clear text in the store";
    // In UTF-16 a zero byte lies between these letters, so the byte search above would miss them;
    // the value is searched as text too.
    EXPECT_EQ(std::u16string(entry.GetText()).find(u"secret"), std::u16string::npos);
  });
  // A value in the clear written by hand is not taken as a protected key.
  SetText(u"Google_API_KEY", u"plain");
  EXPECT_TRUE(CRegistrySetting::g_GetGoogleApiKey().IsEmpty());
  CRegistrySetting::g_SetGoogleApiKey(utWString_C());
  EXPECT_EQ(StoredText(u"Google_API_KEY"), u"") << "an empty key removes the value";
}

// The bias is in minutes and positive west of Greenwich: Pacific time is 8 hours behind, 8 * 60 =
// 480, and a daylight flag of 1 takes off 60, which leaves 420. Central Europe goes from -60 to
// -120 the same way. A zone without daylight time ignores the flag, and a name that is not found
// gives 0.
TEST_F(CRegistrySettingTest, DisplayBiasFromZoneName) {
  struct Case {
    const char* name;
    const char16_t* zone;
    const char16_t* daylight;
    int32_t bias;
  };
  const Case cases[] = {
      {"pacific", u"Pacific Standard Time", u"0", 480},
      {"pacific with daylight", u"Pacific Standard Time", u"1", 420},
      {"daylight flag 2 adds nothing", u"Pacific Standard Time", u"2", 480},
      {"no daylight time in China", u"China Standard Time", u"1", -480},
      {"half hours", u"India Standard Time", u"0", -330},
      {"central europe with daylight", u"W. Europe Standard Time", u"1", -120},
      {"unknown zone", u"Nowhere Standard Time", u"1", 0},
      {"names match exactly", u"pacific standard time", u"0", 0},
  };
  // Each case writes both values, so nothing carries over from the case before.
  for (const Case& c : cases) {
    SetText(u"PresetDispTimeZone", c.zone);
    SetText(u"DaylightSaving", c.daylight);
    EXPECT_EQ(CRegistrySetting::g_GetDispTimeZoneBias(), c.bias) << c.name;
  }
}

TEST_F(CRegistrySettingTest, EmptyZoneIsTheComputersZone) {
  // Gives the test a zone of its own. The expected name comes from CurrentTimeZoneName and is not
  // spelled out, so the check is that both agree.
  testsupport::ScopedEnv tz("TZ", std::string("America/New_York"));
  EXPECT_EQ(Str(CRegistrySetting::g_GetPresetDispTimeZone()), Str(CurrentTimeZoneName()));
  SetText(u"PresetDispTimeZone", u"Tokyo Standard Time");
  EXPECT_EQ(Str(CRegistrySetting::g_GetPresetDispTimeZone()), u"Tokyo Standard Time");
}

}  // namespace
