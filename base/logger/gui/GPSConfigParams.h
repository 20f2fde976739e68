#pragma once

#include <cstdint>

#include "LogCriteriaList.h"
#include "LoggerSchedules.h"
#include "utAString.h"

// What the device settings dialogs ask the logger configure command to write.
struct GPSConfigParams_S {
  bool autoScan = true;
  int32_t comPort = 0;
  // Entry of the activity list.
  int32_t activity = 0;
  // 0 overwrite the oldest records, 1 stop logging.
  int32_t memoryFull = 0;
  // One entry per activity list entry.
  LogCriteriaList criteria;
  bool setDeviceName = false;
  utAString_C deviceName;
  bool speedBand = false;
  int32_t lowSpeed = 0;
  int32_t highSpeed = 0;
  // -1 when the box is disabled, else 1 checked and 0 not.
  int32_t fiveHzLog = -1;
  int32_t vibrationDetector = -1;
  int32_t buzzer = -1;
  LoggerSchedules schedules;
  bool fiveHzSwitch = false;
  bool alarm = false;
  int32_t alarmSpeed = 100;
  int32_t alarmDuration = 1;
};
