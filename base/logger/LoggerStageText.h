#pragma once

#include <cstdarg>
#include <cstdint>
#include <initializer_list>

#include "utWString.h"

// The English text that the logger dialogs show for a progress stage of LoggerProgress.h; null for
// stage 110, which shows the text it comes with, and for a number outside 101..114.
const char16_t* LoggerStageText(int stage);

// One argument of FormatLoggerText: a number for a %d, or a text for a %s or %S (UTF-16, or 8-bit
// widened byte by byte; a null text is empty).
struct LoggerTextArg {
  LoggerTextArg(int32_t value) : number(value) {}
  LoggerTextArg(const char16_t* value) : isText(true), wide(value) {}
  LoggerTextArg(const char* value) : isText(true), narrow(value) {}

  bool isText = false;
  int32_t number = 0;
  const char16_t* wide = nullptr;
  const char* narrow = nullptr;
};

// Fills the format's %d, %s and %S with the arguments in order and turns %% into %. The format may
// be a translation that nobody checked: a conversion without a matching argument, or of another
// kind than the argument, is copied as it stands and uses nothing up, so no format can read past
// the arguments.
utWString_C FormatLoggerText(const char16_t* format, std::initializer_list<LoggerTextArg> args);

// Fills the text of a stage other than 110 with the integer arguments that the stage comes with
// (one for 102..105, two for 112, none for the others); nothing else is read from the list.
utWString_C FormatLoggerStage(const char16_t* text, int stage, va_list args);
