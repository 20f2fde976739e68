#pragma once

#include <cstdint>
#include <span>

#include "utWString.h"

// One string number of a logger text: the progress stage (LoggerProgress.h) or the result code
// (LoggerResult.h) the text belongs to.
struct LoggerTextNumber_S {
  int32_t key;
  uint32_t id;
};

// The numbers under which a program's string table (utLangString.h) holds the logger's texts, set
// at start. The logger's own English texts stand for a number that the table has no text for.
struct LoggerTextNumbers_S {
  std::span<const LoggerTextNumber_S> stages;
  std::span<const LoggerTextNumber_S> results;
};
void SetLoggerTextNumbers(const LoggerTextNumbers_S* numbers);

// The text of a progress stage in the display language, else LoggerStageText; empty for stage 110
// and for a number outside 101..114.
utWString_C LoggerStageString(int stage);
// The message of a result code in the display language, else LoggerResultMessage; empty for a code
// without message.
utWString_C LoggerResultString(int32_t code);
