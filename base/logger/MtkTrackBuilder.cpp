#include "MtkTrackBuilder.h"

#include "LoggerResult.h"
#include "LoggerTrackBuilding.h"
#include "duGeometry.h"
#include "utFileTime.h"
#include "vrkProject.h"

namespace {

constexpr uint64_t kTicksPerSecond = 10000000;

// The placemark of a marked or flagged point, on the waypoint when one is given.
bool AddPlacemark(vrkProject_C& project, const LogPoint& point, const vrkWayPoint_C* wayPoint,
                  const utFileTime_C& time) {
  utWString_C name;
  Format(name, u"Lat:%f, Lon:%f, Ele:%f", point.latitude, point.longitude, static_cast<double>(point.height));
  return AddPushToLogPOI(project, name.GetStr(), wayPoint,
                         duCoordinate_C(point.longitude, point.latitude, point.height), &time) != nullptr;
}

}  // namespace

int32_t MtkTrackBuilder::BuildTracks(const LogPointList& points, LoggerProgress& progress) {
  const int32_t count = points.GetCount();
  if (count <= 0) return LoggerResult::kNoData;
  TrackLineRun run(m_project, m_lineType, progress, count);
  int32_t result = LoggerResult::kOk;
  int32_t accepted = 0;
  bool haveLast = false;
  uint64_t lastTime = 0;
  float lastLatitude = 0, lastLongitude = 0;
  for (int32_t i = 0; i < count && result == LoggerResult::kOk; ++i) {
    const LogPoint& point = *points.GetAt(i);
    utFileTime_C time;
    time.SetFromUnix(point.time, point.milliseconds);
    const uint64_t ticks = time.Value();
    // Written so that a speed that is not a number is skipped too.
    if (point.time == 0 || !(point.speed >= 0.0f) ||
        (haveLast && ticks < lastTime && lastTime - ticks < kTicksPerSecond)) {
      continue;
    }
    ++accepted;
    run.Step(i);
    if (point.kind == LogPoint::kMarkerOnly) {
      // A placemark of its own; the gap to the next track point is measured from the one before.
      if (!AddPlacemark(m_project, point, nullptr, time)) result = LoggerResult::kProjectWriteFailed;
      continue;
    }

    bool newLine = !haveLast || ticks < lastTime;
    if (!newLine) {
      const double gap = static_cast<double>(ticks - lastTime) / kTicksPerSecond;
      if (m_splitSeconds > 0) {
        newLine = gap > m_splitSeconds;
      } else if (gap > kSplitGap) {
        newLine = true;
      } else if (gap > kContinueGap) {
        newLine = GreatCircleDistanceKm(lastLongitude, lastLatitude, static_cast<float>(point.longitude),
                                        static_cast<float>(point.latitude)) >= kSplitDistanceKm;
      }
    }
    if (newLine) result = run.StartLine(LocalTrackName(m_prefix, time).GetStr(), time);
    if (result == LoggerResult::kOk) result = run.ReportStep();
    if (result != LoggerResult::kOk) break;
    TrackPointValues_S values;
    values.order = point.validity > 1 ? -point.validity : 0;
    values.gX = point.gX;
    values.gY = point.gY;
    values.gZ = point.gZ;
    const vrkWayPoint_C* wayPoint = AppendTrackPoint(m_project, run.line(), point.longitude, point.latitude,
                                                     point.height, time, point.speed, values);
    if (!wayPoint ||
        (point.kind == LogPoint::kFlaggedPoint && !AddPlacemark(m_project, point, wayPoint, time))) {
      result = LoggerResult::kProjectWriteFailed;
      break;
    }
    haveLast = true;
    lastTime = ticks;
    lastLatitude = static_cast<float>(point.latitude);
    lastLongitude = static_cast<float>(point.longitude);
  }

  if (result == LoggerResult::kOk && accepted == 0) return LoggerResult::kNoData;
  return run.Finish(result, m_lines);
}
