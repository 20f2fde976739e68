#pragma once

#include "QuitOnSignal.h"

#include <QApplication>
#include <QString>

#include <optional>

namespace platform {

// What every program sets up before its first window: the answer to "--help" and "--version"
// (printed on standard output before any GUI starts, so no display is needed, and the process
// ends with 0), GL contexts shared as the pages' WebEngine views need, the application object
// named after the program with the suite's version,
// numbers always formatted with '.', and SIGTERM, SIGINT and SIGHUP turned into a normal quit.
// Lives for the whole of main().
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

 private:
  // Constructed first: what must happen before the application object exists.
  struct BeforeApplication {
    BeforeApplication(int argc, char** argv, const QString& name, const Arguments& arguments);
  };

  BeforeApplication beforeApplication_;
  QApplication app_;
  QuitOnSignal quitOnSignal_;
};

}  // namespace platform
