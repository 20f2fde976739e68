#pragma once

#include <cstdint>

#include "LoggerStageText.h"  // FormatLangString, which fills these texts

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

// The English text of a logger string; null for a number without one. The stage texts are those
// of LoggerStageText.
const char16_t* LoggerString(uint32_t id);
