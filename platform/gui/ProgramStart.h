#pragma once

#include "QuitOnSignal.h"

#include <QApplication>
#include <QString>

#include <optional>
#include <thread>

namespace platform {

// What every program sets up before its first window: the answer to "--help" and "--version"
// (printed on standard output before any GUI starts, so no display is needed, and the process
// ends with 0), GL contexts shared as the pages' WebEngine views need, the application object
// named after the program with the suite's version,
// numbers always formatted with '.', SIGTERM, SIGINT and SIGHUP turned into a normal quit, and
// SIGXFSZ ignored, so that a file size limit is a write failure that is told.
// Qt WebEngine's sandbox refuses to run as root and takes the program down with it; root has
// nothing left for it to guard, so a program started as root turns it off and says so on stderr.
// The image format plugins, which the first picture of any kind loads (a few milliseconds), load
// on a thread of their own while the program builds its first window. Without a session bus no
// bus is started for the program (a D-Bus autolaunch child can hang a start). Lives for the whole
// of main().
class ProgramStart {
 public:
  // The program's own arguments, for the help: a usage line after the name and a description of
  // each, one line apiece; none for a program that takes none.
  struct Arguments {
    QString usage;
    QString lines;
  };

  ProgramStart(int& argc, char** argv, const QString& name, const Arguments& arguments = {});

  ProgramStart(const ProgramStart&) = delete;
  ProgramStart& operator=(const ProgramStart&) = delete;

  QApplication& app() { return app_; }

  // The suite's version, e.g. "1.0".
  static QString version();
  // The text a program prints for the first "--help" or "--version" among its arguments; none
  // when neither is there. Other arguments are left to the program.
  static std::optional<QString> infoSwitchAnswer(int argc, const char* const* argv, const QString& name,
                                                 const Arguments& arguments = {});
  // The variable that turns Qt WebEngine's sandbox off.
  static constexpr const char* kSandboxVariable = "QTWEBENGINE_DISABLE_SANDBOX";
  // The line a program started as root prints when it turns the sandbox off; none when it is not
  // root or the variable is already set (whatever its value: the user decided).
  static std::optional<QString> rootSandboxNote(bool root, const char* sandboxVariable, const QString& name);
  // The variable naming the session bus, and what it is set to when there is none: an address no
  // bus library connects to, so that nothing starts a bus of its own (D-Bus autolaunch).
  static constexpr const char* kSessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";
  static constexpr const char* kNoSessionBus = "disabled:";
  // True when neither the variable names a bus nor the user's runtime folder holds its socket
  // ("bus"), the two places a bus library looks before it autolaunches one.
  static bool sessionBusMissing(const char* address, const char* runtimeFolder);

 private:
  // Constructed first: what must happen before the application object exists.
  struct BeforeApplication {
    BeforeApplication(int argc, char** argv, const QString& name, const Arguments& arguments);
  };

  BeforeApplication beforeApplication_;
  QApplication app_;
  QuitOnSignal quitOnSignal_;
  std::jthread imageFormats_;
};

}  // namespace platform
