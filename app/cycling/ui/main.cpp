#include "ProgramStart.h"
#include "RegisterCmdTable.h"
#include "SpreadsheetHooksGui.h"

#include <QMainWindow>

int main(int argc, char* argv[]) {
  platform::ProgramStart start(argc, argv, QStringLiteral("Velorit"));

  QMainWindow frame;
  frame.setWindowTitle(QStringLiteral("Velorit"));
  frame.resize(1024, 720);
  SetSpreadsheetHooks(MakeSpreadsheetHooks(&frame));
  RegisterCmdTable();
  frame.show();
  return start.app().exec();
}
