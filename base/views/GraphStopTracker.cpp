#include "GraphStopTracker.h"

namespace {

constexpr double kStopSpeed = 1.0;
constexpr double kFastestSpeed = 3000.0;
constexpr int64_t kLongestGapMs = 60000;
constexpr int64_t kTicksPerMs = 10000;

}  // namespace

double GraphStopTracker::Add(int64_t logTime, int64_t rowTimeMs, double speed) {
  if (!(speed >= 0.0 && speed <= kFastestSpeed)) speed = 0.0;
  if (speed > m_maxSpeed) m_maxSpeed = speed;
  if (speed > kStopSpeed) {
    if (m_state == 2) m_stopped += m_stopEnd - m_stopStart;
    m_state = 0;
  } else if (m_state == 0) {
    m_state = 1;
    m_stopStart = logTime;
  } else {
    m_state = 2;
    m_stopEnd = logTime;
  }
  if (m_hasPrevious && rowTimeMs - m_previousMs > kLongestGapMs && m_state != 2)
    m_stopped += (rowTimeMs - m_previousMs) * kTicksPerMs;
  m_hasPrevious = true;
  m_previousMs = rowTimeMs;
  return speed;
}

int64_t GraphStopTracker::Finish() const { return m_state == 2 ? m_stopped + m_stopEnd - m_stopStart : m_stopped; }
