#pragma once

#include <cstdint>
#include <initializer_list>

#include "utWString.h"

// String-table numbers of the logger texts.
enum LoggerStringId : uint32_t {
  IDS_LOGGER_FIRMWARE = 223,
  IDS_LOGGER_ENTRY = 224,
  IDS_LOGGER_SECTOR = 225,
  IDS_LOGGER_CREATING_LINE = 226,
  IDS_LOGGER_SCAN_PORT = 227,
  IDS_LOGGER_READ_LOG = 228,
  IDS_LOGGER_READ_STATUS = 229,
  IDS_LOGGER_CLEAR_LOG = 230,
  IDS_LOGGER_CONFIGURE = 231,
  IDS_LOGGER_RECORDS = 277,
  IDS_LOGGER_INITIALIZE = 284,
  IDS_LOGGER_HOT_START = 288,
  IDS_LOGGER_UPLOAD_DESTINATIONS = 310,
  IDS_LOGGER_NEARLY_FULL_CAPTION = 366,
  IDS_LOGGER_NEARLY_FULL = 367,
};

// The English text of a logger string; null for a number without one.
const char16_t* LoggerString(uint32_t id);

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
