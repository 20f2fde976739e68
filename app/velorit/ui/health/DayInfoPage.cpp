/*
 * Builds the HTML page for one day as a single string: date, workout totals, fitness values, diet
 * by meal, and the day's tracks. DayInfoPageText calls the section writers in page order, and each
 * appends to the same string, so WriteHead must come first and the closing tags last. Stored
 * values are metric and pass through Units for display. Text from the language table or the user
 * is escaped just before it joins the markup, because the table helpers insert what they get
 * unchanged.
 */
#include "velorit/ui/health/DayInfoPage.h"

#include <QString>

#include "velorit/CFoodRecord.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/CSportUser.h"
#include "velorit/EquipmentStrings.h"
#include "velorit/HealthStrings.h"
#include "velorit/ProfileStrings.h"
#include "velorit/SummaryPageFrame.h"
#include "velorit/SummaryPageStrings.h"
#include "duUnits.h"
#include "utList.h"
#include "vrkPageEscape.h"
#include "vrkPagePolicy.h"

namespace {

// A null string becomes an empty one, since a std::u16string can't be built from a null pointer.
// The result is plain text and still needs Escaped.
std::u16string Text(uint32_t id) {
  const utWString_C text = LoadLangString(id);
  return text.GetStr() ? text.GetStr() : u"";
}

std::u16string Str(const utWString_C& text) { return text.GetStr() ? text.GetStr() : u""; }

// Turns plain text into markup. Apply it once per piece: a second pass would show the entities
// themselves, such as &amp; for an ampersand.
std::u16string Escaped(const std::u16string& text) {
  std::u16string out;
  vrkPageEscape::AppendHtmlText(out, text.c_str());
  return out;
}

std::u16string Fixed(double value, int decimals = 1) { return QString::number(value, 'f', decimals).toStdU16String(); }
std::u16string Whole(int64_t value) { return QString::number(value).toStdU16String(); }
// Pads each part to at least two digits: 5, 7, 9 gives 05:07:09. Hours aren't cut at 24, so a
// duration of 123 hours keeps all three digits.
std::u16string Clock(int64_t h, int32_t m, int32_t s) {
  return QStringLiteral("%1:%2:%3")
      .arg(h, 2, 10, QLatin1Char('0'))
      .arg(m, 2, 10, QLatin1Char('0'))
      .arg(s, 2, 10, QLatin1Char('0'))
      .toStdU16String();
}

// Leaves the table body and row open; whoever appends it must add the cells and close the row and
// table.
constexpr const char16_t* kTableOpen = u"<TABLE cellSpacing=0 cellPadding=0 border=0>\n\t<TBODY>\n\t<TR class=data_row>\n";

// A label and a value, both already markup.
void RowTable(std::u16string& page, const std::u16string& label, const std::u16string& value) {
  page += kTableOpen;
  page += u"\t<TD class=data_var1 noWrap>" + label + u"</TD>\n";
  page += u"\t<TD class=data1 noWrap>" + value + u"</TD></TR>\n</TABLE>\n";
}

// The end argument replaces the closing tag, so a caller that passes its own must include the
// table's end, as the date header does to add a line break.
void HeaderTable(std::u16string& page, const std::u16string& label, const char16_t* valueClass,
                 const std::u16string& value, const char16_t* end = u"</TABLE>\n") {
  page += kTableOpen;
  page += u"\t<TD class=data_header_b noWrap>" + label + u"</TD>\n";
  page += std::u16string(u"\t<TD class=") + valueClass + u" noWrap>" + value + u"</TD></TR>\n" + end;
}

void SectionTitle(std::u16string& page, const std::u16string& text) {
  page += u"<DIV class=data_header_b>" + text + u"</DIV>\n";
}

// The function name must be one that WriteHead defines in the page script. Both arguments go into
// single-quoted attributes unescaped, so they must be literals without an apostrophe.
std::u16string Button(const char16_t* function, const char16_t* title) {
  return std::u16string(u"<a class='squarebutton' href='javascript:OnClick=") + function + u"()' title='" + title +
         u"'><span>Edit</span></a>";
}

// Writes everything up to the opened body; DayInfoPageText closes body and html at the end.
void WriteHead(std::u16string& page, const std::u16string& imageFolder) {
  page += u"<html>\n<head>\n" + vrkPagePolicy::Meta(vrkPagePolicy::Scripts::kFilesAndBlocks) + u"<style type='text/css'>\t\n";
  page +=
      u"html, body { overflow: auto; margin: 5px; padding: 5px; width: 100%; height: 100%;"
      u" background-color: rgb(232,244,255); font-family: arial, courier, serif; }\n"
      u".data_table { border-collapse:collapse; border:0; }\n"
      u".data_row { }\n"
      u".data_header_b { font-size:16px; padding: 2px 4px; vertical-align:bottom; font-weight:bold; }\n"
      u".data_header { font-size:16px; padding: 2px 4px; vertical-align:bottom; }\n"
      u".data_header_2b { font-size:14px; padding: 2px 4px 2px 6px; vertical-align:bottom; font-weight:bold; }\n"
      u".data_var { font-size:12px; padding: 2px 4px 2px 2px; white-space:nowrap; }\n"
      u".data_var1 { font-size:12px; padding: 4px 2px 4px 10px; font-weight:bold; white-space:nowrap; }\n"
      u".data_var2 { font-size:12px; padding: 4px 2px 4px 15px; white-space:nowrap; }\n"
      u".data { font-size:12px; padding: 2px 4px 2px 6px; white-space:nowrap; }\n"
      u".data1 { font-size:12px; padding: 4px; text-align:left; white-space:nowrap; }\n"
      u".data2 { font-size:10px; padding: 4px 4px 4px 15px; text-align:left; white-space:nowrap; }\n";
  // These rules are style text, so they have to be added before the style element is closed below.
  SummaryPageFrame::WriteSquareButtonRules(page, imageFolder);
  page += u"</style>\t\t\t\t\t\n";
  // The buttons work by navigating to a cmd: address, which names the action for the host of the
  // page.
  page += u"<script type=\"text/javascript\">\n<!--  \n"
          u"function editInfo() { window.location = 'cmd:editInfo'; }\n"
          u"function editDietRecord() { window.location = 'cmd:editDietRecord'; }\n"
          u"// --> \n</script> \n</head>\n<body>\n";
}

// Keeps a reference to the settings, so it mustn't outlive them. The units pointer inside is used
// without a test by Distance and by the speed row in WriteTracks, so it must be set whenever a
// distance or track is written.
struct Units {
  const DayInfoPageUnits_S& settings;
  std::u16string Weight(double kg) const {
    const bool pounds = settings.weightUnit == 1;
    return Fixed(pounds ? duUnits_C::KgToLbs(kg) : kg) + u" " + Text(pounds ? IDS_UNIT_POUND : IDS_UNIT_KG);
  }
  std::u16string Length(double cm) const {
    // Height unit 1 gives plain inches, not feet and inches: 180 cm is written as 70.9.
    if (settings.heightUnit != 1) return Fixed(cm) + u" " + Text(IDS_UNIT_CM);
    double inches = 0;
    duUnits_C::CmToInches(cm, inches);
    return Fixed(inches) + u" " + Text(IDS_UNIT_IN);
  }
  // The joint goes between number and unit; the workout section passes a space and the track rows
  // pass nothing.
  std::u16string Distance(double km, const char16_t* joint) const {
    utWString_C number, unit;
    settings.units->FormatDistance(km, number, unit, false);
    return Str(number) + joint + Str(unit);
  }
};

// Writes the same three rows with or without a record, with dashes for a value that is missing or
// zero.
void WriteWorkout(std::u16string& page, const CSportDateRecord* record, const Units& units) {
  std::u16string time = u"--", distance = u"-- ", calories = u"--";
  if (record) {
    const SportDuration span = record->GetWorkoutTime();
    if (span > 0) {
      const DurationParts_S parts = SplitDuration(span);
      // Hours are left out when there are none: 45 minutes shows minutes only, while 95 minutes
      // shows 1 hour and 35 minutes. Seconds are dropped.
      time = parts.hours <= 0 ? Whole(parts.minutes) + Text(IDS_UNIT_MIN)
                              : Whole(parts.hours) + Text(IDS_UNIT_HOUR) + Whole(parts.minutes) + Text(IDS_UNIT_MIN);
    }
    const double km = record->GetWorkoutDistance();
    if (km > 0) distance = units.Distance(km, u" ");
    const int32_t kcal = record->GetWorkoutCaloriesWhole();
    if (kcal != 0) calories = Whole(kcal);
  }
  SectionTitle(page, Escaped(Text(IDS_WORKOUT)));
  RowTable(page, Escaped(Text(IDS_TIME_COLON)), Escaped(time));
  RowTable(page, Escaped(Text(IDS_DISTANCE_COLON)), Escaped(distance));
  RowTable(page, Escaped(Text(IDS_CALORIES_COLON)), Escaped(calories + u" " + Text(IDS_UNIT_KCALS)));
  page += u"<BR />\n";
}

// Weight and weight goal get a row in each case, with dashes when unknown. The other values get
// one only when the record has them.
void WriteFitness(std::u16string& page, const CSportDateRecord* record, const Units& units) {
  HeaderTable(page, Escaped(Text(IDS_FITNESS)), u"data_header", Button(u"editInfo", u"Edit..."));
  std::u16string weight = u"--", goal = u"--";
  // Collected first because they must follow the weight and goal rows, which are written after the
  // record is read. The values are plain text here and are escaped when written.
  std::vector<std::pair<uint32_t, std::u16string>> rows;
  std::u16string diary;
  if (record) {
    double kg = 0, planned = 0, fat = 0, fatMass = 0, waist = 0;
    if (record->GetWeight(kg)) weight = units.Weight(kg);
    if (record->GetPlannedWeight(planned)) goal = units.Weight(planned);
    // Percentage and mass share one row: 20 percent with 14 kg of fat gives 20.0 %(14.0 kg), the
    // mass in the user's weight unit.
    if (record->GetBodyFat(fat, fatMass))
      rows.emplace_back(IDS_BODY_FAT_COLON, Fixed(fat) + u" %(" + units.Weight(fatMass) + u")");
    if (record->GetWaist(waist)) rows.emplace_back(IDS_WAIST_COLON, units.Length(waist));
    if (record->GetIntakeCalories() > 0)
      rows.emplace_back(IDS_CALORIES_INTAKES, Fixed(record->GetIntakeCalories()) + Text(IDS_UNIT_KCALS));
    int32_t rate = 0, high = 0, low = 0;
    if (record->GetHeartRate(rate)) rows.emplace_back(IDS_HEART_RATE_COLON, Whole(rate) + u" " + Text(IDS_UNIT_BPM));
    if (record->GetBloodPressure(high, low)) rows.emplace_back(IDS_BLOOD_PRESSURE_COLON, Whole(high) + u" / " + Whole(low));
    utWString_C text;
    if (record->GetDiary(text)) diary = Str(text);
  }
  RowTable(page, Escaped(Text(IDS_WEIGHT_COLON)), Escaped(weight));
  RowTable(page, Escaped(Text(IDS_WEIGHT_GOAL_COLON)), Escaped(goal));
  for (const auto& [label, value] : rows) RowTable(page, Escaped(Text(label)), Escaped(value));
  // The diary needs a table of its own because its label and text stand in two rows, each spanning
  // both columns.
  if (!diary.empty()) {
    page += kTableOpen;
    page += u"\t<TD class=data_var1 noWrap colSpan=2>" + Escaped(Text(IDS_DIARY_COLON)) + u"</TD></TR>\n";
    page += u"\t<TR class=data_row>\n\t<TD class=data2 noWrap colSpan=2>" + Escaped(diary) + u"</TD></TR>\n</TABLE>\n";
  }
}

// The title and edit button are written before the early return, so a day without foods still
// offers the way to add some.
void WriteDiet(std::u16string& page, const CSportDateRecord* record) {
  page += u"<BR />\n";
  HeaderTable(page, Escaped(Text(IDS_DIET_RECORD)), u"data_header", Button(u"editDietRecord", u"Edit Diet Record..."));
  utList_C<CFoodRecord*> foods;
  if (!record || record->GetFoods(foods) == 0) return;
  static constexpr uint32_t kMeals[4] = {IDS_BREAKFAST, IDS_LUNCH, IDS_DINNER, IDS_SPORT_OTHER};
  // One block per meal groups the foods whatever order the list has, and the page then shows
  // breakfast, lunch, dinner and other in that order.
  std::u16string blocks[4];
  for (utListNode_S* at = foods.GetHeadPosition(); at;) {
    // GetNext also moves the position on, so the continue below goes to the next food instead of
    // repeating this one.
    const CFoodRecord* food = utList_C<CFoodRecord*>::GetNext(at);
    int32_t kind = 0;
    double kcal = 0;
    utWString_C name, quantity;
    food->GetValues(kind, name, quantity, kcal);
    // The kind indexes blocks and kMeals, which have four entries; a food with another kind is
    // left off the page.
    if (kind < 0 || kind > 3) continue;
    std::u16string& block = blocks[kind];
    // The meal's title is written with its first food, so a meal without foods leaves no title.
    if (block.empty()) block = u"<DIV class=data_header_2b>" + Escaped(Text(kMeals[kind])) + u"</DIV>\n";
    block += u"<TABLE cellSpacing=0 cellPadding=0 border=0>\n\t<TBODY>\n\t<TR><TD class=data_var2 noWrap>" +
             Escaped(Str(name)) + u"(" + Escaped(Str(quantity)) + u")</TD>\n";
    block += u"\t<TD class=data1 noWrap>" + Escaped(u" " + Fixed(kcal) + u" " + Text(IDS_UNIT_KCALS)) +
             u"</TD></TR>\n</TABLE>\n";
  }
  bool any = false;
  for (const std::u16string& block : blocks) {
    page += block;
    any = any || !block.empty();
  }
  // The total is the record's own intake figure, not a sum of the lines above, so the two can
  // differ, for example when a food was skipped for its kind.
  if (any)
    page += u"<DIV class=data_header_2b>" +
            Escaped(Text(IDS_TOTAL) + u": " + Fixed(record->GetIntakeCalories()) + u" " + Text(IDS_UNIT_KCALS)) +
            u"</DIV>\n";
}

// Lists the user's tracks that match the day filter. The section title comes after the query, so a
// day without tracks adds nothing.
void WriteTracks(std::u16string& page, const CSportDate& date, CSportUser& user, const Units& units) {
  CSportTrackFilter filter;
  filter.SetDay(date.GetYear(), date.GetMonth(), date.GetDay());
  utList_C<CSportTrack*> tracks;
  if (user.QueryTracks(filter, tracks, true) == 0) return;
  SectionTitle(page, Escaped(Text(IDS_TRACK_INFORMATION)));
  for (utListNode_S* at = tracks.GetHeadPosition(); at;) {
    CSportTrack* track = utList_C<CSportTrack*>::GetNext(at);
    SportTime start = 0, end = 0;
    track->GetTimeRange(false, start, end);
    int32_t bias = 0;
    bool daylight = false;
    utWString_C zone;
    track->GetTimeZone(bias, daylight, zone);
    // Start and finish are converted with the bias and daylight flag stored in the track, so they
    // show its own local time and not that of this computer.
    const LocalParts_S from = FileTimeToLocalParts(start, bias, daylight);
    const LocalParts_S to = FileTimeToLocalParts(end, bias, daylight);
    // These are durations, not times of day, so no time zone is applied to them.
    const DurationParts_S total = SplitDuration(track->GetTotalTime());
    const DurationParts_S moving = SplitDuration(track->GetTotalMovingTime());
    utWString_C speed, speedUnit;
    units.settings.units->FormatSpeed(track->GetAverageMovingSpeed(), speed, speedUnit, 2, false);
    RowTable(page, Escaped(Text(IDS_TRACK_NAME_COLON)), Escaped(Str(track->GetTrackName())));
    RowTable(page, Escaped(Text(IDS_START_TIME_COLON)), Escaped(Clock(from.hour, from.minute, from.second)));
    RowTable(page, Escaped(Text(IDS_FINISH_TIME_COLON)), Escaped(Clock(to.hour, to.minute, to.second)));
    RowTable(page, Escaped(Text(IDS_TOTAL_TIME_COLON)), Escaped(Clock(total.hours, total.minutes, total.seconds)));
    RowTable(page, Escaped(Text(IDS_MOVING_TIME_COLON)), Escaped(Clock(moving.hours, moving.minutes, moving.seconds)));
    RowTable(page, Escaped(Text(IDS_DISTANCE_COLON)), Escaped(units.Distance(track->GetTotalDistance(), u"")));
    RowTable(page, Escaped(Text(IDS_AVERAGE_SPEED_COLON)), Escaped(Str(speed) + Str(speedUnit)));
    const std::u16string note = Str(track->GetNote());
    if (!note.empty()) RowTable(page, Escaped(Text(IDS_NOTE_COLON)), Escaped(note));
    page += u"<BR />\n";
  }
}

}  // namespace

// The record may be null, which gives dashes and empty sections, and the user may be null, which
// leaves out the tracks. The date comes from the argument, so the header is right even without a
// record.
std::u16string DayInfoPageText(const CSportDate& date, const CSportDateRecord* record, CSportUser* user,
                               const DayInfoPageUnits_S& settings) {
  const Units units{settings};
  std::u16string page;
  WriteHead(page, settings.imageFolder);
  // The value goes in unescaped because it holds only digits and slashes; year 2024, month 3, day
  // 5 gives 2024/03/05.
  HeaderTable(page, Escaped(Text(IDS_DATE_COLON)), u"data_header_b",
              QStringLiteral("%1/%2/%3")
                  .arg(date.GetYear(), 4, 10, QLatin1Char('0'))
                  .arg(date.GetMonth(), 2, 10, QLatin1Char('0'))
                  .arg(date.GetDay(), 2, 10, QLatin1Char('0'))
                  .toStdU16String(),
              u"</TABLE><BR />\n");
  WriteWorkout(page, record, units);
  WriteFitness(page, record, units);
  WriteDiet(page, record);
  page += u"<BR />\n";
  if (user) WriteTracks(page, date, *user, units);
  page += u"</body>\n</html>\n";
  return page;
}
