#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "velorit/InfoPanePage.h"

class duUnits_C;
struct CSportPointInfo;

// The time zone a pane shows local times in: an activity's bias in minutes and daylight flag.
struct PaneZone_S {
  int32_t bias = 0;
  bool daylight = false;
};

// The zone of the activity that owns the point's line; none when the point has no way point or its
// line no activity.
std::optional<PaneZone_S> PointZone(const CSportPointInfo& point);

// The replay's "Track Play Properties" page: the values of one track point.
namespace TrackPlayPane {

// The page with labels in the display language and placeholders.
std::u16string BuildPage();

// The 17 cell updates for a point (null: placeholders): speed, pace per display unit (minutes and
// seconds), elevation, distance and elapsed time, the time of day in the activity's zone, and the
// coordinates in degrees, minutes and seconds (latLongUnit 0) or decimal degrees. None, so that the
// page keeps its values, for a point without way point or without the activity's zone.
std::optional<InfoPanePage::Members> Values(const CSportPointInfo* point, const duUnits_C& units,
                                            int32_t latLongUnit, const std::optional<PaneZone_S>& zone);

// A coordinate as the pane writes it; kind 1 longitude, 2 latitude.
std::u16string CoordinateText(double degrees, int32_t kind, int32_t latLongUnit);

}  // namespace TrackPlayPane
