#pragma once

#include <cstdint>

#include "utLangString.h"

// Numbers of Dokka's string table.
enum DokkaStringId : uint32_t {
  IDS_ABOUT_COMMAND = 101,
  IDS_ABOUT_DOKKA = 102,
  IDS_BUILD_DATE = 103,
  IDS_RUN_WAYFARN = 104,
  IDS_RUN_VELORIT = 105,
  IDS_SETTING = 106,
  IDS_EXIT = 107,
  IDS_RIGHTS_NOTICE = 108,
  IDS_SELECT_DEFAULT_PROGRAM = 109,
  IDS_CHOOSE_EVERY_TIME = 110,
  IDS_WAYFARN = 111,
  IDS_VELORIT = 112,
  IDS_STOP_MONITORING = 113,
  IDS_OK = 114,
  IDS_CANCEL = 115,
  IDS_SELECT_PROGRAM = 116,
  IDS_NO_THANKS = 117,
  IDS_SPRINTA = 118,
  IDS_RUN_SPRINTA = 119,
  IDS_PLUGGED_QUESTION = 120,
  IDS_VERSION = 121,
};

// Makes Dokka's table the program's string table (LoadLangString, utLangString.h).
void InstallDokkaStrings();
// Prefers the language of "DisplayLanguage" for the texts when that setting is not 0; with 0 the
// language chosen so far (at start the desktop's) stays.
void ApplyDisplayLanguage();
