/*
 * Checks the texts the program installs for logger results, project errors and import stages. The
 * fixture installs the tables before each test and clears them afterwards, and the tests compare
 * finished UTF-16 strings.
 */
#include "carvello/CarvelloStrings.h"

#include <gtest/gtest.h>

#include <string>

#include "LoggerProgress.h"
#include "LoggerResult.h"
#include "LoggerTextNumbers.h"
#include "carvello/ProjectError.h"

namespace {

std::u16string Str(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

class CarvelloStringsTest : public ::testing::Test {
 protected:
  CarvelloStringsTest() { InstallCarvelloStrings(); }
  ~CarvelloStringsTest() override {
    // The tables are shared by the whole process, so they are reset here to keep later tests from
    // seeing these texts.
    SetLoggerTextNumbers(nullptr);
    SetProgramStringTable(nullptr);
  }
};

TEST_F(CarvelloStringsTest, LoggerMessagesGoByCarvellosNumbers) {
  struct Case {
    int32_t code;
    const char16_t* text;
  };
  const Case cases[] = {
      {LoggerResult::kNoConnection, u"Failed to connect GPS module!"},
      {LoggerResult::kNoValidAnswer, u"Write data failed."},
      {LoggerResult::kNoData, u"No data in device."},
      {LoggerResult::kCancelled, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(LoggerResultString(c.code)), c.text) << c.code;
}

TEST_F(CarvelloStringsTest, AProjectNameIsNeverReadAsAFormat) {
  // The name must come out unchanged, "%s%n%d" included; formatting it again would look for
  // arguments that were not passed.
  EXPECT_EQ(Str(ProjectErrorText(utWString_C(u"%s%n%d"), 15)), u"Failed to open project - %s%n%d.");
  EXPECT_EQ(Str(ProjectErrorText(utWString_C(u"Alps"), 22)), u"Template project Alps exists.");
}

}  // namespace

namespace {

TEST_F(CarvelloStringsTest, TheImportCountsItsLinesAsLineOneNotAsOrdinals) {
  const utWString_C text = LoggerStageString(LoggerStage::kCreatingLine);
  EXPECT_EQ(Str(FormatLangString(text.GetStr(), {1})), u"Creating line 1 ...");
  EXPECT_EQ(Str(FormatLangString(text.GetStr(), {12})), u"Creating line 12 ...");
}

}  // namespace
