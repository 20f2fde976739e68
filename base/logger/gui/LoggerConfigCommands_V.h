#pragma once

#include <cstdint>

#include "cmdMgr.h"

struct GPSConfigParams_S;
class LoggerDeviceInfo;

// The logger commands that the device settings dialogs run, given by the program that shows them.
// Each answers its outcome, whose status is 1 when the command ran and the logger took it, and
// has shown its failure itself.
class LoggerConfigCommands_V {
 public:
  virtual ~LoggerConfigCommands_V() = default;

  // Stores the connection settings and writes the settings of the record.
  virtual cmdResult_S* ConfigDevice(const GPSConfigParams_S& params) = 0;
  // Stores the connection settings and reads the logger's state into info.
  virtual cmdResult_S* Reconnect(bool autoScan, int32_t comPort, LoggerDeviceInfo& info) = 0;
  // Erases the logger's log memory.
  virtual cmdResult_S* ClearDeviceLog() = 0;
  // Erases every record of the logger on the fixed port.
  virtual cmdResult_S* ResetDevice(int32_t comPort) = 0;
};
