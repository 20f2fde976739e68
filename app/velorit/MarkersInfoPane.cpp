/*
 * Builds a page of two tables about a pair of chart marks, and the list of cell texts that later
 * updates it. BuildPage writes labels and dash placeholders into cells with fixed element ids;
 * Values returns texts keyed by such ids, which the page script puts into place. The two functions
 * share no state and are tied only by the id strings, so a renamed id has to change in the Head
 * list, the table cells and the Values list together.
 */
#include "velorit/MarkersInfoPane.h"

#include "velorit/ActivityDialogStrings.h"
#include "velorit/CSportDate.h"
#include "velorit/MapPageStrings.h"
#include "MarkerInfo.h"
#include "SportPointTable.h"
#include "velorit/SummaryPageStrings.h"
#include "velorit/VeloritShellStrings.h"
#include "duUnits.h"
#include "utFileTime.h"
#include "utLangString.h"

namespace {

using Text = std::u16string;

Text Label(uint32_t id) { return LoadLangString(id).GetStr(); }

// Takes an absolute time and gives its clock time in the computer's zone, without the date. A time
// that cannot be converted gives the same dashes as a missing marker.
Text TimeOfDay(int64_t time) {
  utFileTime_C stamp;
  stamp.SetValue(static_cast<uint64_t>(time));
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!stamp.ToLocalParts(year, month, day, hour, minute, second)) return u"--:--:--";
  utWString_C text;
  Format(text, u"%02d:%02d:%02d", hour, minute, second);
  return text.GetStr();
}

// The format must hold exactly one floating-point conversion, since one double is passed: "%.1f"
// turns 4.26 into "4.3".
Text Number(const char16_t* format, double value) {
  utWString_C text;
  Format(text, format, value);
  return text.GetStr();
}

// The layout table around one data table.
Text LayoutStart() {
  return u"<TABLE style=\"MARGIN-BOTTOM: 30px\" cellSpacing=0 cellPadding=0 width=\"100%\" border=0>\n<TBODY>\n"
         u"<TR vAlign=top>\n<TD>\n<TABLE class=data_table cellSpacing=0 cellPadding=0 border=1>\n<TBODY>\n";
}
// Closes the six elements that LayoutStart left open, innermost first. Each LayoutStart needs this
// after its rows, or the next table would nest inside the current one.
Text LayoutEnd() { return u"</TBODY></TABLE>\n</TD>\n</TR>\n</TBODY></TABLE>\n"; }

// Writes one label cell and then one data cell per pair, so the number of pairs sets the columns:
// two pairs fit the three-column marker table, one pair fits the two-column table of the stretch.
Text Cells(const char16_t* labelId, uint32_t label, std::initializer_list<std::pair<const char16_t*, Text>> data) {
  Text row = u"<TR><TD class=data_var1 id=" + Text(labelId) + u">" + Label(label) + u"</TD>\n";
  for (const auto& [id, value] : data) row += u"<TD class=data id=" + Text(id) + u">" + value + u"</TD>";
  return row + u"</TR>\n";
}

}  // namespace

