#include "dokka/DokkaSettings.h"

#include "dokka/tests/DokkaFixture.h"

namespace {

class DokkaSettingsTest : public DokkaFixture {};

TEST_F(DokkaSettingsTest, NothingStoredReadsAsZero) {
  EXPECT_EQ(GetDefaultProgramForPlug(), 0);
  EXPECT_FALSE(GetStopMonitorPorts());
  EXPECT_EQ(GetDisplayLanguage(), 0);
  EXPECT_TRUE(GetRacingProgramPath().IsEmpty());
  EXPECT_EQ(storedUserValue(u"DefaultProgramForPlug").first, platform::kRegNone) << "reading stores nothing";
}

TEST_F(DokkaSettingsTest, WritesStoreDecimalTexts) {
  SetDefaultProgramForPlug(2);
  EXPECT_EQ(storedUserValue(u"DefaultProgramForPlug"),
            std::make_pair(platform::kRegSz, std::u16string(u"2")));
  EXPECT_EQ(GetDefaultProgramForPlug(), 2);
  SetStopMonitorPorts(true);
  EXPECT_EQ(storedUserValue(u"StopMonitorPorts"), std::make_pair(platform::kRegSz, std::u16string(u"1")));
  EXPECT_TRUE(GetStopMonitorPorts());
  SetStopMonitorPorts(false);
  EXPECT_EQ(storedUserValue(u"StopMonitorPorts"), std::make_pair(platform::kRegSz, std::u16string(u"0")));
  EXPECT_FALSE(GetStopMonitorPorts());
}

TEST_F(DokkaSettingsTest, StoredFormsReadAsNumbers) {
  struct Case {
    const char* name;
    std::function<void()> store;
    int32_t program;
  };
  const Case cases[] = {
      {"text", [] { setUserValue(u"DefaultProgramForPlug", u"3"); }, 3},
      {"32-bit number", [] { setUserDWord(u"DefaultProgramForPlug", 2); }, 2},
      {"text with a tail", [] { setUserValue(u"DefaultProgramForPlug", u"1 (Wayfarn)"); }, 1},
      {"text that is no number", [] { setUserValue(u"DefaultProgramForPlug", u"Velorit"); }, 0},
      {"out of range", [] { setUserValue(u"DefaultProgramForPlug", u"7"); }, 7},
      {"bytes taken as text",
       [] {
         CRegistry registry(CRegistry::kCreate);
         ASSERT_TRUE(
             registry.Open(kOptionsSettingKey, platform::RegKey::currentUser(), platform::kKeyAllAccess));
         const std::vector<uint8_t> bytes = platform::regTextData(u"2");
         registry[u"DefaultProgramForPlug"].SetBinary(bytes.data(), static_cast<int>(bytes.size()));
       },
       2},
      {"string list",
       [] {
         CRegistry registry(CRegistry::kCreate);
         ASSERT_TRUE(
             registry.Open(kOptionsSettingKey, platform::RegKey::currentUser(), platform::kKeyAllAccess));
         registry[u"DefaultProgramForPlug"].SetMultiString(u"2\0", 3);
       },
       0},
  };
  for (const Case& c : cases) {
    c.store();
    EXPECT_EQ(GetDefaultProgramForPlug(), c.program) << c.name;
  }
  setUserDWord(u"DefaultProgramForPlug", 2);
  SetDefaultProgramForPlug(GetDefaultProgramForPlug());
  EXPECT_EQ(storedUserValue(u"DefaultProgramForPlug"), std::make_pair(platform::kRegSz, std::u16string(u"2")))
      << "a number value is written back as text";
}

TEST_F(DokkaSettingsTest, StopFlagAndLanguage) {
  setUserValue(u"StopMonitorPorts", u"-5");
  EXPECT_TRUE(GetStopMonitorPorts()) << "any number but 0 stops the watch";
  setUserValue(u"DisplayLanguage", u"1028");
  EXPECT_EQ(GetDisplayLanguage(), 1028);
  setUserDWord(u"DisplayLanguage", 0x10409);
  EXPECT_EQ(GetDisplayLanguage(), 0x0409) << "only the low 16 bits";
}

TEST_F(DokkaSettingsTest, RacingProgramPathComesFromTheMachineStore) {
  setRacingProgramPath(u"/opt/Kestav Racing/Sprinta");
  EXPECT_EQ(std::u16string(GetRacingProgramPath().GetStr()), u"/opt/Kestav Racing/Sprinta");
  setRacingProgramPath(u"");
  EXPECT_TRUE(GetRacingProgramPath().IsEmpty());
}

}  // namespace
