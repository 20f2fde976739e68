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

TEST(LoggerStageTextTest, FormatsFillOnlyWhatTheyAreGiven) {
  struct Case {
    const char* name;
    const char16_t* format;
    std::initializer_list<LoggerTextArg> args;
    const char* expected;
  };
  const Case cases[] = {
      {"port", u"Scan %dth comport ... ", {4}, "Scan 4th comport ... "},
      {"first port keeps th", u"Scan %dth comport ... ", {1}, "Scan 1th comport ... "},
      {"two numbers in order",
       u"(%d bytes read / total: %d bytes)",
       {8192, 65536},
       "(8192 bytes read / total: 65536 bytes)"},
      {"negative", u"%d", {-12}, "-12"},
      {"narrow text", u"%S", {"Firmware 1.2"}, "Firmware 1.2"},
      {"null narrow text", u"[%S]", {static_cast<const char*>(nullptr)}, "[]"},
      {"null wide text", u"[%s]", {static_cast<const char16_t*>(nullptr)}, "[]"},
      {"wide text", u"%d%s used", {85, u"%"}, "85% used"},
      {"percent sign", u"100%% done", {}, "100% done"},
      {"no format", nullptr, {1}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(FormatLoggerText(c.format, c.args)), c.expected) << c.name;
}

// Translations that would make printf read or write what it was not given.
TEST(LoggerStageTextTest, HostileFormatsAreCopiedAsWritten) {
  struct Case {
    const char* name;
    const char16_t* format;
    std::initializer_list<LoggerTextArg> args;
    const char* expected;
  };
  const Case cases[] = {
      {"text conversion with numbers", u"Scan %sth comport %s", {4, 5}, "Scan %sth comport %s"},
      {"number taken after a refused text", u"%s port %d", {4}, "%s port 4"},
      {"number conversion with a text", u"%d %d", {u"x", 3}, "%d %d"},
      {"write conversion", u"Read %n log %n", {7}, "Read %n log %n"},
      {"huge width", u"Entry %999999d", {7}, "Entry %999999d"},
      {"huge width then a number", u"%999999d of %d", {7}, "%999999d of 7"},
      {"lone percent at the end", u"50%", {3}, "50%"},
      {"lone percent before a blank", u"50 % done", {3}, "50 % done"},
      {"more conversions than arguments", u"%d/%d/%d %s %S", {1, 2}, "1/2/%d %s %S"},
      {"conversions without any argument", u"%d%s%S", {}, "%d%s%S"},
      {"other conversions", u"%p %x %f %c %ls %.2d", {7}, "%p %x %f %c %ls %.2d"},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(FormatLoggerText(c.format, c.args)), c.expected) << c.name;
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

}  // namespace
