#pragma once

#include <cstdint>

// The texts of the shared logger dialogs. Each program shows them under numbers of its own string
// table (LoggerTextNumbers.h); LoggerDialogEnglish gives the English text.
enum class LoggerDialogText : int32_t {
  kOk,
  kCancel,
  kConnecting,
  kConfigureGps,
  kClearLog,
  kClearAllData,
  kMemoryUsed,  // "%d %s Memory Used": the percent and "%"
  kKg,
  kLbs,
  kLogEvery,
  kSeconds,
  kGeneral,
  kResetDevice,
  kBadDeviceName,  // "%d": the longest name
  kMemoryFull,
  kSmartLog,
  kCycling,
  kRunning,
  kHiking,
  kMotorCycling,
  kRowing,
  kSkiing,
  kMultiSport,
  kCarRacing,
  kOtherSport,
};

const char16_t* LoggerDialogEnglish(LoggerDialogText text);
