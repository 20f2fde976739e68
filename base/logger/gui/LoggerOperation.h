#pragma once

#include <cstdint>
#include <functional>

#include "LoggerProgress.h"

class CParamLoggerSession;
class QWidget;

// The logger link settings of the program.
struct LoggerLinkSettings {
  // Link subtype of every parameter logger session of the program (the log is read in batches).
  static constexpr int32_t kSubtype = 5;

  bool autoScan = true;
  int32_t comPort = 2;

  static LoggerLinkSettings Read();
  void Write() const;
};

// Runs work on a worker thread behind a progress window with the title (also its first line), Cancel
// and the range 0..100; the work gets the dialogs' progress callback with the window as its user
// data. The window is gone when this returns; a failure has then been shown (ShowDeviceError).
// Returns the work's result.
int32_t RunLoggerProgress(QWidget* parent, const char16_t* title,
                          const std::function<int32_t(LoggerProgressCallback, void*)>& work);

// Runs one operation of a logger dialog: RunLoggerProgress titled "Connecting to GPS module..."
// around a parameter logger session made from the link settings (the stored ones by default).
// Returns the operation's result.
int32_t RunLoggerOperation(QWidget* parent, const LoggerLinkSettings& link,
                           const std::function<int32_t(CParamLoggerSession&)>& operation);
int32_t RunLoggerOperation(QWidget* parent, const std::function<int32_t(CParamLoggerSession&)>& operation);

// Shows the message of a logger result in an error box when it has one; returns the code. From a
// worker thread the box is shown by the GUI thread, which must be handling its events meanwhile.
int32_t ShowDeviceError(QWidget* parent, int32_t code);
