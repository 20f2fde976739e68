#pragma once

#include <cstdint>

#include "utLangString.h"

// Numbers of Velorit's string table.
enum VeloritStringId : uint32_t {
  IDS_OK = 90,
  IDS_CANCEL = 91,
  IDS_CLEAR_LOG = 113,
  IDS_CONNECTING = 119,
  IDS_CONFIGURE_GPS = 174,
  IDS_CLEAR_ALL_DATA = 180,
  IDS_CYCLING = 260,
  IDS_MEMORY_USED = 261,
  IDS_RUNNING = 262,
  IDS_HIKING = 263,
  IDS_MOTOR_CYCLING = 264,
  IDS_ROWING = 265,
  IDS_SKIING = 266,
  IDS_MULTISPORT = 268,
  IDS_OTHER_SPORT = 269,
  IDS_KG = 306,
  IDS_GENERAL = 357,
  IDS_LOG_EVERY = 367,
  IDS_SECONDS = 369,
  IDS_RESET_DEVICE = 372,
  IDS_BAD_DEVICE_NAME = 373,
  IDS_CLEARING_LOG = 398,
  IDS_STORAGE_EMPTY = 406,
  IDS_SMART_LOG = 432,
  IDS_MEMORY_FULL = 624,
  IDS_LBS = 625,
  IDS_CAR_RACING = 626,
};

// Makes Velorit's table the program's string table (LoadLangString, utLangString.h), with the
// numbers of the logger's texts in it (LoggerTextNumbers.h).
void InstallVeloritStrings();
// Chooses the language of the texts at start: the "DisplayLanguage" setting when it is not 0, else
// the desktop's language, with 0 written so that the value exists.
void ApplyVeloritDisplayLanguage(uint16_t desktopLanguage);
