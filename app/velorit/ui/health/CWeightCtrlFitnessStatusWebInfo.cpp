/*
 * Builds the active user's weight plan status for today into a page and publishes it through the
 * base pane, which is given the one file ring shared by all panes of this class.
 */
#include "velorit/ui/health/CWeightCtrlFitnessStatusWebInfo.h"

#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportUser.h"
#include "velorit/FitnessStatusPage.h"
#include "velorit/SportToday.h"

CWeightCtrlFitnessStatusWebInfo::CWeightCtrlFitnessStatusWebInfo(QWidget* parent) : CHtmlInfoPane(Files(), u"Status Tracking Info", parent) {}

PageFileRing& CWeightCtrlFitnessStatusWebInfo::Files() {
  static PageFileRing files(u"WeightCtrlFitnessStatusInfoTempFile");
  return files;
}

void CWeightCtrlFitnessStatusWebInfo::ShowStatusInfo() {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return;
  const CSportDate today = LocalToday();
  WeightPlanStatus_S status;
  const bool known = user->GetGoal().GetWeightPlanStatus(*user, today, status);
  // Without a known status the page is still built, from a null pointer instead of the status.
  const QString page = BuildFitnessStatusPage(known ? &status : nullptr, today, CRegistrySetting::g_GetWeightUnit() != 0);
  PublishPage(page.toStdU16String());
}
