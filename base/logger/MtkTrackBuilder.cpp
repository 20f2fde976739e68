#include "MtkTrackBuilder.h"

#include "LoggerResult.h"
#include "LoggerTrackBuilding.h"
#include "MtkTrackSplit.h"
#include "duGeometry.h"
#include "utFileTime.h"
#include "vrkProject.h"

namespace {

// The placemark of a marked or flagged point, on the waypoint when one is given.
bool AddPlacemark(vrkProject_C& project, const LogPoint& point, const vrkWayPoint_C* wayPoint,
                  const utFileTime_C& time) {
  return AddPushToLogPOI(project, PositionName(point).GetStr(), wayPoint,
                         duCoordinate_C(point.longitude, point.latitude, point.height), &time) != nullptr;
}

}  // namespace

int32_t MtkTrackBuilder::BuildTracks(const LogPointList& points, LoggerProgress& progress) {
  const int32_t count = points.GetCount();
  if (count <= 0) return LoggerResult::kNoData;
  TrackLineRun run(m_project, m_lineType, progress, count);
  MtkTrackSplit split(m_splitSeconds);
  int32_t result = LoggerResult::kOk;
  int32_t accepted = 0;
  for (int32_t i = 0; i < count && result == LoggerResult::kOk; ++i) {
    const LogPoint& point = *points.GetAt(i);
    utFileTime_C time;
    time.SetFromUnix(point.time, point.milliseconds);
    const MtkTrackSplit::Step step = split.Next(point, time);
    if (step == MtkTrackSplit::Step::kSkip) continue;
    ++accepted;
    run.Step(i);
    if (step == MtkTrackSplit::Step::kPlacemark) {
      if (!AddPlacemark(m_project, point, nullptr, time)) result = LoggerResult::kProjectWriteFailed;
      continue;
    }
    if (step == MtkTrackSplit::Step::kNewTrack)
      result = run.StartLine(LocalTrackName(m_prefix, time).GetStr(), time);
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
  }

  if (result == LoggerResult::kOk && accepted == 0) return LoggerResult::kNoData;
  return run.Finish(result, m_lines);
}
