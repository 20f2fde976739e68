/*
 * Builds the five activity summary pages as HTML text. ReadSummaryActivity first copies the
 * figures of a track into a SummaryActivity_S, and the page builders work from that copy and do
 * not touch the track. A builder opens the page with PageStart, appends tables through the row and
 * cell helpers, and closes it with PageEnd. A null activity is allowed: the formatting helpers
 * test for it and give placeholders, so the page keeps its layout and shows dashes for numbers.
 * Cell writes its text as markup, so the activity's own texts are escaped before they reach it.
 */
#include "velorit/SummaryPages.h"

#include "velorit/CSportEquipment.h"
#include "velorit/CSportTrack.h"
#include "velorit/SummaryPageFrame.h"
#include "velorit/SummaryPageStrings.h"
#include "duUnits.h"
#include "utLangString.h"
#include "vrkPageEscape.h"

namespace {

using Text = std::u16string;

// Stands for a value that is not there, as distinct from a real 0.
constexpr const char16_t* kNone = u"--";

Text Label(uint32_t id) { return LoadLangString(id).GetStr(); }

Text Escaped(const utWString_C& text) {
  Text out;
  vrkPageEscape::AppendHtmlText(out, text.GetStr());
  return out;
}

// A name cut with an ellipsis where the table is too narrow for it, whole in its tooltip.
Text ElidedName(const utWString_C& name) {
  // The name is written twice under different rules, once for a quoted attribute and once for
  // element text. The cutting is left to the data_name style, so both places hold the whole name.
  Text out = u"<div class=data_name title=\"";
  vrkPageEscape::AppendHtmlAttr(out, name.GetStr());
  out += u"\">";
  vrkPageEscape::AppendHtmlText(out, name.GetStr());
  return out + u"</div>";
}

// Number, one blank and unit; the placeholder alone has no unit.
Text WithUnit(const utWString_C& number, const utWString_C& unit) {
  Text out = number.GetStr();
  if (!unit.IsEmpty()) out += u' ' + Text(unit.GetStr());
  return out;
}

// The format must take exactly one double, since nothing else is passed to it.
Text Printf(const char16_t* format, double value) {
  utWString_C text;
  Format(text, format, value);
  return text.GetStr();
}

// Hours are filled up to two digits but not limited to them: 100 hours, 5 minutes and 7 seconds
// give 100:05:07.
Text Duration(SportDuration span) {
  const DurationParts_S parts = SplitDuration(span);
  utWString_C text;
  Format(text, u"%02lld:%02d:%02d", static_cast<long long>(parts.hours), parts.minutes, parts.seconds);
  return text.GetStr();
}

Text DateTime(const SummaryActivity_S& a, SportTime time) {
  // Without a time zone the bias is 0 and daylight is off, so the time shown is the unshifted one,
  // in agreement with the UTC that TimeZone then gives.
  const LocalParts_S p = FileTimeToLocalParts(time, a.hasTimeZone ? a.bias : 0, a.hasTimeZone && a.daylight);
  utWString_C text;
  Format(text, u"%d/%02d/%02d  %02d:%02d:%02d", p.year, p.month, p.day, p.hour, p.minute, p.second);
  return text.GetStr();
}

Text TimeZone(const SummaryActivity_S* a) {
  // Also UTC when there is no activity, so this row never shows dashes.
  return a != nullptr && a->hasTimeZone ? Escaped(a->timeZoneName) : Text(u"UTC");
}

Text Share(const SummaryActivity_S* a, double part, double total) {
  // A total of 0 has no shares and gives the placeholder instead of a division by zero. Otherwise
  // 900 of 3600 gives 25.0.
  if (a == nullptr || total <= 0) return kNone;
  return Printf(u"%.1f", part * 100.0 / total);
}

Text Speed(const SummaryActivity_S* a, const duUnits_C& units, double kmh) {
  // For a null activity the callers pass 0 as the value; this test keeps that 0 from being shown
  // as a measured speed. The helpers below follow the same pattern.
  if (a == nullptr) return kNone;
  utWString_C number, unit;
  units.FormatSpeed(kmh, number, unit, 2, false);
  return WithUnit(number, unit);
}

// The placeholder has the shape of a pace, not the two dashes of the other figures. The span is
// per kilometre, and FormatPace supplies both the number and its unit.
Text Pace(const SummaryActivity_S* a, const duUnits_C& units, SportDuration spanPerKm) {
  if (a == nullptr) return u"--:--";
  utWString_C number, unit;
  units.FormatPace(spanPerKm, number, unit);
  return WithUnit(number, unit);
}

// The word pace follows the placeholder as well, so the cell reads the same way with and without
// an activity.
Text SummaryPace(const SummaryActivity_S* a, SportDuration spanPerKm) {
  return (a == nullptr ? Text(u"--:--") : SummaryPages::PaceNumber(spanPerKm)) + u" pace";
}

Text Distance(const SummaryActivity_S* a, const duUnits_C& units, double km) {
  if (a == nullptr) return kNone;
  utWString_C number, unit;
  units.FormatDistance(km, number, unit, false);
  return WithUnit(number, unit);
}

Text Altitude(const SummaryActivity_S* a, const duUnits_C& units, double meters) {
  if (a == nullptr) return kNone;
  utWString_C number, unit;
  units.FormatAltitude(meters, number, unit, false);
  return WithUnit(number, unit);
}

// Takes metres per minute, the unit in which the vertical speeds are computed; FormatVerticalSpeed
// gives the number and unit to show.
Text VerticalSpeed(const SummaryActivity_S* a, const duUnits_C& units, double metersPerMinute) {
  if (a == nullptr) return kNone;
  utWString_C number, unit;
  units.FormatVerticalSpeed(metersPerMinute, number, unit);
  return WithUnit(number, unit);
}

// A percentage is the same in each system of units, so duUnits_C takes no part here.
Text Grade(const SummaryActivity_S* a, double percent) { return a == nullptr ? Text(kNone) : Printf(u"%.1f", percent); }

// Markup pieces of the data tables.
void Cell(Text& page, const char16_t* attributes, const Text& text) {
  // The class value is not quoted, so the first word of attributes is the class and what follows
  // becomes further attributes: "data colSpan=2" gives a cell of class data that spans two
  // columns.
  page += u"<TD class=";
  page += attributes;
  page += u'>';
  page += text;
  page += u"</TD>";
}

// Leaves the header row open: the caller adds its cells and must close the row before adding
// others.
void DataTableStart(Text& page) {
  page += u"<TABLE class=data_table cellSpacing=0 cellPadding=0 border=1>\n<TBODY>\n<TR class=data_row>";
}

// Opens the table and writes its complete header row, the titles after the first one centred. The
// table stays open for Row until TableEnd.
void HeaderRow(Text& page, const std::vector<Text>& titles) {
  DataTableStart(page);
  for (size_t i = 0; i < titles.size(); ++i) Cell(page, i == 0 ? u"data_header noWrap" : u"data_header align=middle", titles[i]);
  page += u"</TR>\n";
}

// Closes the body and the table that DataTableStart or ListTable opened; the last row must be
// closed already.
void TableEnd(Text& page) { page += u"</TBODY></TABLE>\n"; }

// A main row (bold) or a subordinate row (indented).
void Row(Text& page, bool main, const Text& label, const std::vector<Text>& values) {
  // The flag picks the classes of the label and of the values together, so the two cannot differ
  // within a row.
  page += u"<TR>";
  Cell(page, main ? u"data_var1" : u"data_var2", label);
  for (const Text& value : values) Cell(page, main ? u"data1" : u"data2", value);
  page += u"</TR>\n";
}

// An outer table of a single cell that gives its content a width and a lower margin. Tables inside
// it must be ended before LayoutEnd. The width is written without quotes, so it must not contain a
// blank.
void LayoutStart(Text& page, const char16_t* width) {
  page += u"<TABLE style=\"MARGIN-BOTTOM: 30px\" cellSpacing=0 cellPadding=0 width=";
  page += width;
  page += u" border=0>\n<TBODY><TR><TD vAlign=top>\n";
}

void LayoutEnd(Text& page) { page += u"</TD></TR></TBODY></TABLE>\n"; }

// Writes a complete table, opening and end included, without a header row; a pair gives one row
// with its label and value.
void ListTable(Text& page, const std::vector<std::pair<Text, Text>>& rows) {
  page += u"<TABLE style=\"MARGIN: 10px; BORDER-COLLAPSE: collapse\" cellSpacing=0 cellPadding=0 border=0>\n<TBODY>\n";
  for (const auto& [label, value] : rows) {
    page += u"<TR>";
    Cell(page, u"data_var", label);
    Cell(page, u"data", value);
    page += u"</TR>\n";
  }
  TableEnd(page);
}

// Leaves body and html open for PageEnd. The tab index only decides which tab is marked as
// selected.
Text PageStart(int32_t tab, const Text& imageFolder) {
  Text page = u"<html>\n";
  SummaryPageFrame::WritePageHead(page, imageFolder);
  page += u"<body>\n";
  SummaryPageFrame::WriteTabBar(page, tab);
  return page;
}

Text PageEnd(Text page) { return page + u"</body>\n</html>\n"; }

}  // namespace

