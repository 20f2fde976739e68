#include "LoggerTrackBuilding.h"

#include <algorithm>
#include <string_view>

#include "LoggerResult.h"
#include "utWString.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkTypeDef.h"
#include "vrkWayPointOps.h"

namespace {

constexpr const char16_t* kPlaceMarkType = u"Place Mark";
constexpr uint8_t kPOIKind = 9;
constexpr double kMaxSpeed = 1000.0;  // km/h

// Deletes the line with the start-time properties, which deleting a line leaves behind.
void DeleteTrackLine(vrkLine_C* line) {
  if (vrkObjStore_C* store = line->GetStore()) {
    for (const char16_t* name : {u"t1", u"t2"}) {
      if (vrkProp_C* prop = store->FindProperty(kVrkPropInt, line, name)) store->Delete(prop, false);
    }
  }
  DeleteLine(line, false);
}

vrkType_C* FindOrCreatePlaceMarkType(vrkProject_C& project) {
  utList_C<vrkType_C*> types;
  project.GetChildTypes(types, nullptr);
  for (utListNode_S* pos = types.GetHeadPosition(); pos;) {
    vrkType_C* type = utList_C<vrkType_C*>::GetNext(pos);
    if (type->GetObjectKind() == kPOIKind && type->GetName() &&
        std::u16string_view(type->GetName()) == kPlaceMarkType)
      return type;
  }
  return CreateTypeDef(&project, kPlaceMarkType, kPlaceMarkType, nullptr, nullptr, kPOIKind, true);
}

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
  utWString_C name;
  Format(name, u"Lat:%f, Lon:%f, Ele:%f", point.latitude, point.longitude, static_cast<double>(point.height));
  return name;
}

}  // namespace

vrkLine_C* CreateTrackLine(vrkProject_C& project, const char16_t* name, const vrkType_C* lineType,
                           const utFileTime_C& startTime, int32_t& lineCounter) {
  if (!name || !lineType) return nullptr;
  vrkLine_C* line = CreateLine(&project, name, lineType, nullptr, nullptr);
  if (!line) return nullptr;
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  vrkVStyle_C* style = CreateObjectStyle(&project, line);
  if (!style || !DefaultLineColor(lineCounter, red, green, blue, alpha) ||
      !vrkVStyle::SetFillColor(style, red, green, blue, alpha) || !vrkVStyle::SetWidth(style, 5) ||
      !vrkVStyle::SetPattern(style, 0) || !vrkObj::SetTimes(line, startTime.high, startTime.low)) {
    DeleteTrackLine(line);
    return nullptr;
  }
  ++lineCounter;
  return line;
}

vrkWayPoint_C* AppendTrackPoint(vrkProject_C& project, vrkLine_C* line, double longitude, double latitude,
                                double altitude, const utFileTime_C& time, double speed,
                                const TrackPointValues_S& values) {
  vrkMeasures_S measures;
  measures.temperature = values.temperature;
  measures.mbar = values.pressure;
  measures.bpm = values.heartRate;
  measures.rpm = values.cadence;
  vrkLogValues_S log;
  log.timeHigh = time.high;
  log.timeLow = time.low;
  log.speed = speed;
  log.accelX = values.gX / 64.0;
  log.accelY = values.gY / 64.0;
  log.accelZ = values.gZ / 64.0;
  // The project's own global map spares the store a look-up of it per point; a point off the globe
  // is refused as it is without a map.
  const duCoordinate_C coordinate(longitude, latitude, altitude);
  if (!coordinate.IsValid()) return nullptr;
  return InsertWayPointWithLogAfter(&project, line, duPoint_C(), coordinate, project.GetGlobalMap(), nullptr,
                                    values.order, false, measures, log);
}

vrkPOI_C* AddPushToLogPOI(vrkProject_C& project, const char16_t* name, const vrkWayPoint_C* wayPoint,
                          const duCoordinate_C& coordinate, const utFileTime_C* time) {
  if (!name) return nullptr;
  vrkType_C* type = FindOrCreatePlaceMarkType(project);
  vrkPOI_C* poi = CreatePOI(&project, name, type, duPoint_C(), coordinate, nullptr, 0);
  if (!poi) return nullptr;
  vrkLine_C* line = wayPoint ? vrkWayPoint::GetLine(wayPoint) : nullptr;
  vrkVStyle_C* style = CreateObjectStyle(&project, poi);
  const bool made = (!wayPoint || (line && AttachPOIAtWayPoint(&project, name, type, line, poi, wayPoint))) &&
                    style && vrkVStyle::SetIconName(style, u"push_to_log.png") &&
                    (!time || vrkObj::SetTimes(poi, time->high, time->low));
  if (!made) {
    DeletePOI(poi);
    return nullptr;
  }
  return poi;
}

void DeleteLineList(utList_C<vrkLine_C*>& lines) {
  while (!lines.IsEmpty()) DeleteTrackLine(lines.RemoveHead());
}

