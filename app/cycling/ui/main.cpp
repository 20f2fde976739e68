#include "ActivityPage.h"
#include "DiruzeziDar.h"
#include "EquipmentPage.h"
#include "HealthPage.h"
#include "LapAnalysisPages.h"
#include "PageSchemes.h"
#include "ProfilePage.h"
#include "StatisticsPage.h"
#include "WizardRegistration.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  RegisterProfilePage();
  RegisterEquipmentPage();
  RegisterStatisticsPage();
  RegisterVeloritWizards();
  RegisterActivityPage();
  // The health page holds the health calendar work area alone.
  RegisterHealthCalendarPage();
  RegisterLapAnalysisPages();
  return DiruzeziDar::Run(argc, argv);
}
