/*
 * Collects the laps of a track and its compared tracks, orders them into rows and turns lap values
 * into display text. The track index of a row leads back to its laps through LapTrackSet_S::At.
 * Times go through LapDurationText, while speeds and distances take their units from duUnits_C.
 */
#include "velorit/ui/lapanalysis/LapTexts.h"

#include <algorithm>

#include "velorit/CSportDate.h"
#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapValue.h"
#include "velorit/CSportTrack.h"
#include "velorit/LapAnalysisStrings.h"
#include "duUnits.h"

namespace {

// A std::u16string must not be built from a null pointer, so a null text becomes an empty string.
std::u16string Str(const utWString_C& text) { return text.GetStr() ? std::u16string(text.GetStr()) : std::u16string(); }

template <typename... Args>
std::u16string Formatted(const char16_t* format, Args... args) {
  utWString_C text;
  Format(text, format, args...);
  return Str(text);
}

}  // namespace

LapTrackSet_S LapTrackSet_S::Of(CSportTrack* track) {
  LapTrackSet_S set;
  if (!track) return set;
  set.analysis = track->GetLapAnalysis();
  for (CSportTrack* other : track->GetComparisonTracks()) {
    // A null entry is dropped, so the tracks after it move up one C number.
    if (other) set.compared.push_back({other->GetTrackName(), other->GetLapAnalysis()});
  }
  return set;
}

std::vector<LapRowRef_S> InterleavedLapRows(const std::vector<size_t>& lapCounts) {
  std::vector<LapRowRef_S> rows;
  const size_t most = lapCounts.empty() ? 0 : *std::max_element(lapCounts.begin(), lapCounts.end());
  for (size_t lap = 0; lap < most; ++lap) {
    for (size_t track = 0; track < lapCounts.size(); ++track) {
      // Counts {3, 1, 2} give the rows (0,0) (1,0) (2,0) (0,1) (2,1) (0,2).
      if (lap < lapCounts[track]) rows.push_back({track, lap});
    }
  }
  return rows;
}

std::vector<LapRowRef_S> InterleavedLapRows(const LapTrackSet_S& set) {
  std::vector<size_t> counts;
  // A track without analysis keeps its place with count 0, so the track indexes of the rows stay
  // right.
  for (size_t t = 0; t < set.TrackCount(); ++t) counts.push_back(set.At(t) ? set.At(t)->GetLaps().size() : 0);
  return InterleavedLapRows(counts);
}

std::u16string LapDurationText(int64_t length, const char16_t* format, const char16_t* sign) {
  const DurationParts_S parts = SplitDurationEx(length < 0 ? 0 : length);
  // The format gets no hours, so 1 h 2 min becomes 62 minutes.
  const int32_t minutes = static_cast<int32_t>(parts.hours * 60 + parts.minutes);
  if (sign) return Formatted(format, sign, minutes, parts.seconds, parts.milliseconds);
  return Formatted(format, minutes, parts.seconds, parts.milliseconds);
}

std::u16string LapTimeText(uint64_t start, uint64_t end, const char16_t* format) {
  // The unsigned subtraction would wrap for an end before the start; such a range shows as zero.
  return LapDurationText(end > start ? static_cast<int64_t>(end - start) : 0, format);
}

std::u16string LapDiffText(const CSportLapValue& lap, const char16_t* format) {
  int64_t difference = 0;
  bool faster = false;
  lap.CompareTimeToRef(difference, faster);
  // The sign is passed even when empty, because the format then has a leading %s to fill.
  return LapDurationText(difference, format, faster ? u"-" : u"");
}

std::u16string LapSpeedText(double kmh) {
  utWString_C number, unit;
  duUnits_C::Instance().FormatSpeed(kmh, number, unit, 2, false);
  return Str(number) + u" " + Str(unit);
}

std::u16string LapDistanceText(double km) {
  utWString_C number, unit;
  duUnits_C::Instance().FormatDistance(km, number, unit, false);
  return Str(number) + u" " + Str(unit);
}

std::u16string LapLabel(const CSportLapValue& lap, size_t track, bool byLapPoints, const char16_t* separator) {
  std::u16string label = track ? Formatted(u"C%d:", static_cast<int32_t>(track)) : std::u16string();
  // Run 2, lap 3 of compared track 1 with the separator "_" reads C1:2_3.
  if (byLapPoints) label += Formatted(u"%d", lap.GetGroup()) + separator;
  label += Formatted(u"%d", lap.GetLapCounter());
  if (lap.IsBest()) label += LapString(IDS_LAP_BEST);
  return label;
}

std::u16string LapString(uint32_t id) { return Str(LoadLangString(id)); }
