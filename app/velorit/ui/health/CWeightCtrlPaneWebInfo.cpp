/*
 * Builds the active user's goal page with today's local date and the weight unit setting, and
 * publishes it through the base pane.
 */
#include "velorit/ui/health/CWeightCtrlPaneWebInfo.h"

#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/GoalInfoPage.h"
#include "velorit/SportToday.h"
#include "duUnits.h"

CWeightCtrlPaneWebInfo::CWeightCtrlPaneWebInfo(QWidget* parent) : CHtmlInfoPane(Files(), u"Pane Info", parent) {}

// The function-local static gives all panes of this class one shared ring, created on first use.
PageFileRing& CWeightCtrlPaneWebInfo::Files() {
  static PageFileRing files(u"WeightCtrlPaneInfoTempFile");
  return files;
}

void CWeightCtrlPaneWebInfo::ShowPaneInfo() {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return;
  duUnits_C::Instance().SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  const QString page = BuildGoalInfoPage(*user, LocalToday(), CRegistrySetting::g_GetWeightUnit() == 1);
  PublishPage(page.toStdU16String());
}
