#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct vrkLine_C;
struct vrkWayPoint_C;

// The time scale of the track slider: positions 0 to 1000 map linearly onto one track's time span,
// from its start time to the log time of its last point (100-ns units). The timed points of the
// track's layout segments are indexed when the track is set, so the point at a position is found
// by two binary searches; set the track again after its points changed.
class TrackTimeScale {
 public:
  static constexpr int32_t kRangeMax = 1000;

  // Null clears only the track; the times stay. A time the track cannot give keeps the former one.
  void SetTrack(vrkLine_C* line);
  vrkLine_C* GetTrack() const { return m_line; }
  int64_t GetStart() const { return m_start; }
  int64_t GetEnd() const { return m_end; }
  int64_t GetDuration() const { return m_duration; }

  // position x (duration / 1000), the division first; 0 without a track.
  int64_t GetElapsed(int32_t position) const;
  // (time - start) x 1000 / duration without an upper bound (a time after the end gives more than
  // 1000, never an overflow); 0 without a track, before the start or for a duration of 0.
  int64_t TimeToPos(int64_t time) const;
  // The position of a track point's log time; false without one, outside the track's span or for
  // a duration that is not positive.
  bool PosOfPoint(const vrkWayPoint_C* point, int32_t& position) const;
  // The first timed point at or after start + elapsed in the first segment whose end times enclose
  // that time (segments with an untimed end are passed over); null when no segment does.
  vrkWayPoint_C* FindWaypointAtPos(int32_t position) const;

  // At the maximum: back to 0 and false; else forward by step, at most to the maximum, and true.
  static bool Step(int32_t& position, int32_t maximum, int32_t step);

 private:
  struct Point_S {
    int64_t time;
    vrkWayPoint_C* point;
  };
  struct Segment_S {
    int64_t first;
    int64_t last;
    size_t begin;  // its timed points in m_points
    size_t end;
  };
  void IndexSegments();
  vrkWayPoint_C* FindInSegment(const Segment_S& segment, int64_t time) const;

  vrkLine_C* m_line = nullptr;
  int64_t m_start = 0;
  int64_t m_end = 0;
  int64_t m_duration = 0;
  std::vector<Point_S> m_points;
  std::vector<Segment_S> m_segments;
  // Segment ends and the points within each segment never go back in time.
  bool m_ordered = true;
};
