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
  // Project and photo commands.
  IDS_KMZ_GENERATING = 116,
  IDS_PHOTO_SHIFTING = 117,
  IDS_PHOTO_GEOTAGGING = 118,
  IDS_PHOTO_ADDING = 138,
  IDS_TRACK_EXPORT_FAILED = 256,
  IDS_CANCEL = 61196,
  // Logger commands.
  IDS_GPS_CONNECTING = 125,
  IDS_GPS_CLEAR_QUESTION = 139,
  IDS_GPS_CLEARING = 141,
  IDS_GPS_CONNECT_FIRST = 168,
  IDS_GPS_SELECT_TRACKS = 254,
  IDS_GPS_LOG_EMPTY = 269,
  IDS_DONT_SHOW_AGAIN = 328,
  // Log browser and log choice.
  IDS_RECORD_NAME = 499,
  IDS_CHOOSE_RACING_TYPE = 500,
  IDS_CIRCUIT_RACING = 501,
  IDS_DRAG_RACING = 502,
  IDS_RALLY_RACING = 503,
  IDS_CHOOSE_BIN_FILE = 505,
  IDS_OK = 61195,
  IDS_RAW_FILE_FAILED = 440,
};

// Makes Wayfarn's table the program's string table (LoadLangString, utLangString.h), with the
// numbers of the logger's texts in it (LoggerTextNumbers.h).
void InstallWayfarnStrings();
// Chooses the language of the texts at start: the "DisplayLanguage" setting when it is not 0, else
// the desktop's language, which is then stored in the setting.
void ApplyWayfarnDisplayLanguage(uint16_t desktopLanguage);
