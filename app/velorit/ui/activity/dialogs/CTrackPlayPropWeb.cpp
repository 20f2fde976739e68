/*
 * Writes the replay pane's page and fills its cells from one track point, reading the units anew
 * at each update.
 */
#include "velorit/ui/activity/dialogs/CTrackPlayPropWeb.h"

#include "velorit/CRegistrySetting.h"
#include "velorit/TrackPlayPane.h"
#include "velorit/UnitSettings.h"
#include "duUnits.h"

namespace {

PageFileRing& Files() {
  static PageFileRing files(u"TrackPlayPropTempFile");
  return files;
}

}  // namespace

CTrackPlayPropWeb::CTrackPlayPropWeb(QWidget* parent) : CInfoPaneWeb(Files(), parent) {}

void CTrackPlayPropWeb::WritePage() { ShowPageText(TrackPlayPane::BuildPage()); }

void CTrackPlayPropWeb::Update(const TrackPointInfo_S* point) {
  duUnits_C& units = duUnits_C::Instance();
  units.SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  const UnitSettings_S* settings = GetUnitSettings();
  // Without unit settings the latitude and longitude unit is 0, and a null point is passed on
  // without a time zone.
  const auto values = TrackPlayPane::Values(point, units, settings ? settings->latLongUnit : 0,
                                            point ? PointZone(*point) : std::nullopt);
  // With no values nothing is sent, so the cells keep what they showed before.
  if (values) SendValues(*values);
}

int32_t CTrackPlayPropWeb::NextFileNumber() { return Files().NextNumber(); }

void CTrackPlayPropWeb::ResetFileCounter() { Files().ResetCounter(); }
