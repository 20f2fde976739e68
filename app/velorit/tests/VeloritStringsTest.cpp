/*
 * Tests which text a number yields under each display language, and how the stored DisplayLanguage
 * value picks that language. The string tables and the current language are process-wide state, so
 * the fixture installs Velorit's strings before each test and resets the logger numbers, the
 * program table and the language afterwards. The lookups then run through LoadLangString and the
 * logger's own text functions, with English as the fallback.
 */
#include "velorit/VeloritStrings.h"

#include <gtest/gtest.h>

#include <string>

#include "velorit/CRegistrySetting.h"
#include "CSettingKey.h"
#include "LoggerProgress.h"
#include "LoggerResult.h"
#include "LoggerTextNumbers.h"
#include "TempDir.h"

namespace {

std::u16string Str(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

class VeloritStringsTest : public testsupport::TempDirTest {
 protected:
  // The destructor undoes global state, including what a test body sets itself; without it a
  // Chinese language or a local table would leak into the next test.
  VeloritStringsTest() { InstallVeloritStrings(); }
  ~VeloritStringsTest() override {
    SetLoggerTextNumbers(nullptr);
    SetProgramStringTable(nullptr);
    SetLangStringLanguage(kLangEnglishUs);
  }

  static CSettingKey Options() {
    return CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser());
  }
};

TEST_F(VeloritStringsTest, VeloritsOwnTextsReadByNumber) {
  EXPECT_EQ(Str(LoadLangString(IDS_CLEARING_LOG)), u"Clearing GPS log...");
  EXPECT_EQ(Str(LoadLangString(IDS_STORAGE_EMPTY)), u"Device storage is empty now!");
  EXPECT_EQ(Str(LoadLangString(130)), u"Failed to write data into GPS module!");
  // The result code must reach the same text as number 130 above, which ties the enum value to
  // Velorit's numbering.
  EXPECT_EQ(Str(LoggerResultString(LoggerResult::kNoValidAnswer)), u"Failed to write data into GPS module!");
  SetLangStringLanguage(kLangChineseTaiwan);
  EXPECT_EQ(Str(LoadLangString(IDS_STORAGE_EMPTY)), u"Device storage is empty now!")
      << "English where the table has no Chinese text";
}

// The logger's texts are looked up under Velorit's numbers: a text there wins over the English one.
TEST_F(VeloritStringsTest, TheLoggerTextsGoByVeloritsNumbers) {
  // The English column is null, so under English these rows supply nothing and the logger's own
  // sentence has to appear, as the last check of this test expects for 180.
  const utLangStringRow_S rows[] = {
      {180, nullptr, u"確定要清除所有資料嗎？"}, {261, nullptr, u"已使用 %d %s 記憶體"},
      {110, nullptr, u"掃描第%d個COM埠"},        {129, nullptr, u"無法連接GPS模組！"},
      {373, nullptr, u"裝置名稱最多%d個字元"},
  };
  // The table is local to this body and installed by address, so the fixture's reset to null must
  // come before any later lookup.
  const utLangStringTable_C chinese(rows);
  SetProgramStringTable(&chinese);
  SetLangStringLanguage(kLangChineseTaiwan);
  EXPECT_EQ(Str(LoggerDialogString(LoggerDialogText::kClearAllData)), u"確定要清除所有資料嗎？");
  EXPECT_EQ(Str(FormatLangString(LoggerDialogString(LoggerDialogText::kMemoryUsed).GetStr(), {25, u"%"})),
            u"已使用 25 % 記憶體");
  EXPECT_EQ(Str(FormatLangString(LoggerDialogString(LoggerDialogText::kBadDeviceName).GetStr(), {32})),
            u"裝置名稱最多32個字元");
  EXPECT_EQ(Str(LoggerStageString(LoggerStage::kScanPort)), u"掃描第%d個COM埠");
  EXPECT_EQ(Str(LoggerResultString(LoggerResult::kNoConnection)), u"無法連接GPS模組！");
  EXPECT_EQ(Str(LoggerDialogString(LoggerDialogText::kCarRacing)), u"Car Racing") << "no text under 626";
  SetLangStringLanguage(kLangEnglishUs);
  EXPECT_EQ(Str(LoggerDialogString(LoggerDialogText::kClearAllData)),
            u"Are you sure you want to clear all data?");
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
  for (const Case& c : cases) {
    // The setting carries over from one case to the next, so the case with nothing stored has to
    // run first. Applying it writes "0", which the last two checks of the loop read back.
    if (c.stored) Options().SetText(u"DisplayLanguage", utWString_C(c.stored));
    ApplyVeloritDisplayLanguage(c.desktop);
    EXPECT_EQ(GetLangStringLanguage(), c.language) << c.name;
    EXPECT_TRUE(Options().Has(u"DisplayLanguage")) << c.name;
    EXPECT_EQ(Str(Options().GetText(u"DisplayLanguage")), c.stored ? c.stored : u"0") << c.name;
  }
}

}  // namespace
