#pragma once

#include "ActivityDialogs.h"
#include "ActivityPage.h"
#include "EquipmentPage.h"
#include "LapAnalysisPages.h"
#include "ProfilePage.h"
#include "StatisticsPage.h"
#include "WeightCtrlPage.h"
#include "WizardRegistration.h"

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
