/*
 * Starts the planner, runs its event loop and shuts it down; strings and display language are set
 * before the main window is made.
 */
#include "carvello/ui/widgets/CCarvelloApp.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/CarvelloStrings.h"
#include "PageSchemes.h"
#include "carvello/PlannerLanguage.h"
#include "carvello/ui/web/PlannerPages.h"
#include "ProgramStart.h"
#include "SavedWindowPlace.h"

#include <QLocale>

#include "carvello/PlannerStart.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  platform::ProgramStart start(argc, argv, QStringLiteral("Carvello"));
  InstallCarvelloStrings();
  SetLangStringLanguage(CRegistrySetting::ResolveDisplayLanguage(PlannerLanguageOf(QLocale::system())));
  SavedWindowPlace::SetProfileSection(u"Software\\Prof-UIS Application Wizard Generated Applications\\Carvello");
  PlannerStart();

  CCarvelloApp& app = CCarvelloApp::Instance();
  // A failed start returns 1 before any page is installed, so MainFrame() is used only after
  // InitInstance has succeeded.
  if (!app.InitInstance()) return 1;
  InstallPlannerPages(*app.MainFrame());
  const int code = start.app().exec();
  // A quit by a signal or a logout ends the loop without the frame's save question.
  app.KeepUnsavedWork();
  app.ExitInstance();
  return code;
}
