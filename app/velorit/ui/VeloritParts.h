#pragma once

#include "velorit/ui/activity/dialogs/ActivityDialogs.h"
#include "velorit/ui/activity/ActivityPage.h"
#include "velorit/ui/equipment/EquipmentPage.h"
#include "velorit/ui/lapanalysis/LapAnalysisPages.h"
#include "velorit/ui/profile/ProfilePage.h"
#include "velorit/ui/statistics/StatisticsPage.h"
#include "velorit/ui/health/WeightCtrlPage.h"
#include "velorit/ui/wizards/WizardRegistration.h"

// Installs every page, dialog and wizard of the program with the frame, before the frame is built.
inline void RegisterVeloritParts() {
  RegisterProfilePage();
  RegisterEquipmentPage();
  RegisterStatisticsPage();
  RegisterVeloritWizards();
  RegisterActivityPage();
  RegisterActivityDialogs();
  RegisterWeightCtrlPage();
  RegisterLapAnalysisPages();
}
