/*
 * Checks the program's texts by number, the filling of their placeholders and the choice of the
 * display language. The string table and the language are global, so the fixture installs the
 * table for each test and its destructor resets both.
 */
#include "VeloritStrings.h"

#include <gtest/gtest.h>

#include <string>

#include "CRegistrySetting.h"
#include "CSettingKey.h"
#include "TempDir.h"

namespace {

std::u16string Str(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

class VeloritStringsTest : public testsupport::TempDirTest {
 protected:
  VeloritStringsTest() { InstallVeloritStrings(); }
  ~VeloritStringsTest() override {
    SetProgramStringTable(nullptr);
    SetLangStringLanguage(kLangEnglishUs);
  }

  static CSettingKey Options() {
    return CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser());
  }
};

TEST_F(VeloritStringsTest, TheLoggerDialogsTextsReadByNumber) {
  struct Case {
    uint32_t id;
    const char16_t* text;
  };
  const Case cases[] = {
      {180, u"Are you sure you want to clear all data?"},
      {372, u"Reset device will also CLEAR all your log data in the device. Do you really want to do this?"},
      {174, u"Configure GPS module"},
      {306, u"kg"},
      {625, u"lbs"},
      {626, u"Car Racing"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(LoadLangString(c.id)), c.text) << c.id;
  // The arguments fill the placeholders in order, a number first and then a text.
  EXPECT_EQ(Str(FormatLangString(LoadLangString(IDS_MEMORY_USED).GetStr(), {25, u"%"})), u"25 % Memory Used");
  EXPECT_EQ(
      Str(FormatLangString(LoadLangString(IDS_BAD_DEVICE_NAME).GetStr(), {32})),
      u"Device name is invalid string(only English or Digit is valid for the name field) or more then 32 "
      u"characters. Please input the device name again.");
  SetLangStringLanguage(kLangChineseTaiwan);
  EXPECT_EQ(Str(LoadLangString(IDS_OK)), u"OK") << "English where the table has no Chinese text";
}

TEST_F(VeloritStringsTest, TheSettingChoosesTheLanguageAndZeroTakesTheDesktops) {
  struct Case {
    const char* name;
    const char16_t* stored;  // null: the value is missing
    uint16_t desktop;
    uint16_t language;
  };
  const Case cases[] = {
      {"nothing stored takes the desktop's", nullptr, kLangChineseTaiwan, kLangChineseTaiwan},
      {"0 takes the desktop's", u"0", kLangEnglishUs, kLangEnglishUs},
      {"a stored language wins", u"1028", kLangEnglishUs, kLangChineseTaiwan},
      {"a language without a table is kept", u"1031", kLangChineseTaiwan, 1031},
  };
  // The cases share one stored value and depend on their order: "nothing stored" has to run first,
  // because every case leaves DisplayLanguage behind.
  for (const Case& c : cases) {
    if (c.stored) Options().SetText(u"DisplayLanguage", utWString_C(c.stored));
    ApplyVeloritDisplayLanguage(c.desktop);
    EXPECT_EQ(GetLangStringLanguage(), c.language) << c.name;
    // A missing value is written as "0", not as the desktop's language, so a later start with
    // another desktop language follows that one. A stored value is left as it was, even 1031,
    // which has no table.
    EXPECT_TRUE(Options().Has(u"DisplayLanguage")) << c.name;
    EXPECT_EQ(Str(Options().GetText(u"DisplayLanguage")), c.stored ? c.stored : u"0") << c.name;
  }
}

}  // namespace
