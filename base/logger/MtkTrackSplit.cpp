#include "MtkTrackSplit.h"

#include "duGeometry.h"

namespace {

constexpr uint64_t kTicksPerSecond = 10000000;

}  // namespace

MtkTrackSplit::Step MtkTrackSplit::Next(const LogPoint& point, const utFileTime_C& time) {
  const uint64_t ticks = time.Value();
  // Written so that a speed that is not a number is skipped too.
  if (point.time == 0 || !(point.speed >= 0.0f) ||
      (m_haveLast && ticks < m_lastTime && m_lastTime - ticks < kTicksPerSecond)) {
    return Step::kSkip;
  }
  // A placemark of its own; the gap to the next track point is measured from the one before.
  if (point.kind == LogPoint::kMarkerOnly) return Step::kPlacemark;

  bool newLine = !m_haveLast || ticks < m_lastTime;
  if (!newLine) {
    const double gap = static_cast<double>(ticks - m_lastTime) / kTicksPerSecond;
    if (m_splitSeconds > 0) {
      newLine = gap > m_splitSeconds;
    } else if (gap > kSplitGap) {
      newLine = true;
    } else if (gap > kContinueGap) {
      newLine = GreatCircleDistanceKm(m_lastLongitude, m_lastLatitude, static_cast<float>(point.longitude),
                                      static_cast<float>(point.latitude)) >= kSplitDistanceKm;
    }
  }
  m_haveLast = true;
  m_lastTime = ticks;
  m_lastLatitude = static_cast<float>(point.latitude);
  m_lastLongitude = static_cast<float>(point.longitude);
  return newLine ? Step::kNewTrack : Step::kContinueTrack;
}
