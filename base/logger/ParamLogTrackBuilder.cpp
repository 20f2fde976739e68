#include "ParamLogTrackBuilder.h"

#include <algorithm>

#include "LoggerResult.h"
#include "utWString.h"
#include "vrkLineLayout.h"
#include "vrkProject.h"

namespace {

bool IsUsable(const LogPoint& point) {
  // Written so that a speed that is not a number fails.
  return point.IsAcceptable(0, ParamLogTrackBuilder::kTimeWindowEnd) && point.speed >= 0.0f;
}

utFileTime_C FileTimeOf(const LogPoint& point) {
  utFileTime_C time;
  time.SetFromUnix(point.time, point.milliseconds);
  return time;
}

}  // namespace

int32_t ParamLogTrackBuilder::BuildTracks(const LogPointList& points, LoggerProgress& progress) {
  const int32_t count = points.GetCount();
  if (count <= 0) return LoggerResult::kNoData;
  utList_C<vrkLine_C*> existing;
  int32_t lineCounter = m_project.GetLines(existing, nullptr, true);
  const int32_t start = progress.GetCurrent();
  const int32_t last = std::max(start, progress.GetTarget() - 1);
  const double step = static_cast<double>(progress.GetTarget() - start) / count;

  int32_t result = LoggerResult::kOk;
  int32_t percent = start;
  utList_C<vrkLine_C*> made;
  vrkLine_C* line = nullptr;
  const LogPoint* previous = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    const LogPoint& point = *points.GetAt(i);
    if (!IsUsable(point)) continue;
    const int32_t before = percent;
    percent = std::min(last, start + static_cast<int32_t>((i + 1) * step));
    const utFileTime_C time = FileTimeOf(point);

    if (!previous || point.time < previous->time || point.trackStart != 0) {
      if (line) vrkLine::ComputeDisplayLevels(line, 0);
      line = CreateTrackLine(m_project, LocalTrackName(utWString_C(), time).GetStr(), m_lineType, time,
                             lineCounter);
      if (!line) {
        result = LoggerResult::kProjectWriteFailed;
        break;
      }
      made.AddTail(line);
      if (!progress.Report(percent, LoggerStage::kCreatingLine, lineCounter)) {
        result = LoggerResult::kCancelled;
        break;
      }
    }
    if (percent >= before + 5 && !progress.Report(percent, LoggerStage::kCreatingLine, lineCounter)) {
      result = LoggerResult::kCancelled;
      break;
    }
    if (!AppendTrackPoint(m_project, line, point.longitude, point.latitude, point.height, time,
                          point.speed)) {
      result = LoggerResult::kProjectWriteFailed;
      break;
    }
    previous = &point;
  }

  if (result == LoggerResult::kOk && !previous) return LoggerResult::kNoData;
  if (result != LoggerResult::kOk) {
    DeleteLineList(made);
    return result;
  }
  vrkLine::ComputeDisplayLevels(line, 0);
  for (utListNode_S* pos = made.GetHeadPosition(); pos;) m_lines.AddTail(utList_C<vrkLine_C*>::GetNext(pos));
  return result;
}
