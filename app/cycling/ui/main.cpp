#include "PageSchemes.h"
#include "ProgramStart.h"
#include "SpreadsheetHooksGui.h"

#include <QMainWindow>

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  platform::ProgramStart start(argc, argv, QStringLiteral("Velorit"));

  QMainWindow frame;
  frame.setWindowTitle(QStringLiteral("Velorit"));
  frame.resize(1024, 720);
  SetSpreadsheetHooks(MakeSpreadsheetHooks(&frame));
  frame.show();
  return start.app().exec();
}
