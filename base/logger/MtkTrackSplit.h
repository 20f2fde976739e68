#pragma once

#include <cstdint>

#include "LogPoint.h"
#include "utFileTime.h"

// Which points of a PTSI/PMTK logger's download go into its tracks, and where a track ends: a point
// without a time, with a negative speed (or one that is no number) or less than a second before the
// point kept last is left out; a marked point is a placemark of its own; a track ends at a gap in
// time, with split seconds above 0 at a gap longer than that, by default at a gap above 5 hours or
// above 20 minutes when the logger moved 1 km or more in it, and at a point earlier than the last.
class MtkTrackSplit {
 public:
  static constexpr int64_t kContinueGap = 1200;
  static constexpr int64_t kSplitGap = 18000;
  static constexpr double kSplitDistanceKm = 1.0;

  enum class Step { kSkip, kPlacemark, kContinueTrack, kNewTrack };

  explicit MtkTrackSplit(int32_t splitSeconds) : m_splitSeconds(splitSeconds) {}

  // What to make of the next point, whose time (of its seconds and milliseconds) is given; a track
  // point is taken as kept.
  Step Next(const LogPoint& point, const utFileTime_C& time);

 private:
  int32_t m_splitSeconds;
  bool m_haveLast = false;
  uint64_t m_lastTime = 0;
  float m_lastLatitude = 0;
  float m_lastLongitude = 0;
};
