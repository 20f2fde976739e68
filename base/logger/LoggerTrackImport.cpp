#include "LoggerTrackImport.h"

#include <utility>

#include "LoggerResult.h"
#include "LoggerTrackBuilding.h"
#include "utWString.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

constexpr double kMaxSpeed = 1000.0;  // km/h

utFileTime_C FileTimeOf(const LogPoint& point) {
  utFileTime_C time;
  if (point.time != 0) time.SetFromUnix(point.time, point.milliseconds);
  return time;
}

// The track name of the point, else "Track2026/05/01_10:00" of its time in UTC, else "Track".
utWString_C LineName(const LogPoint& point, const utFileTime_C& time) {
  if (point.trackName) return utWString_C(point.trackName);
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
  utWString_C name(u"Track");
  if (time.Value() != 0 && time.ToUtcParts(year, month, day, hour, minute, second, 0, milliseconds))
    Format(name, u"Track%d/%02d/%02d_%02d:%02d", year, month, day, hour, minute);
  return name;
}

// The point's own name, else its position.
utWString_C PlacemarkName(const LogPoint& point) {
  if (point.name && *point.name) return utWString_C(point.name);
  return PositionName(point);
}

}  // namespace

LoggerTrackImport::LoggerTrackImport(vrkProject_C& project, const vrkType_C* lineType)
    : m_project(project), m_lineType(lineType) {
  utList_C<vrkLine_C*> existing;
  m_lineCounter = project.GetLines(existing, nullptr, true);
}

void LoggerTrackImport::HoldLines(HeldTrackLine::Choice_F choice) { m_held.emplace(std::move(choice)); }

bool LoggerTrackImport::EndLine() {
  if (!m_held) {
    vrkLine::ComputeDisplayLevels(m_line, 0);
    return true;
  }
  std::vector<vrkWayPoint_C*> made;
  const bool stored = m_held->Store(m_project, m_line, &made);
  for (size_t i = 0; stored && i < m_heldFlags.size(); ++i) {
    const HeldFlag& flag = m_heldFlags[i];
    if (vrkPOI_C* poi = AddPushToLogPOI(m_project, flag.name.GetStr(), made[flag.index], flag.coordinate,
                                        flag.timed ? &flag.time : nullptr))
      m_placemarks.AddTail(poi);
  }
  m_heldFlags.clear();
  return stored;
}

int32_t LoggerTrackImport::Add(const LogPointList& points) {
  for (int32_t i = 0; i < points.GetCount() && m_result == LoggerResult::kOk; ++i) {
    const LogPoint& point = *points.GetAt(i);
    // Written so that a speed that is not a number is skipped too.
    if (!(point.speed >= 0.0f && point.speed <= kMaxSpeed)) continue;
    m_used = true;
    const utFileTime_C time = FileTimeOf(point);
    const duCoordinate_C coordinate(point.longitude, point.latitude, point.height);
    const utFileTime_C* timeOrNone = point.time != 0 ? &time : nullptr;
    if (point.kind == LogPoint::kMarkerOnly) {
      if (vrkPOI_C* poi =
              AddPushToLogPOI(m_project, PlacemarkName(point).GetStr(), nullptr, coordinate, timeOrNone))
        m_placemarks.AddTail(poi);
      continue;
    }
    if (!m_line || point.trackStart != 0) {
      if (m_line && !EndLine()) {
        m_result = LoggerResult::kProjectWriteFailed;
        break;
      }
      m_line = CreateTrackLine(m_project, LineName(point, time).GetStr(), m_lineType, time, m_lineCounter);
      m_trackLine = m_line;
      if (!m_line) {
        m_result = LoggerResult::kProjectWriteFailed;
        break;
      }
      m_made.AddTail(m_line);
    }
    TrackPointValues_S values;
    values.temperature = point.temperature;
    values.heartRate = point.heartRate;
    values.cadence = point.cadence;
    values.gX = point.gX;
    values.gY = point.gY;
    values.gZ = point.gZ;
    if (m_held) {
      if (!m_held->Add(point.longitude, point.latitude, point.height, time, point.speed, values)) {
        m_result = LoggerResult::kProjectWriteFailed;
      } else if (point.kind == LogPoint::kFlaggedPoint) {
        m_heldFlags.push_back(
            {m_held->GetCount() - 1, PlacemarkName(point), coordinate, time, timeOrNone != nullptr});
      }
      continue;
    }
    vrkWayPoint_C* wayPoint = AppendTrackPoint(m_project, m_line, point.longitude, point.latitude,
                                               point.height, time, point.speed, values);
    if (!wayPoint) {
      m_result = LoggerResult::kProjectWriteFailed;
    } else if (point.kind == LogPoint::kFlaggedPoint) {
      if (vrkPOI_C* poi =
              AddPushToLogPOI(m_project, PlacemarkName(point).GetStr(), wayPoint, coordinate, timeOrNone))
        m_placemarks.AddTail(poi);
    }
  }
  return m_result;
}

bool LoggerTrackImport::RenameTrackLine(const char16_t* name) {
  return m_trackLine && vrkLine::SetName(m_trackLine, name);
}

int32_t LoggerTrackImport::Finish(int32_t result, utList_C<vrkLine_C*>& lines) {
  if (result == LoggerResult::kOk) result = m_result;
  if (result != LoggerResult::kOk) {
    if (m_held) m_held->Clear();
    m_heldFlags.clear();
    DeleteLineList(m_made);
    m_line = m_trackLine = nullptr;
    return result;
  }
  if (!m_used) return LoggerResult::kNoData;
  if (m_line && !EndLine()) {
    DeleteLineList(m_made);
    m_line = m_trackLine = nullptr;
    return LoggerResult::kProjectWriteFailed;
  }
  while (!m_made.IsEmpty()) lines.AddTail(m_made.RemoveHead());
  m_line = m_trackLine = nullptr;
  return LoggerResult::kOk;
}

void LoggerTrackImport::Abandon() {
  if (m_held) m_held->Clear();
  m_heldFlags.clear();
  while (!m_placemarks.IsEmpty()) DeletePOI(m_placemarks.RemoveHead());
  DeleteLineList(m_made);
  m_line = m_trackLine = nullptr;
}