utWString_C LocalTrackName(const utWString_C& prefix, const utFileTime_C& time) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!time.ToLocalParts(year, month, day, hour, minute, second)) {
    year = month = day = 0;
    hour = minute = -1;
  }
  utWString_C name;
  Format(name, u"%s%d/%02d/%02d_%02d:%02d", prefix.IsEmpty() ? u"Track" : prefix.GetStr(), year, month, day,
         hour, minute);
  return name;
}

TrackLineRun::TrackLineRun(vrkProject_C& project, const vrkType_C* lineType, LoggerProgress& progress,
                           int32_t count)
    : m_project(project),
      m_lineType(lineType),
      m_progress(progress),
      m_start(progress.GetCurrent()),
      m_last(std::max(m_start, progress.GetTarget() - 1)),
      m_step(static_cast<double>(progress.GetTarget() - m_start) / std::max(count, 1)),
      m_percent(m_start),
      m_before(m_start) {
  utList_C<vrkLine_C*> existing;
  m_lineCounter = project.GetLines(existing, nullptr, true);
}

void TrackLineRun::Step(int32_t index) {
  m_before = m_percent;
  m_percent = std::min(m_last, m_start + static_cast<int32_t>((index + 1) * m_step));
}

int32_t TrackLineRun::StartLine(const char16_t* name, const utFileTime_C& time) {
  if (m_line) vrkLine::ComputeDisplayLevels(m_line, 0);
  m_line = CreateTrackLine(m_project, name, m_lineType, time, m_lineCounter);
  if (!m_line) return LoggerResult::kProjectWriteFailed;
  m_made.AddTail(m_line);
  return m_progress.Report(m_percent, LoggerStage::kCreatingLine, m_lineCounter) ? LoggerResult::kOk
                                                                                 : LoggerResult::kCancelled;
}

int32_t TrackLineRun::ReportStep() {
  if (m_percent < m_before + 5 || m_progress.Report(m_percent, LoggerStage::kCreatingLine, m_lineCounter))
    return LoggerResult::kOk;
  return LoggerResult::kCancelled;
}

int32_t TrackLineRun::Finish(int32_t result, utList_C<vrkLine_C*>& lines) {
  if (result != LoggerResult::kOk) {
    DeleteLineList(m_made);
    return result;
  }
  if (m_line) vrkLine::ComputeDisplayLevels(m_line, 0);
  while (!m_made.IsEmpty()) lines.AddTail(m_made.RemoveHead());
  return result;
}

int32_t ImportLoggerTracks(vrkProject_C& project, const vrkType_C* lineType, const LogPointList& points,
                           utList_C<vrkLine_C*>& lines) {
  utList_C<vrkLine_C*> existing;
  int32_t lineCounter = project.GetLines(existing, nullptr, true);
  utList_C<vrkLine_C*> made;
  vrkLine_C* line = nullptr;
  bool used = false;
  int32_t result = LoggerResult::kOk;
  for (int32_t i = 0; i < points.GetCount() && result == LoggerResult::kOk; ++i) {
    const LogPoint& point = *points.GetAt(i);
    // Written so that a speed that is not a number is skipped too.
    if (!(point.speed >= 0.0f && point.speed <= kMaxSpeed)) continue;
    used = true;
    const utFileTime_C time = FileTimeOf(point);
    const duCoordinate_C coordinate(point.longitude, point.latitude, point.height);
    const utFileTime_C* timeOrNone = point.time != 0 ? &time : nullptr;
    if (point.kind == LogPoint::kMarkerOnly) {
      AddPushToLogPOI(project, PlacemarkName(point).GetStr(), nullptr, coordinate, timeOrNone);
      continue;
    }
    if (!line || point.trackStart != 0) {
      if (line) vrkLine::ComputeDisplayLevels(line, 0);
      line = CreateTrackLine(project, LineName(point, time).GetStr(), lineType, time, lineCounter);
      if (!line) {
        result = LoggerResult::kProjectWriteFailed;
        break;
      }
      made.AddTail(line);
    }
    TrackPointValues_S values;
    values.temperature = point.temperature;
    values.heartRate = point.heartRate;
    values.cadence = point.cadence;
    values.gX = point.gX;
    values.gY = point.gY;
    values.gZ = point.gZ;
    vrkWayPoint_C* wayPoint = AppendTrackPoint(project, line, point.longitude, point.latitude, point.height,
                                               time, point.speed, values);
    if (!wayPoint) {
      result = LoggerResult::kProjectWriteFailed;
    } else if (point.kind == LogPoint::kFlaggedPoint) {
      AddPushToLogPOI(project, PlacemarkName(point).GetStr(), wayPoint, coordinate, timeOrNone);
    }
  }
  if (result != LoggerResult::kOk) {
    DeleteLineList(made);
    return result;
  }
  if (!used) return LoggerResult::kNoData;
  if (line) vrkLine::ComputeDisplayLevels(line, 0);
  for (utListNode_S* pos = made.GetHeadPosition(); pos;) lines.AddTail(utList_C<vrkLine_C*>::GetNext(pos));
  return LoggerResult::kOk;
}
