#include "ActivityDialogs.h"
#include "ActivityPage.h"
#include "DiruzeziDar.h"
#include "EquipmentPage.h"
#include "LapAnalysisPages.h"
#include "PageSchemes.h"
#include "ProfilePage.h"
#include "StatisticsPage.h"
#include "WizardRegistration.h"
#include "WeightCtrlPage.h"

int main(int argc, char* argv[]) {
  RegisterPageSchemes();
  RegisterProfilePage();
  RegisterEquipmentPage();
  RegisterStatisticsPage();
  RegisterVeloritWizards();
  RegisterActivityPage();
  RegisterActivityDialogs();
  RegisterWeightCtrlPage();
  RegisterLapAnalysisPages();
  return DiruzeziDar::Run(argc, argv);
}
