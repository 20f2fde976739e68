/*
 * Checks the program's string table: fixed texts by id, the stage numbers against the logger's own
 * stage texts, and the choice between the stored display language and the one passed in. The table
 * and the language are shared by the whole process, so the fixture installs the table before each
 * test and resets both afterwards, lest one test's language leak into the next.
 */
#include "WayfarnStrings.h"

#include <gtest/gtest.h>

#include <string>

#include "CRegistrySetting.h"
#include "LoggerProgress.h"
#include "LoggerStageText.h"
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
    SetProgramStringTable(nullptr);
    SetLangStringLanguage(kLangEnglishUs);
  }
};

TEST_F(WayfarnStringsTest, TheStageTextsAndTheMemoryPromptReadAsTheyShould) {
  const struct {
    uint32_t id;
    const char* text;
  } cases[] = {
      {IDS_LOGGER_SCAN_PORT, "Scan %dth comport ... "},
      {IDS_LOGGER_RECORDS, "Retrieve log data (%d bytes read / total: %d bytes) ..."},
      {IDS_LOGGER_UPLOAD_DESTINATIONS, "Upload destination file to device ..."},
      {IDS_LOGGER_NEARLY_FULL_CAPTION, "Device memory is nearly full..."},
      // No stray quote after the question.
      {IDS_LOGGER_NEARLY_FULL, "The data logger is almost full (%d%s used) , do you want to clear log?"},
  };
  for (const auto& c : cases) EXPECT_EQ(Str(LoadLangString(c.id)), c.text) << c.id;
  // An id without a text gives an empty string.
  EXPECT_EQ(Str(LoadLangString(1)), "");
  // 85 fills %d and "%" fills %s, which together read 85%.
  EXPECT_EQ(Str(FormatLangString(LoadLangString(IDS_LOGGER_NEARLY_FULL).GetStr(), {85, u"%"})),
            "The data logger is almost full (85% used) , do you want to clear log?");
}

TEST_F(WayfarnStringsTest, EveryStageWithATextHasItsNumber) {
  for (int stage = LoggerStage::kFirmwareUpdate; stage <= LoggerStage::kUploadDestinations; ++stage) {
    const uint32_t id = WayfarnStageString(stage);
    // kText lies inside the range but has no string of its own, so its id is 0 and there is
    // nothing to compare.
    if (stage == LoggerStage::kText) {
      EXPECT_EQ(id, 0u);
      continue;
    }
    EXPECT_EQ(Str(LoadLangString(id)), utToUtf8(LoggerStageText(stage))) << stage;
  }
  EXPECT_EQ(WayfarnStageString(LoggerStage::kScanPort), 227u);
  EXPECT_EQ(WayfarnStageString(100), 0u);
}

TEST_F(WayfarnStringsTest, ADisplayLanguageOfZeroTakesAndStoresTheDesktops) {
  // No language has been set in this test yet, so the one passed in is taken and stored.
  ApplyWayfarnDisplayLanguage(kLangChineseTaiwan);
  EXPECT_EQ(GetLangStringLanguage(), kLangChineseTaiwan);
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), kLangChineseTaiwan);
  // A stored language beats the argument: 1031 stays in force and stays stored.
  CRegistrySetting::g_SetDisplayLanguage(1031);
  ApplyWayfarnDisplayLanguage(kLangEnglishUs);
  EXPECT_EQ(GetLangStringLanguage(), 1031);
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 1031);
}

}  // namespace
