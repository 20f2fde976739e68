#include "DesktopLanguage.h"
#include "PageSchemes.h"
#include "ProfilePage.h"
#include "ProgramStart.h"
#include "RegisterCmdTable.h"
#include "SavedWindowPlace.h"
#include "SpreadsheetHooksGui.h"
#include "VeloritStrings.h"

#include <QMainWindow>

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  platform::ProgramStart start(argc, argv, QStringLiteral("Velorit"));
  InstallVeloritStrings();
  ApplyVeloritDisplayLanguage(DesktopLanguage());
  SavedWindowPlace::SetProfileSection(
      u"Software\\Kestav Applications\\Velorit\\DiruzeziDar-resizable-dialog-positions: 3.6");

  QMainWindow frame;
  frame.setWindowTitle(QStringLiteral("Velorit"));
  frame.resize(1024, 720);
  SetSpreadsheetHooks(MakeSpreadsheetHooks(&frame));
  RegisterCmdTable();
  RegisterProfilePage();
  frame.show();
  return start.app().exec();
}
