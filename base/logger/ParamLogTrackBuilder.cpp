#include "ParamLogTrackBuilder.h"

#include "LoggerResult.h"
#include "utWString.h"
#include "vrkProject.h"

namespace {

bool IsUsable(const LogPoint& point, bool untimed) {
  // Written so that a speed that is not a number fails.
  if (!(point.speed >= 0.0f)) return false;
  if (untimed && point.time == 0) {
    LogPoint timed = point;
    timed.time = 1;
    return timed.IsAcceptable(0, ParamLogTrackBuilder::kTimeWindowEnd);
  }
  return point.IsAcceptable(0, ParamLogTrackBuilder::kTimeWindowEnd);
}

utFileTime_C FileTimeOf(const LogPoint& point) {
  utFileTime_C time;
  if (point.time != 0) time.SetFromUnix(point.time, point.milliseconds);
  return time;
}

}  // namespace

int32_t ParamLogTrackBuilder::BuildTracks(const LogPointList& points, LoggerProgress& progress) {
  const int32_t count = points.GetCount();
  if (count <= 0) return LoggerResult::kNoData;
  Begin(progress, count);
  Add(points);
  return End();
}

void ParamLogTrackBuilder::Begin(LoggerProgress& progress, int32_t count) {
  m_run.emplace(m_project, m_lineType, progress, count);
  if (m_choice) m_run->HoldLines(m_choice);
  m_index = 0;
  m_result = LoggerResult::kOk;
  m_previousTime.reset();
}

int32_t ParamLogTrackBuilder::Add(const LogPointList& points) {
  for (int32_t i = 0; i < points.GetCount() && m_result == LoggerResult::kOk; ++i, ++m_index) {
    const LogPoint& point = *points.GetAt(i);
    if (!IsUsable(point, m_untimed)) continue;
    m_run->Step(m_index);
    const utFileTime_C time = FileTimeOf(point);

    const bool backInTime = m_previousTime && point.time < *m_previousTime && !(m_untimed && point.time == 0);
    const bool newLine = !m_previousTime || backInTime || point.trackStart != 0;
    if (newLine) m_result = m_run->StartLine(LocalTrackName(utWString_C(), time).GetStr(), time);
    if (m_result == LoggerResult::kOk) m_result = m_run->ReportStep();
    if (m_result != LoggerResult::kOk) break;
    if (!m_run->AppendPoint(point.longitude, point.latitude, point.height, time, point.speed)) {
      m_result = LoggerResult::kProjectWriteFailed;
      break;
    }
    m_previousTime = point.time;
  }
  return m_result;
}

int32_t ParamLogTrackBuilder::End(int32_t result) {
  if (result == LoggerResult::kOk) result = m_result;
  if (result == LoggerResult::kOk && !m_previousTime) result = LoggerResult::kNoData;
  result = m_run->Finish(result, m_lines);
  m_run.reset();
  return result;
}
