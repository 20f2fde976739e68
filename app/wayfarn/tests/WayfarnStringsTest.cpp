#include "wayfarn/WayfarnStrings.h"

#include <gtest/gtest.h>

#include <string>

#include "wayfarn/CRegistrySetting.h"
#include "LoggerProgress.h"
#include "LoggerResult.h"
#include "LoggerTextNumbers.h"
#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

std::string Str(const utWString_C& text) {
  return utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength())));
}

class WayfarnStringsTest : public testsupport::TempDirTest {
 protected:
  WayfarnStringsTest() { InstallWayfarnStrings(); }
  ~WayfarnStringsTest() override {
    SetLoggerTextNumbers(nullptr);
    SetProgramStringTable(nullptr);
    SetLangStringLanguage(kLangEnglishUs);
  }
};

TEST_F(WayfarnStringsTest, TheMemoryPromptReadsAsItShould) {
  EXPECT_EQ(Str(LoadLangString(IDS_LOGGER_NEARLY_FULL_CAPTION)), "Device memory is nearly full...");
  // No stray quote after the question.
  EXPECT_EQ(Str(FormatLangString(LoadLangString(IDS_LOGGER_NEARLY_FULL).GetStr(), {85, u"%"})),
            "The data logger is almost full (85% used) , do you want to clear log?");
  EXPECT_EQ(Str(LoadLangString(1)), "");
}

// The area map's warning about an image that cannot be loaded reads numbers 2000 and 2001.
TEST_F(WayfarnStringsTest, TheImageWarningHasItsTexts) {
  EXPECT_EQ(Str(LoadLangString(2000)), "Can't open image - %s!");
  EXPECT_EQ(Str(LoadLangString(2001)), "Open Image Error");
}

// The logger's texts are looked up under Wayfarn's numbers: a Chinese text under the number of a stage
// shows in Chinese, the other stages keep the logger's English.
TEST_F(WayfarnStringsTest, TheLoggerTextsGoByWayfarnsNumbers) {
  const utLangStringRow_S rows[] = {{IDS_LOGGER_SCAN_PORT, nullptr, u"掃描第%d個COM埠"},
                                    {119, nullptr, u"無法連接GPS模組！"}};
  const utLangStringTable_C chinese(rows);
  SetProgramStringTable(&chinese);
  SetLangStringLanguage(kLangChineseTaiwan);
  EXPECT_EQ(Str(LoggerStageString(LoggerStage::kScanPort)), "掃描第%d個COM埠");
  EXPECT_EQ(Str(LoggerResultString(LoggerResult::kNoConnection)), "無法連接GPS模組！");
  EXPECT_EQ(Str(LoggerStageString(LoggerStage::kRecords)),
            "Retrieve log data (%d bytes read / total: %d bytes) ...");
  SetLangStringLanguage(kLangEnglishUs);
  EXPECT_EQ(Str(LoggerStageString(LoggerStage::kScanPort)), "Scan %dth comport ... ");
}

// A command without valid answer is told under string 120, an empty memory as a warning, every box
// under the program's caption.
TEST_F(WayfarnStringsTest, TheLoggerMessagesAreWayfarns) {
  EXPECT_EQ(Str(LoadLangString(120)), "Failed to write data into GPS module!");
  EXPECT_EQ(Str(LoggerResultString(LoggerResult::kNoValidAnswer)), "Failed to write data into GPS module!");
  EXPECT_EQ(std::u16string(LoggerResultCaption()), u"Wayfarn V1");
  EXPECT_TRUE(IsLoggerWarningResult(LoggerResult::kNoData));
  EXPECT_FALSE(IsLoggerWarningResult(LoggerResult::kNoValidAnswer));
  EXPECT_FALSE(IsLoggerWarningResult(LoggerResult::kNoConnection));
}

TEST_F(WayfarnStringsTest, ADisplayLanguageOfZeroTakesAndStoresTheDesktops) {
  ApplyWayfarnDisplayLanguage(kLangChineseTaiwan);
  EXPECT_EQ(GetLangStringLanguage(), kLangChineseTaiwan);
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), kLangChineseTaiwan);
  CRegistrySetting::g_SetDisplayLanguage(1031);
  ApplyWayfarnDisplayLanguage(kLangEnglishUs);
  EXPECT_EQ(GetLangStringLanguage(), 1031);
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 1031);
}

}  // namespace
