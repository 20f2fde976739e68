#include "ParamLogTrackBuilder.h"

#include "LoggerResult.h"
#include "utWString.h"
#include "vrkProject.h"

namespace {

utFileTime_C FileTimeOf(const LogPoint& point) {
  utFileTime_C time;
  if (point.time != 0) time.SetFromUnix(point.time, point.milliseconds);
  return time;
}

}  // namespace

bool ParamLogTrackBuilder::Uses(const LogPoint& point) const {
  // Written so that a speed that is not a number fails.
  if (!(point.speed >= 0.0f)) return false;
  if (m_untimed && point.time == 0) {
    LogPoint timed = point;
    timed.time = 1;
    return timed.IsAcceptable(0, kTimeWindowEnd);
  }
  return point.IsAcceptable(0, kTimeWindowEnd);
}

int32_t ParamLogTrackBuilder::BuildTracks(const LogPointList& points, LoggerProgress& progress) {
  const int32_t count = points.GetCount();
  if (count <= 0) return LoggerResult::kNoData;
  TrackLineRun run(m_project, m_lineType, progress, count);
  int32_t result = LoggerResult::kOk;
  const LogPoint* previous = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    const LogPoint& point = *points.GetAt(i);
    if (!Uses(point)) continue;
    run.Step(i);
    const utFileTime_C time = FileTimeOf(point);

    const bool backInTime = previous && point.time < previous->time && !(m_untimed && point.time == 0);
    const bool newLine = !previous || backInTime || point.trackStart != 0;
    if (newLine) result = run.StartLine(LocalTrackName(utWString_C(), time).GetStr(), time);
    if (result == LoggerResult::kOk) result = run.ReportStep();
    if (result != LoggerResult::kOk) break;
    if (!AppendTrackPoint(m_project, run.line(), point.longitude, point.latitude, point.height, time,
                          point.speed)) {
      result = LoggerResult::kProjectWriteFailed;
      break;
    }
    previous = &point;
  }

  if (result == LoggerResult::kOk && !previous) return LoggerResult::kNoData;
  return run.Finish(result, m_lines);
}