// Collects what the pages show, still in the units of the track; conversion to display units waits
// for the formatting helpers. A page can therefore be built again in other units from the same
// copy.
SummaryActivity_S ReadSummaryActivity(CSportTrack& t) {
  SummaryActivity_S a;
  a.name = t.GetTrackName();
  a.weather = t.GetWeather();
  a.attendees = t.GetAttendee();
  a.startPlace = t.GetStartPlace();
  a.endPlace = t.GetEndPlace();
  a.note = t.GetNote();
  a.sportType = t.GetSportType();
  t.GetTimeRange(false, a.start, a.end);
  // bias, daylight and the name count only when this is true; DateTime and TimeZone test the flag
  // before they use them.
  a.hasTimeZone = t.GetTimeZone(a.bias, a.daylight, a.timeZoneName);
  a.totalTime = t.GetTotalTime();
  a.movingTime = t.GetTotalMovingTime();
  a.stoppedTime = t.GetTotalStoppedTime();
  a.ascentTime = t.GetAscentTime();
  a.descentTime = t.GetDescentTime();
  a.flatTime = t.GetFlatTime();
  // Paces are asked of the track like the speeds, not worked out here from speed or distance.
  a.pace = t.GetAveragePace();
  a.movingPace = t.GetAverageMovingPace();
  a.ascentPace = t.GetAscentPace();
  a.descentPace = t.GetDescentPace();
  a.flatPace = t.GetFlatPace();
  a.distance = t.GetTotalDistance();
  a.ascentDistance = t.GetAscentDistance();
  a.descentDistance = t.GetDescentDistance();
  a.flatDistance = t.GetFlatDistance();
  a.averageSpeed = t.GetAverageSpeed();
  a.movingSpeed = t.GetAverageMovingSpeed();
  a.maxSpeed = t.GetMaxSpeed();
  a.ascentSpeed = t.GetAscentSpeed();
  a.descentSpeed = t.GetDescentSpeed();
  a.flatSpeed = t.GetFlatSpeed();
  a.totalAscent = t.GetTotalAscent();
  a.totalDescent = t.GetTotalDescent();
  a.averageAscentVerticalSpeed = t.GetAverageAscentVerticalSpeed();
  a.maxAscentVerticalSpeed = t.GetMaxAscentVerticalSpeed();
  a.averageDescentVerticalSpeed = t.GetAverageDescentVerticalSpeed();
  a.maxDescentVerticalSpeed = t.GetMaxDescentVerticalSpeed();
  a.overallGrade = t.GetOverallGrade();
  a.averageAscentGrade = t.GetAverageAscentGrade();
  a.maxAscentGrade = t.GetMaxAscentGrade();
  a.averageDescentGrade = t.GetAverageDescentGrade();
  a.maxDescentGrade = t.GetMaxDescentGrade();
  a.startElevation = t.GetStartElevation();
  a.endElevation = t.GetEndElevation();
  a.minElevation = t.GetMinElevation();
  a.maxElevation = t.GetMaxElevation();
  a.calories = t.GetCalories();
  // Just the names are kept, so the copy holds no pointers to the equipment objects.
  utList_C<CSportEquipment*> items;
  t.GetEquipment(items);
  // GetNext returns the item and moves pos on, which is why the loop header has no step; the loop
  // ends when pos becomes null.
  for (utListNode_S* pos = items.GetHeadPosition(); pos;)
    a.equipment.push_back(utList_C<CSportEquipment*>::GetNext(pos)->GetName());
  return a;
}

