/*
 * Sorts a user's tracks within a date span into rows by day, week or month, or one row per
 * activity, and writes the date texts for them. StatPeriodIndex turns a date into a running number
 * and StatPeriodSpan turns that number back into dates; the two must agree for each unit, because
 * rows are filled by the first and labelled through the second. CollectStatPeriods sets the unit,
 * first index and tracks that DateText later reads. The rows hold plain track pointers that
 * nothing here deletes, so they are usable only as long as those tracks exist.
 */
#include "velorit/SportStatPeriods.h"

#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/CSportUser.h"
#include "utList.h"

namespace {

constexpr const char16_t* kMonths[12] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};

}  // namespace

int32_t StatPeriodIndex(const CSportDate& date, int32_t unit) {
  switch (unit) {
    case kStatByDay:
      return date.GetDayNumber();
    case kStatByWeek:
      return date.GetWeekNumber();
    case kStatByMonth:
      return date.GetMonthIndex();
    default:
      return 0;
  }
}

// A new time unit needs its case both here and in StatPeriodIndex; otherwise its rows would show
// no dates.
CSportDateSpan StatPeriodSpan(int32_t unit, int32_t index) {
  CSportDateSpan span;
  switch (unit) {
    case kStatByDay:
      DateFromDayNumber(span, index);
      break;
    case kStatByWeek:
      span.SetWeek(index);
      break;
    case kStatByMonth:
      span.SetMonthIndex(index);
      break;
    default:
      break;
  }
  return span;
}

const char16_t* StatMonthAbbreviation(int32_t month) {
  // The clamping keeps the table index within 0 to 11 for any input.
  if (month < 1) month = 1;
  if (month > 12) month = 12;
  return kMonths[month - 1];
}

utWString_C StatTableDateText(int32_t unit, const CSportDateSpan& period) {
  const CSportDate a = period.GetStart();
  const CSportDate b = period.GetEnd();
  utWString_C text;
  switch (unit) {
    case kStatByDay:
      Format(text, u"%d/%d/%d", a.GetYear(), a.GetMonth(), a.GetDay());
      break;
    case kStatByWeek:
      Format(text, u"%d/%d/%d ~ %d/%d/%d", a.GetYear(), a.GetMonth(), a.GetDay(), b.GetYear(), b.GetMonth(),
             b.GetDay());
      break;
    case kStatByMonth:
      Format(text, u"%d/%s", a.GetYear(), StatMonthAbbreviation(a.GetMonth()));
      break;
    default:
      break;
  }
  return text;
}

utWString_C StatActivityDateText(const CSportDate& start, const utWString_C& name) {
  utWString_C text;
  // An unset name may give a null pointer, which must not reach %s, so an empty text takes its
  // place.
  Format(text, u"%d/%d %s", start.GetMonth(), start.GetDay(), name.GetStr() ? name.GetStr() : u"");
  return text;
}

utWString_C StatChartPeriodLabel(int32_t unit, const CSportDateSpan& period, bool shortForm) {
  const CSportDate a = period.GetStart();
  const CSportDate b = period.GetEnd();
  utWString_C text;
  switch (unit) {
    case kStatByDay:
      if (shortForm)
        Format(text, u"%d", a.GetDay());
      else
        Format(text, u"%.d/%.2d/%.2d", a.GetYear(), a.GetMonth(), a.GetDay());
      break;
    case kStatByWeek:
      // The short form shows just the first day of the week; the long one adds the last.
      if (shortForm)
        Format(text, u"%.2d/%.2d", a.GetMonth(), a.GetDay());
      else
        Format(text, u"%.2d/%.2d - %.2d/%.2d", a.GetMonth(), a.GetDay(), b.GetMonth(), b.GetDay());
      break;
    case kStatByMonth:
      if (shortForm)
        text.Assign(StatMonthAbbreviation(a.GetMonth()));
      else
        Format(text, u"%d %s", a.GetYear(), StatMonthAbbreviation(a.GetMonth()));
      break;
    default:
      break;
  }
  return text;
}

utWString_C StatChartActivityLabel(const CSportDate& start, const utWString_C& name, bool shortForm) {
  utWString_C text;
  if (shortForm)
    Format(text, u"%d/%d", start.GetMonth(), start.GetDay());
  else
    Format(text, u"%s %.2d/%.2d", name.GetStr() ? name.GetStr() : u"", start.GetMonth(), start.GetDay());
  return text;
}

utWString_C StatPeriods_S::DateText(int32_t i) const {
  // Activity rows have no period index to turn into dates, so their text comes from the track
  // itself.
  if (unit != kStatByActivity) return StatTableDateText(unit, Span(i));
  // Each activity row is made with exactly one track, so front() is valid as long as i is below
  // Count().
  CSportTrack* track = tracks[static_cast<size_t>(i)].front();
  return StatActivityDateText(track->GetStartDate(true), track->GetTrackName());
}

StatPeriods_S CollectStatPeriods(CSportUser* user, const CSportDateSpan& span, int32_t unit, int32_t sportType) {
  StatPeriods_S periods;
  periods.unit = unit;
  const bool byPeriod = unit != kStatByActivity;
  periods.first = byPeriod ? StatPeriodIndex(span.GetStart(), unit) : 1;
  // Both end periods count: by month, a span from 20 January to 5 March of one year gives 3 rows,
  // even though the first and last are only partly covered.
  const int32_t count = byPeriod ? StatPeriodIndex(span.GetEnd(), unit) - periods.first + 1 : 0;
  // Must come before the resize, where a negative count would turn into a huge size.
  if (byPeriod && count <= 0) return periods;
  if (byPeriod) periods.tracks.resize(static_cast<size_t>(count));
  utList_C<CSportTrack*> found;
  // Without a user the found list stays empty, but the period rows sized above remain, each
  // without tracks.
  if (user) {
    CSportTrackFilter filter;
    filter.Clear();
    filter.SetSportType(sportType);
    user->QueryTracks(filter, found, true);
  }
  // One query of the sport type, each track's local start day read once: kept when it lies in the
  // span, as a range query keeps it, and put into the period of that day, in the user's track
  // order within each.
  for (utListNode_S* pos = found.GetHeadPosition(); pos;) {
    CSportTrack* track = utList_C<CSportTrack*>::GetNext(pos);
    const CSportDate start = track->GetStartDate(true);
    // Both end days belong to the span. The test is on days, not periods, so with a span starting
    // on 20 January a track of 10 January is dropped although January has a row.
    if (start < span.GetStart() || span.GetEnd() < start) continue;
    if (!byPeriod) {
      // The braces build a one-element list, the single track that DateText relies on.
      periods.tracks.push_back({track});
      continue;
    }
    // Position relative to the first row; with the first month index as 0, a March track of a span
    // starting in January goes to row 2.
    const int32_t at = StatPeriodIndex(start, unit) - periods.first;
    if (at >= 0 && at < count) periods.tracks[static_cast<size_t>(at)].push_back(track);
  }
  periods.figures.reserve(periods.tracks.size());
  // Runs after the sorting is finished and covers empty rows too, so that figures and tracks keep
  // the same indexes. Changing the tracks afterwards would break that pairing.
  for (const std::vector<CSportTrack*>& tracks : periods.tracks) periods.figures.push_back(GetStatValues(tracks));
  return periods;
}
