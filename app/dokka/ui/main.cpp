#include <QApplication>

#include "dokka/ui/widgets/CDokkaApp.h"
#include "PageSchemes.h"
#include "ProgramStart.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  platform::ProgramStart start(argc, argv, QStringLiteral("Dokka"));
  // The main dialog stays hidden; the program lives in the notification area.
  QApplication::setQuitOnLastWindowClosed(false);

  CDokkaApp dokka;
  if (!dokka.InitInstance()) return 1;
  return dokka.ExitInstance(QApplication::exec());
}
