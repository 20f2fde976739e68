#include "LoggerStageText.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "LoggerProgress.h"
#include "utUtf8Text.h"

namespace {

std::string Str(const utWString_C& text) {
  return utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength())));
}

// The stage text filled from the arguments as a progress callback receives them.
std::string Stage(const char16_t* text, int stage, ...) {
  va_list args;
  va_start(args, stage);
  const utWString_C line = FormatLoggerStage(text, stage, args);
  va_end(args);
  return Str(line);
}

TEST(LoggerStageTextTest, StagesHaveTheirTexts) {
  struct Case {
    int stage;
    const char* text;
  };
  const Case cases[] = {
      {LoggerStage::kFirmwareUpdate, "Please contact with your distributor for update firmware."},
      {LoggerStage::kEntry, "Retrieve Log data #%d entry ..."},
      {LoggerStage::kScanPort, "Scan %dth comport ... "},
      {LoggerStage::kConfigure, "Configure log ..."},
      {LoggerStage::kInitialize, "Initialize data logger ..."},
      {LoggerStage::kRecords, "Retrieve log data (%d bytes read / total: %d bytes) ..."},
      {LoggerStage::kUploadDestinations, "Upload destination file to device ..."},
  };
  for (const Case& c : cases) {
    ASSERT_NE(LoggerStageText(c.stage), nullptr) << c.stage;
    EXPECT_EQ(utToUtf8(LoggerStageText(c.stage)), c.text) << c.stage;
  }
  for (int stage : {LoggerStage::kText, 100, 115, 0, -1}) EXPECT_EQ(LoggerStageText(stage), nullptr) << stage;
}

TEST(LoggerStageTextTest, StagesTakeOnlyTheirOwnArguments) {
  struct Case {
    const char* name;
    const char16_t* text;
    int stage;
    const char* expected;
  };
  // Every call passes the numbers 3 and 9; a stage reads only those it comes with.
  const Case cases[] = {
      {"entry", LoggerStageText(LoggerStage::kEntry), LoggerStage::kEntry, "Retrieve Log data #3 entry ..."},
      {"records", LoggerStageText(LoggerStage::kRecords), LoggerStage::kRecords,
       "Retrieve log data (3 bytes read / total: 9 bytes) ..."},
      {"read log", LoggerStageText(LoggerStage::kReadLog), LoggerStage::kReadLog, "Read log ... "},
      {"translation asking for more", u"Port %d of %d, %s", LoggerStage::kScanPort, "Port 3 of %d, %s"},
      {"translation of a stage without numbers", u"Lesen %d%n", LoggerStage::kClearLog, "Lesen %d%n"},
      {"text stage reads nothing", u"%d %s", LoggerStage::kText, "%d %s"},
      {"no text", nullptr, LoggerStage::kRecords, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Stage(c.text, c.stage, 3, 9), c.expected) << c.name;
}

// The numbered English texts say 1st, 2nd, 3rd, 4th; a translation keeps its own form.
TEST(LoggerStageTextTest, NumberedStagesTakeTheEnglishSuffix) {
  struct Case {
    int stage;
    int number;
    const char* expected;
  };
  const Case cases[] = {
      {LoggerStage::kScanPort, 1, "Scan 1st comport ... "},
      {LoggerStage::kScanPort, 2, "Scan 2nd comport ... "},
      {LoggerStage::kScanPort, 3, "Scan 3rd comport ... "},
      {LoggerStage::kScanPort, 4, "Scan 4th comport ... "},
      {LoggerStage::kScanPort, 11, "Scan 11th comport ... "},
      {LoggerStage::kScanPort, 12, "Scan 12th comport ... "},
      {LoggerStage::kScanPort, 13, "Scan 13th comport ... "},
      {LoggerStage::kScanPort, 22, "Scan 22nd comport ... "},
      {LoggerStage::kScanPort, 0, "Scan 0th comport ... "},
      {LoggerStage::kCreatingLine, 2, "Creating 2nd line ... "},
      {LoggerStage::kSector, 101, "Retrieve log data from 101st sector ..."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Stage(LoggerStageText(c.stage), c.stage, c.number), c.expected) << c.stage << " " << c.number;
  EXPECT_EQ(Stage(u"Port %d suchen", LoggerStage::kScanPort, 2), "Port 2 suchen");
}

}  // namespace