namespace MarkersInfoPane {

Text BuildPage() {
  // The script updates only the elements listed here. A new cell that is to change later needs its
  // id in this list, in the table below and in Values.
  Text page = InfoPanePage::Head({u"MarkerInfo", u"Marker1", u"Marker2", u"Time", u"TimeData1", u"TimeData2",
                                  u"TimeDataDiff", u"Distance", u"DistanceData1", u"DistanceData2",
                                  u"DistanceDataDiff", u"Speed", u"SpeedData1", u"SpeedData2", u"Elevation",
                                  u"ElevationData1", u"ElevationData2", u"ElevationDataDiff", u"AverageSpeed",
                                  u"AverageSpeedData", u"VerticalSpeed", u"VerticalSpeedData", u"Grade",
                                  u"GradeData"});
  // The same placeholder that Values gives without a record, so the page looks alike before the
  // first update and after one with no markers.
  const Text none = u"-- ";
  page += LayoutStart();
  page += u"<TR class=data_row><TD class=data_header noWrap id=MarkerInfo>" + Label(IDS_MARKER_INFO) +
          u"</TD><TD class=data_header noWrap id=Marker1>" + Label(IDS_MARKER_1) +
          u"</TD><TD class=data_header noWrap id=Marker2>" + Label(IDS_MARKER_2) + u"</TD></TR>\n";
  page += Cells(u"Time", IDS_TIME_HMS, {{u"TimeData1", u"--:--:--"}, {u"TimeData2", u"--:--:--"}});
  page += Cells(u"Distance", IDS_TAB_DISTANCE, {{u"DistanceData1", none}, {u"DistanceData2", none}});
  page += Cells(u"Speed", IDS_TAB_SPEED, {{u"SpeedData1", none}, {u"SpeedData2", none}});
  page += Cells(u"Elevation", IDS_TAB_ELEVATION, {{u"ElevationData1", none}, {u"ElevationData2", none}});
  // The second table describes the stretch between the marks and has a single value per row, hence
  // the heading that spans two columns.
  page += LayoutEnd() + u"<BR />\n" + LayoutStart();
  // The ids of this heading and of the elevation gain label are neither in the Head list nor in
  // Values, so updates leave both wordings as built here.
  page += u"<TR class=data_row><TD class=data_header noWrap id=Marker1Marker2 colspan=2>" + Label(IDS_MARKER_1) +
          u" ~ " + Label(IDS_MARKER_2) + u"</TD></TR>\n";
  page += Cells(u"Grade", IDS_GRADE, {{u"GradeData", u"-- %"}});
  page += Cells(u"AverageSpeed", IDS_STAT_AVERAGE_SPEED, {{u"AverageSpeedData", none}});
  page += Cells(u"VerticalSpeed", IDS_VERTICAL_SPEED, {{u"VerticalSpeedData", none}});
  page += Cells(u"Distance", IDS_TAB_DISTANCE, {{u"DistanceDataDiff", none}});
  page += Cells(u"Time", IDS_TIME_HMS, {{u"TimeDataDiff", u"--:--:--"}});
  page += Cells(u"ElevationGain", IDS_ELEVATION_GAIN, {{u"ElevationDataDiff", none}});
  page += LayoutEnd();
  return page + InfoPanePage::Tail();
}

// The texts start as placeholders and are replaced only when there is a record, so a null m still
// yields the full list. Dashes are needed there rather than empty texts: the script skips empty
// values, and the cells would go on showing the previous markers.
InfoPanePage::Members Values(const MarkerInfo_S* m, const duUnits_C& units) {
  const Text none = u"-- ";
  Text time1 = u"--:--:--", time2 = time1, span = time1;
  Text distance1 = none, distance2 = none, distanceDiff = none, speed1 = none, speed2 = none, speedDiff = none;
  Text elevation1 = none, elevation2 = none, elevationDiff = none, average = none, vertical = none;
  Text acceleration = none, grade = u"-- %";
  if (m) {
    using InfoPanePage::Measured;
    time1 = TimeOfDay(m->time1);
    time2 = TimeOfDay(m->time2);
    // The span is a length of time, so it goes through the duration formatter and not through
    // TimeOfDay, which would shift it by the local zone.
    utWString_C duration;
    FormatDuration(m->span, duration);
    span = duration.GetStr();
    // This helper and the next two let the unit system write number and unit separately, and
    // Measured joins them. They hold units by reference and are used only inside this block.
    auto distance = [&](double km) {
      return Measured([&](utWString_C& n, utWString_C& u) { units.FormatDistance(km, n, u, true); });
    };
    auto speed = [&](double kmh) {
      return Measured([&](utWString_C& n, utWString_C& u) { units.FormatSpeed(kmh, n, u, 2, false); });
    };
    auto altitude = [&](double meters) {
      return Measured([&](utWString_C& n, utWString_C& u) { units.FormatAltitude(meters, n, u, false); });
    };
    distance1 = distance(m->distance1);
    distance2 = distance(m->distance2);
    // The differences come ready from the record and are not worked out from the rounded texts, so
    // the last digit may differ from what subtracting the two shown values gives.
    distanceDiff = distance(m->distanceDifference);
    speed1 = speed(m->speed1);
    speed2 = speed(m->speed2);
    speedDiff = speed(m->speedDifference);
    elevation1 = altitude(m->altitude1);
    elevation2 = altitude(m->altitude2);
    elevationDiff = altitude(m->climb);
    // A stretch of less than a whole second has no average: it would be divided by almost no time.
    if (m->span == 0 || m->span >= kTicksPerSecond) {
      // A span of exactly kTicksPerSecond passes the test, half of that keeps the dashes, and a
      // span of 0 shows what the record holds.
      average = speed(m->averageSpeed);
      // The unit contains markup; it shows as a raised 2 because the script sets inner HTML, not
      // plain text.
      acceleration = InfoPanePage::WithUnit(Number(u"%.1f", m->acceleration), u"m/sec<sup>2</sup>");
    }
    // Vertical speed and grade stand outside the test above, so they are shown for short stretches
    // too.
    vertical = Measured([&](utWString_C& n, utWString_C& u) { units.FormatVerticalSpeed(m->verticalSpeed, n, u); });
    grade = Number(u"%.1f", m->grade) + u" %";
  }
  // Labels travel with the values, so an update also rewrites the headings. The order here is the
  // order of the members in the JSON record.
  return InfoPanePage::Members{
      {u"MarkerInfo", Label(IDS_MARKER_INFO)},
      {u"Marker1", Label(IDS_MARKER_1)},
      {u"Marker2", Label(IDS_MARKER_2)},
      {u"Difference", Label(IDS_MARKER_DIFFERENCE)},
      {u"Time", Label(IDS_TIME_HMS)},
      {u"TimeData1", time1},
      {u"TimeData2", time2},
      {u"TimeDataDiff", span},
      {u"Distance", Label(IDS_TAB_DISTANCE)},
      {u"DistanceData1", distance1},
      {u"DistanceData2", distance2},
      {u"DistanceDataDiff", distanceDiff},
      {u"Speed", Label(IDS_TAB_SPEED)},
      {u"SpeedData1", speed1},
      {u"SpeedData2", speed2},
      {u"SpeedDataDiff", speedDiff},
      {u"Elevation", Label(IDS_TAB_ELEVATION)},
      {u"ElevationData1", elevation1},
      {u"ElevationData2", elevation2},
      {u"ElevationDataDiff", elevationDiff},
      {u"AverageSpeed", Label(IDS_STAT_AVERAGE_SPEED)},
      {u"AverageSpeedData", average},
      {u"VerticalSpeed", Label(IDS_VERTICAL_SPEED)},
      {u"VerticalSpeedData", vertical},
      {u"Acceleration", Label(IDS_SERIES_ACCELERATION)},
      {u"AccelerationData", acceleration},
      {u"Grade", Label(IDS_GRADE)},
      {u"GradeData", grade},
  };
}

}  // namespace MarkersInfoPane
