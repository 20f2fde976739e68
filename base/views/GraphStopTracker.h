#pragma once

#include <cstdint>

// Stopped time of a logged track, fed point by point in line order: a run of two or more points
// at 1 km/h or less counts from its first to its last point, and a gap of more than a minute
// between two points outside such a run counts whole. Speeds below 0 or above 3000 km/h are
// taken as 0. Times are 100-ns log times; the result is a 100-ns span.
class GraphStopTracker {
 public:
  // The speed as counted, after the range check.
  double Add(int64_t logTime, int64_t rowTimeMs, double speed);
  // The stopped time, with a run still open at the last point.
  int64_t Finish() const;
  double MaxSpeed() const { return m_maxSpeed; }

 private:
  int32_t m_state = 0;  // 0 moving, 1 one slow point, 2 in a stop
  int64_t m_stopStart = 0;
  int64_t m_stopEnd = 0;
  int64_t m_stopped = 0;
  bool m_hasPrevious = false;
  int64_t m_previousMs = 0;
  double m_maxSpeed = 0.0;
};
