#pragma once

#include <cstdint>
#include <span>

#include "LoggerDialogText.h"
#include "utWString.h"

// One string number of a logger text: the progress stage (LoggerProgress.h), the result code
// (LoggerResult.h) or the dialog text (LoggerDialogText.h) the text belongs to.
struct LoggerTextNumber_S {
  constexpr LoggerTextNumber_S(int32_t key, uint32_t id) : key(key), id(id) {}
  constexpr LoggerTextNumber_S(LoggerDialogText text, uint32_t id)
      : key(static_cast<int32_t>(text)), id(id) {}

  int32_t key;
  uint32_t id;
};

// The numbers under which a program's string table (utLangString.h) holds the logger's texts, set
// at start. The logger's own English texts stand for a number that the table has no text for.
struct LoggerTextNumbers_S {
  std::span<const LoggerTextNumber_S> stages;
  std::span<const LoggerTextNumber_S> results;
  std::span<const LoggerTextNumber_S> dialogTexts;
  // The caption of the boxes that show a result's message (null: "Error"), and the results they
  // show with the warning icon instead of the error icon.
  const char16_t* resultCaption = nullptr;
  std::span<const int32_t> warningResults = {};
};
void SetLoggerTextNumbers(const LoggerTextNumbers_S* numbers);

// The text of a progress stage in the display language, else LoggerStageText; empty for stage 110
// and for a number outside 101..114.
utWString_C LoggerStageString(int stage);
// The message of a result code in the display language, else LoggerResultMessage; empty for a code
// without message.
utWString_C LoggerResultString(int32_t code);
// A text of the shared logger dialogs in the display language, else its English text.
utWString_C LoggerDialogString(LoggerDialogText text);
// The caption of a result's message box.
const char16_t* LoggerResultCaption();
// Whether a result's message is shown as a warning rather than an error.
bool IsLoggerWarningResult(int32_t code);
