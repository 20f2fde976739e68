/*
 * Turns the way points of one line into the rows of the base chart and keeps that line in step
 * with the hub. Hub notices mark the rows dirty or put in another line through SetData; the rows
 * are built later, when the base calls BuildLineRows. Cursor moves and combo choices go out under
 * the chart's own listener id.
 */
#include "CMireloGraphWnd.h"

#include <QComboBox>
#include <utility>

#include "GraphStopTracker.h"
#include "ItemObject.h"
#include "SportPointTable.h"
#include "duUnits.h"
#include "utList.h"
#include "vrkLineOps.h"
#include "vrkWayPointOps.h"

namespace {

// Log times count in 100-ns ticks and rows in milliseconds: 25,000,000 ticks after the start
// become 2500.
constexpr int64_t kTicksPerMs = 10000;

}  // namespace

CMireloGraphWnd::CMireloGraphWnd(int32_t distanceSystem, utMsgHub_C& hub, OpenProject openProject,
                                 QWidget* parent)
    : CGraphWnd(distanceSystem, parent), m_hub(hub), m_openProject(std::move(openProject)) {
  // The hub keeps a raw pointer to the chart, so the destructor must unregister this id.
  m_listenerId = m_hub.Register(&CMireloGraphWnd::OnProjectNotify, this);
}

CMireloGraphWnd::~CMireloGraphWnd() { m_hub.Unregister(m_listenerId); }

void CMireloGraphWnd::BuildLineRows(vrkLine_C* line) {
  m_maxSpeed = 0.0;
  m_totalAscent = 0.0;
  m_totalDescent = 0.0;
  utList_C<vrkWayPoint_C*> waypoints;
  vrkLine::ListWayPoints(line, waypoints, -1);
  m_rows.reserve(static_cast<size_t>(waypoints.GetCount()));
  const int64_t start = LineStartTime();
  const LineFigures_S figures = m_lineFigures ? m_lineFigures(line) : LineFigures_S{};

  GraphStopTracker stops;
  WalkWayPoints(
      waypoints,
      [&](vrkWayPoint_C* w, double km) {
        int64_t logTime = 0;
        double speed = 0.0;
        // A point without a log record gets no row, but the way to it is already in km, so the
        // next row's distance includes it.
        if (!GetLogTime(w, logTime, speed)) return;
        GraphRow_S& row = m_rows.emplace_back();
        row.time = (logTime - start) / kTicksPerMs;
        stops.Add(logTime, row.time, speed);
        row.distance = DisplayThousandths(km);
        row.waypoint = w;
        TakeSeriesValues(row, static_cast<int32_t>(m_rows.size() - 1), w->alt);
      },
      figures.pieceStarts);
  m_stoppedTime = stops.Finish();
  m_gapTime = 0;
  m_maxSpeed = stops.MaxSpeed();
  // With a figures callback, its times and top speed replace those the tracker took from the
  // logged points.
  if (m_lineFigures) {
    m_stoppedTime = figures.stoppedTime;
    m_gapTime = figures.gapTime;
    m_maxSpeed = figures.maxSpeed;
  }

  const SportPointTable table = BuildPointTable(line);
  if (!table.empty()) {
    m_totalAscent = table.back().climb;
    m_totalDescent = table.back().descent;
  }
}

// New piece starts change the distances, so rows and x range are both taken anew.
void CMireloGraphWnd::SetLineFigures(LineFigures figures) {
  m_lineFigures = std::move(figures);
  SetDirty();
  ResetXRange();
}

double CMireloGraphWnd::LineKm(vrkLine_C* line) const {
  return m_lineFigures ? m_lineFigures(line).km : CGraphWnd::LineKm(line);
}

void CMireloGraphWnd::BuildLinePlacemarks(vrkLine_C* line) { AddLinePlacemarks(line, true); }

void CMireloGraphWnd::OnCursorMoved(vrkWayPoint_C* waypoint, int32_t) {
  BroadcastCursor(m_hub, m_listenerId, kHubCursorPoint, kHubCursorPosition, waypoint);
}

void CMireloGraphWnd::OnLineComboChanged() {
  QComboBox* combo = LineCombo();
  if (!combo || combo->currentIndex() < 0) return;
  auto* line = ObjectOfItem<vrkLine_C>(combo->currentData());
  utHubSelection_S choice{line, 1};
  // The chart does not hear its own broadcast, so it must take the line itself; false leaves the
  // combo list as it is.
  m_hub.Broadcast(m_listenerId, kHubLineChosen, choice);
  SetData(line, false);
}

int32_t CMireloGraphWnd::OnProjectNotify(int32_t, int32_t code, utHubParam_C param, void* user) {
  static_cast<CMireloGraphWnd*>(user)->OnNotify(code, param);
  return 0;
}

void CMireloGraphWnd::OnNotify(int32_t code, utHubParam_C param) {
  switch (code) {
    case kHubProjectOpened:
    case kHubProjectReloaded: {
      // The project must be set before its lines are queried.
      SetProject(m_openProject());
      utList_C<vrkLine_C*> lines;
      QueryProjectLines(lines);
      SetData(lines.GetHeadOrNull(), true);
      break;
    }
    case kHubDataChanged:
      SetDirty();
      update();
      break;
    case kHubLineChosen: {
      // Only a line can be shown.
      vrkObj_C* object = param.Read(kHubLineChosen).object;
      // The type code is tested before the cast; an object of another kind clears the chart.
      SetData(object && object->GetTypeCode() == kVrkLine ? static_cast<vrkLine_C*>(object) : nullptr, true);
      update();
      break;
    }
    case kHubObjectChanged:
      SetDirty();
      break;
    case kHubDistanceUnit: {
      const int32_t system = param.Read(kHubDistanceUnit);
      duUnits_C::Instance().SetDistanceSystem(system);
      SetDistanceSystem(system);
      // A distance axis holds its range in display units too.
      if (!IsTimeAxis()) {
        ResetXRange();
        UpdateControls();
      }
      update();
      break;
    }
    default:
      break;
  }
}
