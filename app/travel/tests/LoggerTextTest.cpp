/*
 * Checks the logger's texts by number, placeholders included, and that a number without a text
 * gives null. The memory prompt is also filled once through FormatLangString.
 */
#include "LoggerText.h"

#include <gtest/gtest.h>

#include <string>

#include "utUtf8Text.h"

namespace {

std::string Str(const utWString_C& text) {
  return utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength())));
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
  // 85 fills %d and the percent sign fills %s, so "%d%s used" becomes "85% used"; the sign arrives
  // as an argument and is not read as the start of a placeholder.
  EXPECT_EQ(Str(FormatLangString(LoggerString(IDS_LOGGER_NEARLY_FULL), {85, u"%"})),
            "The data logger is almost full (85% used) , do you want to clear log?");
}

}  // namespace
