/*
 * Builds an HTML table for one track point and then supplies the texts that refresh its cells.
 * BuildPage writes the page with placeholders, and Values turns a point into pairs of element id
 * and text for that same page. The two meet only through the ids, so an id changed in one has to
 * change in the other. PointZone supplies the zone that Values needs to turn the point's time into
 * local time.
 */
#include "velorit/TrackPlayPane.h"

#include "velorit/ActivityDialogStrings.h"
#include "velorit/CSportPointInfo.h"
#include "velorit/CSportTrack.h"
#include "velorit/MapPageStrings.h"
#include "velorit/SummaryPageStrings.h"
#include "velorit/SummaryPages.h"
#include "duGeoAngle.h"
#include "duUnits.h"
#include "utLangString.h"
#include "vrkWayPointOps.h"

namespace {

using Text = std::u16string;

Text Label(uint32_t id) { return LoadLangString(id).GetStr(); }

// Pads each part to at least two digits without cutting longer ones: 100 hours, 5 minutes and 7
// seconds give "100:05:07". The cast makes the hours match %lld on platforms where int64_t is not
// long long.
Text Clock(int64_t hours, int32_t minutes, int32_t seconds) {
  utWString_C text;
  Format(text, u"%02lld:%02d:%02d", static_cast<long long>(hours), minutes, seconds);
  return text.GetStr();
}

}  // namespace

// Goes from way point to line to activity and stops at the first missing link, so FromLine is not
// called with a null line.
std::optional<PaneZone_S> PointZone(const CSportPointInfo& point) {
  if (!point.waypoint) return std::nullopt;
  vrkLine_C* line = vrkWayPoint::GetLine(point.waypoint);
  CSportTrack* track = line ? CSportTrack::FromLine(line) : nullptr;
  if (!track) return std::nullopt;
  PaneZone_S zone;
  // GetTimeZone also fills in a zone name, which the pane has no use for.
  utWString_C name;
  track->GetTimeZone(zone.bias, zone.daylight, name);
  return zone;
}

