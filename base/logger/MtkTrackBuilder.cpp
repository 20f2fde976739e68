#include "MtkTrackBuilder.h"

#include <algorithm>

#include "LoggerResult.h"
#include "LoggerTrackBuilding.h"
#include "duGeometry.h"
#include "utFileTime.h"
#include "vrkLineLayout.h"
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
  utList_C<vrkLine_C*> existing;
  int32_t lineCounter = m_project.GetLines(existing, nullptr, true);
  const int32_t start = progress.GetCurrent();
  const int32_t last = std::max(start, progress.GetTarget() - 1);
  const double step = static_cast<double>(progress.GetTarget() - start) / count;

  int32_t result = LoggerResult::kOk;
  int32_t percent = start;
  int32_t accepted = 0;
  utList_C<vrkLine_C*> made;
  vrkLine_C* line = nullptr;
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
    const int32_t before = percent;
    percent = std::min(last, start + static_cast<int32_t>((i + 1) * step));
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
    if (newLine) {
      if (line) vrkLine::ComputeDisplayLevels(line, 0);
      line =
          CreateTrackLine(m_project, LocalTrackName(m_prefix, time).GetStr(), m_lineType, time, lineCounter);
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
    TrackPointValues_S values;
    values.order = point.validity > 1 ? -point.validity : 0;
    values.gX = point.gX;
    values.gY = point.gY;
    values.gZ = point.gZ;
    const vrkWayPoint_C* wayPoint = AppendTrackPoint(m_project, line, point.longitude, point.latitude,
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
  if (result != LoggerResult::kOk) {
    DeleteLineList(made);
    return result;
  }
  if (line) vrkLine::ComputeDisplayLevels(line, 0);
  for (utListNode_S* pos = made.GetHeadPosition(); pos;) m_lines.AddTail(utList_C<vrkLine_C*>::GetNext(pos));
  return result;
}
