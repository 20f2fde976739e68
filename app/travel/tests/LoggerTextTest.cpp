#include "LoggerText.h"

#include <gtest/gtest.h>

#include <string>

#include "utUtf8Text.h"

namespace {

std::string Str(const utWString_C& text) {
  return utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength())));
}

TEST(LoggerTextTest, FormatsFillOnlyWhatTheyAreGiven) {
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
      {"wide text", u"%d%s used", {85, u"%"}, "85% used"},
      {"percent sign", u"100%% done", {}, "100% done"},
      {"no argument for a number", u"Scan %dth %d", {4}, "Scan 4th %d"},
      {"text where a number is wanted", u"Scan %sth", {4}, "Scan %sth"},
      {"number where a text is wanted", u"%d %d", {u"x", 3}, "%d %d"},
      {"pointer and width conversions stay text", u"%p %n %x %5d %", {7}, "%p %n %x %5d %"},
      {"trailing percent", u"50%", {}, "50%"},
      {"no format", nullptr, {1}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Str(FormatLoggerText(c.format, c.args)), c.expected) << c.name;
}

TEST(LoggerTextTest, TheStageTextsAndTheMemoryPromptReadAsTheyShould) {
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
  for (const auto& c : cases) EXPECT_EQ(utToUtf8(LoggerString(c.id)), c.text) << c.id;
  EXPECT_EQ(LoggerString(1), nullptr);
  EXPECT_EQ(Str(FormatLoggerText(LoggerString(IDS_LOGGER_NEARLY_FULL), {85, u"%"})),
            "The data logger is almost full (85% used) , do you want to clear log?");
}

}  // namespace
