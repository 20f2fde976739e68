#pragma once

#include <cstdint>

#include "utLangString.h"

// Numbers of Wayfarn's string table.
enum WayfarnStringId : uint32_t {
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

// Makes Wayfarn's table the program's string table (LoadLangString, utLangString.h), with the
// numbers of the logger's texts in it (LoggerTextNumbers.h).
void InstallWayfarnStrings();
// Chooses the language of the texts at start: the "DisplayLanguage" setting when it is not 0, else
// the desktop's language, which is then stored in the setting.
void ApplyWayfarnDisplayLanguage(uint16_t desktopLanguage);
