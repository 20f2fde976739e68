#include "PageSchemes.h"
#include "ProgramStart.h"

#include <QMainWindow>

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  platform::ProgramStart start(argc, argv, QStringLiteral("Wayfarn"));

  QMainWindow frame;
  frame.setWindowTitle(QStringLiteral("Wayfarn"));
  frame.resize(1024, 720);
  frame.show();
  return start.app().exec();
}
