#include "CRegistrySetting.h"
#include "CarvelloStrings.h"
#include "DesktopLanguage.h"
#include "ProgramStart.h"

#include <QMainWindow>

#include "PlannerStart.h"

int main(int argc, char* argv[]) {
  platform::ProgramStart start(argc, argv, QStringLiteral("Carvello"));
  InstallCarvelloStrings();
  SetLangStringLanguage(CRegistrySetting::ResolveDisplayLanguage(DesktopLanguage()));
  PlannerStart();

  QMainWindow frame;
  frame.setWindowTitle(QStringLiteral("Carvello"));
  frame.resize(1024, 720);
  frame.show();
  return start.app().exec();
}
