#include "DesktopLanguage.h"
#include "ProgramStart.h"
#include "SavedWindowPlace.h"
#include "WayfarnStrings.h"

#include <QMainWindow>

int main(int argc, char* argv[]) {
  platform::ProgramStart start(argc, argv, QStringLiteral("Wayfarn"));
  InstallWayfarnStrings();
  ApplyWayfarnDisplayLanguage(DesktopLanguage());
  SavedWindowPlace::SetProfileSection(
      u"Software\\Kestav Applications\\Wayfarn\\CMireloApp-resizable-dialog-positions: 6.3");

  QMainWindow frame;
  frame.setWindowTitle(QStringLiteral("Wayfarn"));
  frame.resize(1024, 720);
  frame.show();
  return start.app().exec();
}
