#include "LoggerTrackBuilding.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "LoggerResult.h"
#include "LoggerTrackImport.h"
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

utWString_C PositionName(const LogPoint& point) {
  utWString_C name;
  Format(name, u"Lat:%f, Lon:%f, Ele:%f", point.latitude, point.longitude, static_cast<double>(point.height));
  return name;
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

void TrackLineRun::HoldLines(HeldTrackLine::Choice_F choice) { m_held.emplace(std::move(choice)); }

bool TrackLineRun::AppendPoint(double longitude, double latitude, double altitude, const utFileTime_C& time,
                               double speed) {
  if (m_held) return m_line != nullptr && m_held->Add(longitude, latitude, altitude, time, speed);
  return AppendTrackPoint(m_project, m_line, longitude, latitude, altitude, time, speed) != nullptr;
}

bool TrackLineRun::EndLine() {
  if (m_held) return m_held->Store(m_project, m_line);
  vrkLine::ComputeDisplayLevels(m_line, 0);
  return true;
}

void TrackLineRun::Step(int32_t index) {
  m_before = m_percent;
  m_percent = std::min(m_last, m_start + static_cast<int32_t>((index + 1) * m_step));
}

int32_t TrackLineRun::StartLine(const char16_t* name, const utFileTime_C& time) {
  if (m_line && !EndLine()) return LoggerResult::kProjectWriteFailed;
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
  if (result == LoggerResult::kOk && m_line && !EndLine()) result = LoggerResult::kProjectWriteFailed;
  if (m_held) m_held->Clear();
  if (result != LoggerResult::kOk) {
    DeleteLineList(m_made);
    m_line = nullptr;
    return result;
  }
  while (!m_made.IsEmpty()) lines.AddTail(m_made.RemoveHead());
  return result;
}

int32_t ImportLoggerTracks(vrkProject_C& project, const vrkType_C* lineType, const LogPointList& points,
                           utList_C<vrkLine_C*>& lines) {
  LoggerTrackImport import(project, lineType);
  return import.Finish(import.Add(points), lines);
}
