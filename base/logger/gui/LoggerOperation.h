#pragma once

#include <atomic>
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

// The progress of a logger operation on its worker: the dialogs' callback, its user data (the
// progress window's runner) and the flag that Cancel, Escape and the close box set, for the
// session to end its waits with.
struct LoggerWorkProgress {
  LoggerProgressCallback callback;
  void* userData;
  const std::atomic<bool>* cancel;
};

// Runs work on a worker thread behind a progress window with the title (also its first line), Cancel
// and the range 0..100. The window is gone when this returns; a failure has then been shown
// (ShowDeviceError) on the interface thread, after the worker ended. Returns the work's result.
int32_t RunLoggerProgress(QWidget* parent, const char16_t* title,
                          const std::function<int32_t(const LoggerWorkProgress&)>& work);

// Runs one operation of a logger dialog: RunLoggerProgress titled "Connecting to GPS module..."
// around a parameter logger session made from the link settings (the stored ones by default).
// Returns the operation's result.
int32_t RunLoggerOperation(QWidget* parent, const LoggerLinkSettings& link,
                           const std::function<int32_t(CParamLoggerSession&)>& operation);
int32_t RunLoggerOperation(QWidget* parent, const std::function<int32_t(CParamLoggerSession&)>& operation);

// Shows the message of a logger result when it has one, in an error box or, for the program's
// warning results, a warning box (LoggerTextNumbers.h); returns the code.
// Interface thread only: a worker hands its result over and the interface thread shows it once the
// worker ended.
int32_t ShowDeviceError(QWidget* parent, int32_t code);