utWString_C SportTypeDisplayName(int32_t sportType) {
  // The index is the sport type, so the order must not change: 0 is cycling and 7 car racing. A
  // negative type or one from 8 on is shown as other, and a name added here needs the bound 8
  // raised with it.
  static constexpr uint32_t kNames[] = {IDS_SPORT_CYCLING, IDS_SPORT_RUNNING, IDS_SPORT_HIKING,
                                        IDS_SPORT_MOTOR_CYCLING, IDS_SPORT_ROWING, IDS_SPORT_SKIING,
                                        IDS_SPORT_MULTISPORT, IDS_SPORT_CAR_RACING};
  return LoadLangString(sportType >= 0 && sportType < 8 ? kNames[sportType] : IDS_SPORT_OTHER);
}

namespace SummaryPages {

std::u16string PaceNumber(SportDuration spanPerKm) {
  // Five minutes and seven seconds give 05:07; 65 minutes and 30 seconds give 1:05:30, the hour
  // without a leading zero.
  const DurationParts_S parts = SplitDuration(spanPerKm);
  utWString_C text;
  // A pace of an hour or more keeps its hours: 65:30 shown as 05:30 would read as a fast pace.
  if (parts.hours > 0)
    Format(text, u"%lld:%02d:%02d", static_cast<long long>(parts.hours), parts.minutes, parts.seconds);
  else
    Format(text, u"%02d:%02d", parts.minutes, parts.seconds);
  return text.GetStr();
}

// Writes up to three blocks: the information, the data, and the equipment. The equipment block and
// both Edit buttons need an activity and are left out without one.
std::u16string BuildSummaryPage(const SummaryActivity_S* a, const duUnits_C& units, const Text& imageFolder) {
  Text page = PageStart(SummaryPageFrame::kSummaryTab, imageFolder);
  // The table has three columns, divided in its header into one and two, so the value spans the
  // last two.
  auto info = [&](uint32_t label, const Text& value) {
    page += u"<TR>";
    Cell(page, u"data_var1", Label(label));
    Cell(page, u"data colSpan=2", value);
    page += u"</TR>\n";
  };
  // Repeats the shape of the text DateTime gives, with its two blanks between date and time.
  const Text noTime = u"--/--/--  --:--:--";
  LayoutStart(page, u"100%");
  DataTableStart(page);
  Cell(page, u"data_header noWrap colSpan=1", Label(IDS_SUMMARY_INFORMATION));
  // This cell is written out by hand because the button goes inside it; without an activity it
  // stays empty but still fills the header row.
  page += u"<TD class=data_header noWrap colSpan=2 align=\"right\">";
  if (a != nullptr) SummaryPageFrame::WriteEditButton(page, u"editInfo");
  page += u"</TD></TR>\n";
  // Name, sport type and note stay blank without an activity, while the weather, the attendees and
  // the places show dashes.
  info(IDS_TRACK_NAME, a ? ElidedName(a->name) : Text());
  info(IDS_SPORT_TYPE, a ? Escaped(SportTypeDisplayName(a->sportType)) : Text());
  info(IDS_START_TIME, a ? DateTime(*a, a->start) : noTime);
  info(IDS_END_TIME, a ? DateTime(*a, a->end) : noTime);
  info(IDS_TIME_ZONE, TimeZone(a));
  info(IDS_WEATHER, a ? Escaped(a->weather) : Text(kNone));
  info(IDS_ATTENDEES, a ? Escaped(a->attendees) : Text(kNone));
  info(IDS_START_PLACE, a ? Escaped(a->startPlace) : Text(kNone));
  info(IDS_END_PLACE, a ? Escaped(a->endPlace) : Text(kNone));
  info(IDS_NOTE, a ? Escaped(a->note) : Text());
  TableEnd(page);
  LayoutEnd(page);
  page += u"<BR />\n";

  LayoutStart(page, u"100%");
  DataTableStart(page);
  Cell(page, u"data_header noWrap colSpan=3", Label(IDS_SUMMARY_DATA));
  page += u"</TR>\n";
  // Keeps the rows at three columns: two values, as for the total time, take a cell each, and a
  // single one, as for the distance, spans both.
  auto data = [&](uint32_t label, const std::vector<Text>& values) {
    page += u"<TR>";
    Cell(page, u"data_var1", Label(label));
    for (const Text& value : values) Cell(page, values.size() == 1 ? u"data colSpan=2" : u"data", value);
    page += u"</TR>\n";
  };
  data(IDS_TOTAL_TIME_HMS, {a ? Duration(a->totalTime) : Text(u"--:--:--"), SummaryPace(a, a ? a->pace : 0)});
  data(IDS_MOVING_TIME_HMS,
       {a ? Duration(a->movingTime) : Text(u"--:--:--"), SummaryPace(a, a ? a->movingPace : 0)});
  data(IDS_TAB_DISTANCE, {Distance(a, units, a ? a->distance : 0)});
  // Average and maximum share one row, so a word from the string table after each number tells
  // them apart.
  data(IDS_MOVING_SPEED, {Speed(a, units, a ? a->movingSpeed : 0) + u' ' + Label(IDS_AVG),
                          Speed(a, units, a ? a->maxSpeed : 0) + u' ' + Label(IDS_MAX)});
  Text gain = u"-- / --";
  if (a != nullptr) {
    utWString_C up, upUnit, down, downUnit;
    units.FormatAltitude(a->totalAscent, up, upUnit, false);
    units.FormatAltitude(a->totalDescent, down, downUnit, false);
    // Both totals are positive amounts, so the signs are written here. Number and unit stand
    // together without a blank, unlike in WithUnit: the texts 350 and 340 with the unit m give
    // +350m / -340m.
    gain = u"+" + Text(up.GetStr()) + upUnit.GetStr() + u" / -" + down.GetStr() + downUnit.GetStr();
  }
  data(IDS_ELEVATION_GAIN, {gain});
  // The unit is added to the placeholder too, which gives "-- KCal".
  data(IDS_CALORIES, {(a ? Printf(u"%.1f", a->calories) : Text(kNone)) + u" KCal"});
  TableEnd(page);
  LayoutEnd(page);

  if (a != nullptr) {
    page += u" <BR />\n";
    LayoutStart(page, u"100%");
    DataTableStart(page);
    Cell(page, u"data_header noWrap", Label(IDS_EQUIPMENT));
    page += u"<TD class=data_header noWrap align=\"right\">";
    SummaryPageFrame::WriteEditButton(page, u"editEquip");
    page += u"</TD></TR>\n";
    // With no equipment the table consists of its header alone, which still offers the Edit
    // button.
    for (const utWString_C& item : a->equipment)
      page += u"<TR><TD class=data_var2 noWrap colSpan=2>" + Escaped(item) + u"</TD></TR>\n";
    TableEnd(page);
    LayoutEnd(page);
  }
  return PageEnd(std::move(page));
}

std::u16string BuildTimePage(const SummaryActivity_S* a, const Text& imageFolder) {
  Text page = PageStart(SummaryPageFrame::kTimeTab, imageFolder);
  // As a double, so that Share divides without cutting off. Part and total are spans of the same
  // unit, which cancels out.
  const double total = a ? static_cast<double>(a->totalTime) : 0;
  auto part = [&](bool main, uint32_t label, SportDuration span) {
    Row(page, main, Label(label), {a ? Duration(span) : Text(u"--:--:--"), Share(a, static_cast<double>(span), total)});
  };
  HeaderRow(page, {Label(IDS_TIME_DATA), Label(IDS_TOTAL), Label(IDS_PERCENT_OF_TOTAL)});
  // The share of the total is written as a fixed text, so it reads 100.0 even for a total time of
  // 0, where Share would give dashes.
  Row(page, true, Label(IDS_TOTAL_TIME), {a ? Duration(a->totalTime) : Text(u"--:--:--"), a ? Text(u"100.0") : Text(kNone)});
  // Moving and stopped time are main rows; ascent, descent and flat are indented below the moving
  // time they divide. Their shares are still taken of the total time, not of the moving time.
  part(true, IDS_MOVING_TIME, a ? a->movingTime : 0);
  part(false, IDS_ASCENT, a ? a->ascentTime : 0);
  part(false, IDS_DESCENT, a ? a->descentTime : 0);
  part(false, IDS_FLAT, a ? a->flatTime : 0);
  part(true, IDS_STOPPED_TIME, a ? a->stoppedTime : 0);
  TableEnd(page);
  const Text noTime = u"--/--/--  --:--:--";
  // Uses the same placeholder and time zone text as the summary page, so both pages show the same
  // start and finish.
  ListTable(page, {{Label(IDS_START_TIME_COLON), a ? DateTime(*a, a->start) : noTime},
                   {Label(IDS_FINISH_TIME_COLON), a ? DateTime(*a, a->end) : noTime},
                   {Label(IDS_TIME_ZONE_COLON), TimeZone(a)}});
  return PageEnd(std::move(page));
}

std::u16string BuildDistancePage(const SummaryActivity_S* a, const duUnits_C& units, const Text& imageFolder) {
  Text page = PageStart(SummaryPageFrame::kDistanceTab, imageFolder);
  // The 0 for a null activity is not shown: Distance and Share both test the activity before they
  // look at the number.
  const double total = a ? a->distance : 0;
  // All the parts are subordinate rows, so unlike the one on the time page this helper needs no
  // flag for main rows.
  auto part = [&](uint32_t label, double km) {
    Row(page, false, Label(label), {Distance(a, units, km), Share(a, km, total)});
  };
  LayoutStart(page, u"590");
  HeaderRow(page, {Label(IDS_DISTANCE_DATA), Label(IDS_TOTAL), Label(IDS_PERCENT_OF_TOTAL)});
  // Shown through the same helper as the parts, so total and parts appear in the same unit system.
  Row(page, true, Label(IDS_TAB_DISTANCE), {Distance(a, units, total), a ? Text(u"100.0") : Text(kNone)});
  part(IDS_ASCENT, a ? a->ascentDistance : 0);
  part(IDS_DESCENT, a ? a->descentDistance : 0);
  part(IDS_FLAT, a ? a->flatDistance : 0);
  TableEnd(page);
  LayoutEnd(page);
  return PageEnd(std::move(page));
}

// Two tables, speeds and then paces, list the same kinds of figure in the same order; only the
// maximum speed has no matching pace.
std::u16string BuildSpeedPage(const SummaryActivity_S* a, const duUnits_C& units, const Text& imageFolder) {
  Text page = PageStart(SummaryPageFrame::kSpeedTab, imageFolder);
  auto speed = [&](bool main, uint32_t label, double kmh) { Row(page, main, Label(label), {Speed(a, units, kmh)}); };
  auto pace = [&](bool main, uint32_t label, SportDuration span) {
    Row(page, main, Label(label), {Pace(a, units, span)});
  };
  DataTableStart(page);
  // One title spans the label and value columns, so the table is opened directly and not through
  // HeaderRow, which writes one cell for each title.
  Cell(page, u"data_header noWrap colSpan=2", Label(IDS_SPEED_DATA));
  page += u"</TR>\n";
  speed(true, IDS_OVERALL_SPEED, a ? a->averageSpeed : 0);
  speed(true, IDS_MAXIMUM_SPEED, a ? a->maxSpeed : 0);
  speed(true, IDS_MOVING_SPEED, a ? a->movingSpeed : 0);
  speed(false, IDS_ASCENT, a ? a->ascentSpeed : 0);
  speed(false, IDS_DESCENT, a ? a->descentSpeed : 0);
  speed(false, IDS_FLAT, a ? a->flatSpeed : 0);
  TableEnd(page);
  page += u"<BR>\n";
  DataTableStart(page);
  Cell(page, u"data_header noWrap colSpan=2", Label(IDS_PACE_DATA));
  page += u"</TR>\n";
  pace(true, IDS_OVERALL_PACE, a ? a->pace : 0);
  pace(true, IDS_MOVING_PACE, a ? a->movingPace : 0);
  pace(false, IDS_ASCENT, a ? a->ascentPace : 0);
  pace(false, IDS_DESCENT, a ? a->descentPace : 0);
  pace(false, IDS_FLAT, a ? a->flatPace : 0);
  TableEnd(page);
  return PageEnd(std::move(page));
}

std::u16string BuildElevationPage(const SummaryActivity_S* a, const duUnits_C& units, const Text& imageFolder) {
  Text page = PageStart(SummaryPageFrame::kElevationTab, imageFolder);
  // These two bind the activity and the units, so the rows below pass just the value, 0 standing
  // in for a null activity.
  auto altitude = [&](double meters) { return Altitude(a, units, meters); };
  auto vertical = [&](double value) { return VerticalSpeed(a, units, value); };
  HeaderRow(page, {Label(IDS_ELEVATION_CHANGE), Label(IDS_TOTAL)});
  Row(page, false, Label(IDS_ELEVATION_GAIN), {altitude(a ? a->totalAscent : 0)});
  Row(page, false, Label(IDS_ELEVATION_LOSS), {altitude(a ? a->totalDescent : 0)});
  // Gain minus loss, not finish minus start elevation: 350 m up and 340 m down give 10 m, and more
  // loss than gain gives a negative number.
  Row(page, false, Label(IDS_NET_ELEVATION_CHANGE), {altitude(a ? a->totalAscent - a->totalDescent : 0)});
  TableEnd(page);
  page += u"<BR>\n";
  // Three titles here, against two in the table above, because each row carries an average and a
  // maximum.
  HeaderRow(page, {Label(IDS_VERTICAL_SPEED), Label(IDS_AVERAGE), Label(IDS_MAXIMUM)});
  Row(page, false, Label(IDS_ASCENT),
      {vertical(a ? a->averageAscentVerticalSpeed : 0), vertical(a ? a->maxAscentVerticalSpeed : 0)});
  Row(page, false, Label(IDS_DESCENT),
      {vertical(a ? a->averageDescentVerticalSpeed : 0), vertical(a ? a->maxDescentVerticalSpeed : 0)});
  TableEnd(page);
  page += u"<BR>\n";
  HeaderRow(page, {Label(IDS_GRADE), Label(IDS_AVERAGE_PERCENT), Label(IDS_MAXIMUM_PERCENT)});
  // The overall grade is a single figure for the whole way, so its maximum column holds dashes
  // even with an activity.
  Row(page, true, Label(IDS_OVERALL_GRADE), {Grade(a, a ? a->overallGrade : 0), kNone});
  Row(page, false, Label(IDS_ASCENT_GRADE),
      {Grade(a, a ? a->averageAscentGrade : 0), Grade(a, a ? a->maxAscentGrade : 0)});
  Row(page, false, Label(IDS_DESCENT_GRADE),
      {Grade(a, a ? a->averageDescentGrade : 0), Grade(a, a ? a->maxDescentGrade : 0)});
  TableEnd(page);
  // Elevations at single places, not changes, and therefore kept apart from the tables above in a
  // plain list.
  ListTable(page, {{Label(IDS_START_ELEVATION), altitude(a ? a->startElevation : 0)},
                   {Label(IDS_FINISH_ELEVATION), altitude(a ? a->endElevation : 0)},
                   {Label(IDS_MIN_ELEVATION), altitude(a ? a->minElevation : 0)},
                   {Label(IDS_MAX_ELEVATION), altitude(a ? a->maxElevation : 0)}});
  return PageEnd(std::move(page));
}

}  // namespace SummaryPages
