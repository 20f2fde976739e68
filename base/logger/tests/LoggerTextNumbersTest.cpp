#include "LoggerTextNumbers.h"

#include <gtest/gtest.h>

#include <string>

#include "LoggerProgress.h"
#include "LoggerResult.h"
#include "utLangString.h"
#include "utUtf8Text.h"

namespace {

std::string Str(const utWString_C& text) {
  return utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength())));
}

constexpr utLangStringRow_S kRows[] = {
    {500, u"Port %d wird gesucht", u"掃描第%d個埠"},
    {501, nullptr, u"讀取軌跡"},
    {600, u"Keine Verbindung", nullptr},
    {700, u"Schlau", nullptr},
};
constexpr LoggerTextNumber_S kStages[] = {
    {LoggerStage::kScanPort, 500}, {LoggerStage::kReadLog, 501}, {LoggerStage::kClearLog, 999}};
constexpr LoggerTextNumber_S kResults[] = {{LoggerResult::kNoConnection, 600}};
constexpr LoggerTextNumber_S kDialogTexts[] = {{LoggerDialogText::kSmartLog, 700}};
constexpr LoggerTextNumbers_S kNumbers{kStages, kResults, kDialogTexts};

class LoggerTextNumbersTest : public ::testing::Test {
 protected:
  LoggerTextNumbersTest() {
    SetProgramStringTable(&m_table);
    SetLoggerTextNumbers(&kNumbers);
  }
  ~LoggerTextNumbersTest() override {
    SetLoggerTextNumbers(nullptr);
    SetProgramStringTable(nullptr);
    SetLangStringLanguage(kLangEnglishUs);
  }

  utLangStringTable_C m_table{kRows};
};

TEST_F(LoggerTextNumbersTest, TextsComeFromTheProgramsTableElseTheLoggersEnglish) {
  struct Case {
    const char* name;
    uint16_t language;
    int stage;
    const char* expected;
  };
  const Case cases[] = {
      {"numbered stage", kLangEnglishUs, LoggerStage::kScanPort, "Port %d wird gesucht"},
      {"numbered stage in Chinese", kLangChineseTaiwan, LoggerStage::kScanPort, "掃描第%d個埠"},
      {"a number with only a Chinese text", kLangEnglishUs, LoggerStage::kReadLog, "Read log ... "},
      {"its Chinese text", kLangChineseTaiwan, LoggerStage::kReadLog, "讀取軌跡"},
      {"a number the table lacks", kLangEnglishUs, LoggerStage::kClearLog, "Clear log ... "},
      {"a stage without a number", kLangEnglishUs, LoggerStage::kInitialize, "Initialize data logger ..."},
      {"the stage that brings its text", kLangEnglishUs, LoggerStage::kText, ""},
      {"no such stage", kLangEnglishUs, 99, ""},
  };
  for (const Case& c : cases) {
    SetLangStringLanguage(c.language);
    EXPECT_EQ(Str(LoggerStageString(c.stage)), c.expected) << c.name;
  }
  EXPECT_EQ(Str(LoggerResultString(LoggerResult::kNoConnection)), "Keine Verbindung");
  EXPECT_EQ(Str(LoggerResultString(LoggerResult::kNoData)), "No data in device.");
  EXPECT_EQ(Str(LoggerResultString(LoggerResult::kCancelled)), "");
  EXPECT_EQ(Str(LoggerDialogString(LoggerDialogText::kSmartLog)), "Schlau");
  EXPECT_EQ(Str(LoggerDialogString(LoggerDialogText::kOk)), "OK");
}

TEST_F(LoggerTextNumbersTest, WithoutNumbersTheEnglishTextsStand) {
  SetLoggerTextNumbers(nullptr);
  EXPECT_EQ(Str(LoggerStageString(LoggerStage::kScanPort)), "Scan %dth comport ... ");
  EXPECT_EQ(Str(LoggerResultString(LoggerResult::kNoConnection)), "Failed to connect GPS module!");
  EXPECT_EQ(Str(LoggerDialogString(LoggerDialogText::kSmartLog)), "Smart Log");
  EXPECT_EQ(Str(LoggerDialogString(LoggerDialogText::kOtherSport)), "Other");
}

}  // namespace
