/*
 * Converts between slider positions and log times and finds the waypoint that belongs to a
 * position. SetTrack reads the track's times and fills two arrays: the timed points, and the
 * segments as index ranges into them. Lookups turn the position into a time, pick the segment
 * enclosing it and then a point inside that segment. Both steps use binary search while the times
 * are in order and a linear scan otherwise. The arrays hold waypoint pointers, so they are valid
 * only as long as the track's points are.
 */
#include "wayfarn/TrackTimeScale.h"

#include <algorithm>
#include <limits>

#include "utList.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkWayPointOps.h"

namespace {

// A log record's time of 0 stands for a point logged without a time.
bool LogTime(const vrkWayPoint_C* point, int64_t& time) {
  uint32_t high = 0, low = 0;
  double speed = 0.0;
  if (!point || !vrkWayPoint::GetLogTimeSpeed(point, high, low, speed)) return false;
  time = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
  return time != 0;
}

int64_t Join(uint32_t high, uint32_t low) { return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low); }

}  // namespace

void TrackTimeScale::SetTrack(vrkLine_C* line) {
  m_line = line;
  m_points.clear();
  m_segments.clear();
  m_ordered = true;
  if (!line) return;
  uint32_t high = 0, low = 0;
  if (vrkLine::PeekStartTime(line, high, low)) m_start = Join(high, low);
  if (vrkLine::GetEndTime(line, high, low)) m_end = Join(high, low);
  m_duration = m_end - m_start;
  IndexSegments();
}

void TrackTimeScale::IndexSegments() {
  // The segments walked below come from the layout, so it is computed first if the line has none.
  if (!vrkLine::GetLayout(m_line)) vrkLine::ComputeLayout(m_line);
  int64_t previous = std::numeric_limits<int64_t>::min();
  for (vrkLineSegment_C* segment = vrkLine::GetFirstSegment(m_line); segment; segment = segment->GetNext()) {
    Segment_S entry{};
    if (!LogTime(segment->GetFirstPoint(), entry.first) || !LogTime(segment->GetLastPoint(), entry.last)) continue;
    entry.begin = m_points.size();
    utList_C<vrkWayPoint_C*> points;
    segment->GetPointsAtLevel(points, -1);
    int64_t inner = std::numeric_limits<int64_t>::min();
    for (utListNode_S* pos = points.GetHeadPosition(); pos;) {
      vrkWayPoint_C* point = utList_C<vrkWayPoint_C*>::GetNext(pos);
      int64_t time = 0;
      if (!LogTime(point, time)) continue;
      // One step back in time, here or between segments, clears the flag for the whole track,
      // because a binary search needs sorted times.
      m_ordered = m_ordered && time >= inner;
      inner = time;
      m_points.push_back({time, point});
    }
    entry.end = m_points.size();
    m_ordered = m_ordered && entry.first >= previous && entry.last >= entry.first;
    previous = entry.last;
    m_segments.push_back(entry);
  }
}

int64_t TrackTimeScale::GetElapsed(int32_t position) const {
  if (!m_line) return 0;
  // Dividing first drops the remainder: a duration of 1,234,567 gives 1,234 per position, so
  // position 1000 lies 567 units before the end. A duration below 1000 gives 0 everywhere.
  return position * (m_duration / kRangeMax);
}

int64_t TrackTimeScale::TimeToPos(int64_t time) const {
  if (!m_line || time < m_start || m_duration <= 0) return 0;
  // The product with 1000 can exceed 64 bits, hence the 128-bit step and the clamp of the
  // quotient.
  const __int128 position = static_cast<__int128>(time - m_start) * kRangeMax / m_duration;
  return position > std::numeric_limits<int64_t>::max() ? std::numeric_limits<int64_t>::max()
                                                         : static_cast<int64_t>(position);
}

bool TrackTimeScale::PosOfPoint(const vrkWayPoint_C* point, int32_t& position) const {
  int64_t time = 0;
  if (!LogTime(point, time) || time < m_start || time > m_end || m_duration <= 0) return false;
  // The time lies within the span here, so the result is 0 to 1000 and fits the narrow type.
  position = static_cast<int32_t>(static_cast<__int128>(time - m_start) * kRangeMax / m_duration);
  return true;
}

vrkWayPoint_C* TrackTimeScale::FindInSegment(const Segment_S& segment, int64_t time) const {
  const auto begin = m_points.begin() + static_cast<std::ptrdiff_t>(segment.begin);
  const auto end = m_points.begin() + static_cast<std::ptrdiff_t>(segment.end);
  auto found = m_ordered ? std::lower_bound(begin, end, time, [](const Point_S& p, int64_t t) { return p.time < t; })
                         : std::find_if(begin, end, [&](const Point_S& p) { return p.time >= time; });
  // The segment's last point is timed and not earlier than the time, so only a damaged index
  // leaves nothing found.
  if (found == end) return begin == end ? nullptr : (end - 1)->point;
  return found->point;
}

vrkWayPoint_C* TrackTimeScale::FindWaypointAtPos(int32_t position) const {
  if (!m_line) return nullptr;
  const int64_t target = m_start + GetElapsed(position);
  const auto encloses = [&](const Segment_S& s) { return s.first <= target && s.last >= target; };
  if (m_ordered) {
    // This finds the first segment ending at or after the target. If the target falls in a gap
    // between segments, that segment starts too late, encloses fails and the result is null.
    const auto found = std::lower_bound(m_segments.begin(), m_segments.end(), target,
                                        [](const Segment_S& s, int64_t t) { return s.last < t; });
    return found != m_segments.end() && encloses(*found) ? FindInSegment(*found, target) : nullptr;
  }
  const auto found = std::find_if(m_segments.begin(), m_segments.end(), encloses);
  return found != m_segments.end() ? FindInSegment(*found, target) : nullptr;
}

// With a maximum of 1000 and a step of 40, 990 goes to 1000 and returns true; the next call
// returns to 0 and reports the end with false.
bool TrackTimeScale::Step(int32_t& position, int32_t maximum, int32_t step) {
  if (position == maximum) {
    position = 0;
    return false;
  }
  position = std::min(maximum, position + step);
  return true;
}