namespace TrackPlayPane {

Text BuildPage() {
  // The ids listed here are the 17 that Values returns, in the same order. A new row needs its
  // label id and its data id here, in a Row call below and in Values.
  Text page = InfoPanePage::Head({u"Info", u"Speed", u"SpeedData", u"Pace", u"PaceData", u"Elevation",
                                  u"ElevationData", u"Distance", u"DistanceData", u"Time", u"TimePeriodData",
                                  u"TimeOfDay", u"TimeOfDayData", u"Latitude", u"LatitudeData", u"Longitude",
                                  u"LongitudeData"});
  page += u"<TABLE class=data_table cellSpacing=0 cellPadding=0 border=1>\n<TBODY>\n";
  page += u"<TR class=data_row><TD class=data_header noWrap colSpan=2 id=Info>" + Label(IDS_PANE_INFO) +
          u"</TD></TR>\n";
  using InfoPanePage::Row;
  page += Row(u"Speed", Label(IDS_TAB_SPEED), u"<TD class=data id=SpeedData>", u"-- ");
  page += Row(u"Pace", Label(IDS_PANE_PACE_MS), u"<TD class=data colSpan=2 id=PaceData>", u"--:--");
  page += Row(u"Elevation", Label(IDS_TAB_ELEVATION), u"<TD class=data colSpan=2 id=ElevationData>", u"-- ");
  page += Row(u"Distance", Label(IDS_TAB_DISTANCE), u"<TD class=data colSpan=2 id=DistanceData>", u"-- ");
  page += Row(u"Time", Label(IDS_TIME_HMS), u"<TD class=data id=TimePeriodData>", u"--:--:--");
  page += Row(u"TimeOfDay", Label(IDS_PANE_TIME_OF_DAY_HMS), u"<TD class=data id=TimeOfDayData>", u"--:--:--");
  page += Row(u"Latitude", Label(IDS_PANE_LATITUDE), u"<TD class=data colSpan=2 id=LatitudeData>", u"--");
  page += Row(u"Longitude", Label(IDS_PANE_LONGITUDE), u"<TD class=data colSpan=2 id=LongitudeData>", u"--");
  page += u"</TBODY></TABLE>\n";
  return page + InfoPanePage::Tail();
}

// Formats through duGeoAngle_C with a narrow pattern, then widens the result one byte at a time.
Text CoordinateText(double degrees, int32_t kind, int32_t latLongUnit) {
  // The byte B0 is the degree sign in Latin-1, whose codes equal the first 256 of UTF-16, so plain
  // widening keeps it.
  const utAString_C pattern(latLongUnit == 0 ? "%D\xb0%M'%S\"%H" : "%c\xb0");
  const duGeoAngle_C angle(degrees, kind, pattern);
  Text text;
  // The step through unsigned char matters where char is signed: B0 would otherwise be extended to
  // FFB0 instead of 00B0.
  for (const char* c = angle.GetText().GetStr(); *c; ++c) text += static_cast<char16_t>(static_cast<unsigned char>(*c));
  return text;
}

std::optional<InfoPanePage::Members> Values(const CSportPointInfo* point, const duUnits_C& units,
                                            int32_t latLongUnit, const std::optional<PaneZone_S>& zone) {
  // These texts equal the placeholders of BuildPage, so a null point brings the page back to its
  // first look.
  Text speed = u"-- ", pace = u"--:--", elevation = u"-- ", distance = u"-- ", elapsed = u"--:--:--";
  Text timeOfDay = u"--:--:--", latitude = u"--", longitude = u"--";
  if (point) {
    // Has to come before the conversions, since the time of day reads through zone without another
    // test.
    if (!point->waypoint || !zone) return std::nullopt;
    speed = InfoPanePage::Measured([&](utWString_C& n, utWString_C& u) { units.FormatSpeed(point->speed, n, u, 2, false); });
    pace = SummaryPages::PaceNumber(point->pace);
    elevation =
        InfoPanePage::Measured([&](utWString_C& n, utWString_C& u) { units.FormatAltitude(point->elevation, n, u, false); });
    distance =
        InfoPanePage::Measured([&](utWString_C& n, utWString_C& u) { units.FormatDistance(point->distance, n, u, false); });
    // The elapsed time is a duration and needs no zone; the time of day below is a moment and is
    // shifted by the activity's bias and daylight flag.
    const DurationParts_S parts = SplitDuration(point->elapsed);
    elapsed = Clock(parts.hours, parts.minutes, parts.seconds);
    const LocalParts_S local = FileTimeToLocalParts(static_cast<SportTime>(point->time), zone->bias, zone->daylight);
    timeOfDay = Clock(local.hour, local.minute, local.second);
    latitude = CoordinateText(point->lat, duGeoAngle_C::kLatitude, latLongUnit);
    longitude = CoordinateText(point->lon, duGeoAngle_C::kLongitude, latLongUnit);
  }
  // The labels are loaded again with each update, not just the data cells.
  return InfoPanePage::Members{
      {u"Info", Label(IDS_PANE_INFO)},
      {u"Speed", Label(IDS_TAB_SPEED)},
      {u"SpeedData", speed},
      {u"Pace", Label(IDS_PANE_PACE_MS)},
      {u"PaceData", pace},
      {u"Elevation", Label(IDS_TAB_ELEVATION)},
      {u"ElevationData", elevation},
      {u"Distance", Label(IDS_TAB_DISTANCE)},
      {u"DistanceData", distance},
      {u"Time", Label(IDS_TIME_HMS)},
      {u"TimePeriodData", elapsed},
      {u"TimeOfDay", Label(IDS_PANE_TIME_OF_DAY_HMS)},
      {u"TimeOfDayData", timeOfDay},
      {u"Latitude", Label(IDS_PANE_LATITUDE)},
      {u"LatitudeData", latitude},
      {u"Longitude", Label(IDS_PANE_LONGITUDE)},
      {u"LongitudeData", longitude},
  };
}

}  // namespace TrackPlayPane
