#pragma once

#include <cstdint>

#include "utLangString.h"

// Numbers of Carvello's string table: the messages of the workspace and logger result codes.
enum CarvelloStringId : uint32_t {
  IDS_CONNECT_MOBILE_FAILED = 106,
  IDS_NO_DEVICE_DATA = 107,
  IDS_CREATE_FOLDER_FAILED = 108,
  IDS_NOT_A_FOLDER = 109,
  IDS_OPEN_PROJECT_FAILED = 110,
  IDS_PROJECT_MISSING = 111,
  IDS_DELETE_PROJECT_FAILED = 112,
  IDS_RENAME_PROJECT_FAILED = 113,
  IDS_RENAME_FOLDER_FAILED = 114,
  IDS_TEMPLATE_MISSING = 115,
  IDS_TEMPLATE_EXISTS = 116,
  IDS_DELETE_TEMPLATE_FAILED = 117,
  IDS_CREATE_MAP_FAILED = 118,
  IDS_DELETE_MAP_FAILED = 119,
  IDS_DELETE_FILE_FAILED = 120,
  IDS_PROJECT_EXISTS = 121,
  IDS_NAME_TAKEN = 122,
  IDS_CREATE_FILE_FAILED = 123,
  IDS_NO_ACTIVE_PROJECT = 124,
  IDS_SAVE_PROJECT_FAILED = 125,
  IDS_COPY_FILE_FAILED = 126,
  IDS_MOVE_FILE_FAILED = 127,
  IDS_ICON_EXISTS = 129,
  IDS_RAPI_MISSING = 130,
  IDS_WRITE_DATA_FAILED = 162,
};

// Makes Carvello's table the program's string table (LoadLangString, utLangString.h), with the
// numbers of the logger's messages in it (LoggerTextNumbers.h).
void InstallCarvelloStrings();
