/*
 * Turns a sport track's point table into chart rows and reports the cursor and the marks back over
 * the application hub. BuildSeries starts the work on a dirty chart; BuildLineRows and
 * BuildTrackRows fill the rows and note in m_tableIndex which table point each row came from.
 * GetMarkerInfo and OnCursorMoved go the other way, from a row through that index to the table, so
 * rows and index must be filled together.
 */
#include "velorit/ui/charts/CSportGraphWnd.h"

#include <cmath>

#include "velorit/CSportTrack.h"
#include "DtedTileCache.h"
#include "GraphSeriesType.h"
#include "velorit/VeloritHubCodes.h"
#include "duUnits.h"

namespace {

// Divides a point's elapsed ticks into the milliseconds of a row: 20,000,000 ticks give 2000.
constexpr int64_t kTicksPerMs = 10000;

}  // namespace

CSportGraphWnd::CSportGraphWnd(int32_t distanceUnit, QWidget* parent) : CGraphWnd(distanceUnit, parent) {
  SetUnitSystem(duUnits_C::Instance().GetDistanceSystem());
  m_listenerId = GetAppMsgHub().Register(&CSportGraphWnd::OnHubMessage, this);
  DtedTileCache::Instance().WatchArrivals(this, [this] {
    SetDirty();
    update();
  });
}

// The hub holds a raw pointer to this chart as the callback's user value, so the registration must
// end with the object.
CSportGraphWnd::~CSportGraphWnd() { GetAppMsgHub().Unregister(m_listenerId); }

int32_t CSportGraphWnd::OnHubMessage(int32_t, int32_t code, utHubParam_C param, void* user) {
  auto* chart = static_cast<CSportGraphWnd*>(user);
  // A null track clears the chart. With following off this code is ignored, while unit changes are
  // still taken.
  if (code == kAppHubActivitySelected && chart->m_followSelection) {
    auto* track = param.Read(kAppHubActivitySelected);
    chart->SetData(track ? track->GetLine() : nullptr, false);
    chart->update();
  } else if (code == kAppHubDistanceUnitChanged && param) {
    chart->SetUnitSystem(param.Read(kAppHubDistanceUnitChanged));
    // A distance axis keeps its length in the display unit too.
    if (!chart->IsTimeAxis()) {
      chart->ResetXRange();
      chart->UpdateControls();
    }
    chart->update();
  }
  return 0;
}

void CSportGraphWnd::BuildSeries() {
  if (!m_dirty) return;
  // BuildTrackRows only appends, so entries of the previous line left here would shift the
  // row-to-point mapping.
  m_tableIndex.clear();
  vrkLine_C* line = GetLine();
  // A line outside the sport database leaves the chart empty and tells nobody.
  const bool sportLine = !line || CSportTrack::FromLine(line);
  BuildLineSeries();
  if (!sportLine) return;
  SetMarkPosition(0, 0);
  // The total is read after BuildLineSeries so that the marks span the new series.
  SetMarkPosition(1, m_view.total);
  OnMarkersChanged();
}

void CSportGraphWnd::BuildLineRows(vrkLine_C* line) {
  CSportTrack* track = CSportTrack::FromLine(line);
  if (!track) return;
  // Without a channel that shows the ground, the empty vector makes BuildTrackRows leave
  // groundElevation untouched.
  const bool groundShown = SeriesType(0) == kGraphEarthElevation || SeriesType(1) == kGraphEarthElevation;
  BuildTrackRows(track->GetPointTable(), groundShown ? GetGroundElevations(line) : std::vector<double>());
}

void CSportGraphWnd::BuildLinePlacemarks(vrkLine_C* line) { AddLinePlacemarks(line, false); }

double CSportGraphWnd::LineKm(vrkLine_C* line) const {
  // The rows' own distance, which leaves out the ways between the pieces of a merged track.
  CSportTrack* track = CSportTrack::FromLine(line);
  if (!track || track->GetPointTable().empty()) return CGraphWnd::LineKm(line);
  return track->GetPointTable().back().distance;
}

// Points without a way point get no row, so row numbers and table indices drift apart: of points
// 0, 1 and 2 with 1 lacking a way point, rows 0 and 1 remain and m_tableIndex holds 0 and 2.
void CSportGraphWnd::BuildTrackRows(const SportPointTable& table, const std::vector<double>& ground) {
  m_rows.reserve(table.size());
  m_tableIndex.reserve(table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const SportPointRow_S& point = table[i];
    if (!point.waypoint) continue;
    GraphRow_S& row = m_rows.emplace_back();
    row.time = point.elapsed / kTicksPerMs;
    row.distance = DisplayThousandths(point.distance);
    row.pointFlags = point.segmentEnd;
    row.waypoint = point.waypoint;
    // The line and the point table may differ in length: only the elevations there are read.
    if (i < ground.size()) row.groundElevation = ground[i];
    m_tableIndex.push_back(static_cast<int32_t>(i));
    TakeSeriesValues(row, static_cast<int32_t>(m_rows.size() - 1), point.altitude, point.climb, point.grade);
  }
}

// The climb is written only once both marks have led to a table point; otherwise the result is
// still true and info.climb stays as the base left it. Climbs of 120 and 45 at the marks give 75.
bool CSportGraphWnd::GetMarkerInfo(MarkerInfo_S& info) const {
  if (!CGraphWnd::GetMarkerInfo(info)) return false;
  CSportTrack* track = CSportTrack::FromLine(GetLine());
  if (!track) return true;
  const SportPointTable& table = track->GetPointTable();
  double climbs[2] = {0.0, 0.0};
  for (int k = 0; k < 2; ++k) {
    const int32_t row = FindMarkRow(m_rows, IsTimeAxis(), GetMarkPosition(k));
    if (row < 0 || static_cast<size_t>(row) >= m_tableIndex.size()) return true;
    const auto index = static_cast<size_t>(m_tableIndex[static_cast<size_t>(row)]);
    if (index >= table.size()) return true;
    climbs[k] = table[index].climb;
  }
  // The climb only grows along the track, whichever mark lies first.
  info.climb = std::fabs(climbs[1] - climbs[0]);
  return true;
}

void CSportGraphWnd::OnCursorMoved(vrkWayPoint_C*, int32_t row) {
  CSportTrack* track = CSportTrack::FromLine(GetLine());
  if (!track || row < 0 || static_cast<size_t>(row) >= m_tableIndex.size()) return;
  CSportPointInfo info;
  info.Clear();
  track->GetPointInfo(m_tableIndex[static_cast<size_t>(row)], info);
  utMsgHub_C& hub = GetAppMsgHub();
  // The info is a local, so the pointer sent is valid only until this method returns.
  hub.Send(m_listenerId, kAppHubTrackPointChanged, &info);
  utHubLatLon_S position{info.lat, info.lon};
  hub.Send(m_listenerId, kAppHubTrackPositionChanged, position);
}

void CSportGraphWnd::OnMarkersChanged() {
  GetAppMsgHub().Send(m_listenerId, kAppHubChartMarksChanged, this);
}
