#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "utWString.h"

class CSportLapAnalysis;
class CSportLapValue;
class CSportTrack;

// The laps the lap tables and the lap export show: the shown track's analysis and those of its
// compared tracks (C1, C2 ... in list order), as the work area built them last.
struct LapTrackSet_S {
  struct Compared_S {
    utWString_C name;
    CSportLapAnalysis* analysis = nullptr;
  };
  CSportLapAnalysis* analysis = nullptr;  // null: no track
  std::vector<Compared_S> compared;

  // The track's analysis and its comparison list's; null gives an empty set.
  static LapTrackSet_S Of(CSportTrack* track);
  // Laps of track index t: 0 the shown track, i the compared track Ci.
  CSportLapAnalysis* At(size_t t) const { return t == 0 ? analysis : compared[t - 1].analysis; }
  size_t TrackCount() const { return 1 + compared.size(); }
};

// One lap row: the track index (0 shown, i for Ci) and the lap's position in that track's laps.
struct LapRowRef_S {
  size_t track = 0;
  size_t lap = 0;
  bool operator==(const LapRowRef_S&) const = default;
};

// Lap rows interleaved by lap index: lap 1 of each track in track order, then lap 2 ...; a track
// that has run out of laps is skipped.
std::vector<LapRowRef_S> InterleavedLapRows(const std::vector<size_t>& lapCounts);
std::vector<LapRowRef_S> InterleavedLapRows(const LapTrackSet_S& set);

// A time range as total minutes, seconds and milliseconds; the format takes the three ints, with
// a leading "%s" for the sign when signed is set.
std::u16string LapDurationText(int64_t length, const char16_t* format, const char16_t* sign = nullptr);
std::u16string LapTimeText(uint64_t start, uint64_t end, const char16_t* format);
// The lap's time difference to the reference lap of its own analysis; "-" when it is faster.
std::u16string LapDiffText(const CSportLapValue& lap, const char16_t* format);
// Number, blank, unit in the display units of duUnits_C (speeds with two decimals, distances one).
std::u16string LapSpeedText(double kmh);
std::u16string LapDistanceText(double km);
// The lap's label: kinds 1 and 2 "<prefix><counter>", kind 3 "<prefix><run><separator><counter>",
// with "(best)" appended to a best lap; the prefix is "C%d:" for compared track i, empty for 0.
std::u16string LapLabel(const CSportLapValue& lap, size_t track, bool byLapPoints, const char16_t* separator);
// The string-table text of a number.
std::u16string LapString(uint32_t id);
