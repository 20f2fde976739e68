/*
 * Runs the desktop program from command line to exit code. Page schemes are registered first, then
 * the start object brings up the Qt application and the switches are checked. Only after that are
 * strings, language and folders prepared for the main object, whose start-up runs inside the event
 * loop.
 */
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "wayfarn/ui/shell/CTorvaneApp.h"
#include "DesktopLanguage.h"
#include "PageSchemes.h"
#include "wayfarn/ui/shell/ProgramHooks.h"
#include "ProgramStart.h"
#include "wayfarn/TravelStartup.h"
#include "UserDataFolder.h"
#include "wayfarn/WayfarnStrings.h"
#include "utProgramFolder.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  platform::ProgramStart start(argc, argv, QStringLiteral("Wayfarn"),
                               {QString::fromLatin1(kWayfarnArgumentUsage), QString::fromLatin1(kWayfarnArgumentLines)});
  std::vector<std::u16string> arguments;
  for (const QString& argument : QCoreApplication::arguments()) arguments.push_back(argument.toStdU16String());
  const std::u16string unknown = UnknownWayfarnSwitch(arguments);
  if (!unknown.empty()) {
    std::fprintf(stderr, "Wayfarn: unknown switch \"%s\"; \"Wayfarn --help\" lists the ones it takes.\n",
                 QString::fromStdU16String(unknown).toLocal8Bit().constData());
    // Code 2 stands for a bad command line, apart from the 1 of a failed InitInstance.
    return 2;
  }
  InstallWayfarnStrings();
  ApplyWayfarnDisplayLanguage(LanguageIdOfLocale(QLocale::system()));

  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  CTorvaneApp::Folders_S folders{utWString_C(utGetProgramFolder()), UserDataFolder(u"Wayfarn"),
                                 utWString_C(reinterpret_cast<const char16_t*>(documents.utf16()))};
  CTorvaneApp app(QCoreApplication::arguments(), folders);
  InstallProgramHooks(app);
  // Started from the event loop, so a quit request during a start-up dialog ends the program.
  QTimer::singleShot(0, &app, [&app] {
    if (!app.InitInstance()) QCoreApplication::exit(1);
  });
  // A failed InitInstance makes exec return 1, and ExitInstance gets that code as it gets a normal
  // one.
  const int code = start.app().exec();
  return app.ExitInstance(code);
}
