/*
 * Charts the elevation along the selected route and reports the point under the cursor to the hub.
 * OnHub picks the line to draw, the route's along-road line if it has one, and marks the chart
 * dirty; BuildLineRows then makes one row per waypoint. Pointer moves look up the row and go out
 * through OnCursorMoved, with m_toldPoint holding back repeats.
 */
#include "carvello/ui/widgets/CPlannerGraphWnd.h"

#include <QPainter>

#include "carvello/CPlanRoute.h"
#include "carvello/CRegistrySetting.h"
#include "carvello/CarvelloHubCodes.h"
#include "DtedTileCache.h"
#include "GraphSeriesType.h"
#include "LangText.h"
#include "carvello/PlanList.h"
#include "duUnits.h"
#include "utList.h"
#include "vrkLineOps.h"
#include "vrkObj.h"
#include "vrkWayPointOps.h"

namespace {

constexpr QRgb kTitleColor = qRgb(30, 30, 30);

}  // namespace

CPlannerGraphWnd::CPlannerGraphWnd(QWidget* parent) : CGraphWnd(CRegistrySetting::g_GetDistanceUnit(), parent) {
  SetSeriesValue(0, kGraphEarthElevation);
  SetSeriesValue(1, kGraphNone);
  m_listenerId = GetPrjMsgHub().Register(&CPlannerGraphWnd::OnHubMessage, this);
  DtedTileCache::Instance().WatchArrivals(this, [this] {
    SetDirty();
    update();
  });
}

// The hub holds this object's raw pointer as user data, so it must be unregistered before the
// object goes.
CPlannerGraphWnd::~CPlannerGraphWnd() { GetPrjMsgHub().Unregister(m_listenerId); }

// Leaves m_route to the caller; TitleText also tests the line, so no title is drawn without one.
void CPlannerGraphWnd::Clear() {
  SetData(nullptr, false);
  SetDirty();
  m_toldPoint = nullptr;
}

void CPlannerGraphWnd::mouseMoveEvent(QMouseEvent* event) {
  CGraphWnd::mouseMoveEvent(event);
  // Not while a drag picks a range to zoom to.
  if (GetDragState() != kDragNone) return;
  int32_t x = 0;
  const int32_t row = CursorRow(x);
  // Moves that stay on one waypoint are told once; a row of -1 means no point under the cursor.
  if (row >= 0 && m_rows[row].waypoint != m_toldPoint) OnCursorMoved(m_rows[row].waypoint, row);
}

void CPlannerGraphWnd::BuildLineRows(vrkLine_C* line) {
  utList_C<vrkWayPoint_C*> waypoints;
  vrkLine::GetWayPoints(line, waypoints, false, -1);
  m_rows.reserve(static_cast<size_t>(waypoints.GetCount()));
  WalkWayPoints(waypoints, [&](vrkWayPoint_C* w, double km) {
    GraphRow_S& row = m_rows.emplace_back();
    row.distance = DisplayThousandths(km);
    // Expects m_rows to be empty on entry, as the first row is known by the size being 1. The last
    // row is flagged after the walk, so three waypoints get 1, 0, 1.
    row.pointFlags = m_rows.size() == 1 ? 1 : 0;
    row.waypoint = w;
    // 0 is drawn as missing.
    row.groundElevation = PlanGroundElevation(w->lat, w->lon, w->alt, 0.0);
    TakeSeriesValues(row, static_cast<int32_t>(m_rows.size() - 1), w->alt);
  });
  if (!m_rows.empty()) m_rows.back().pointFlags = 1;
}

QString CPlannerGraphWnd::TitleText() const {
  if (!GetLine() || !m_route) return {};
  utWString_C number;
  utWString_C unit;
  duUnits_C::Instance().FormatDistance(vrkLine::GetTotalDistance(GetLine()), number, unit, false);
  // The three-argument arg() substitutes in one pass, so a "%2" inside a route name is left as it
  // is.
  return QStringLiteral("%1 (%2 %3)").arg(LangQString(m_route->GetName()), LangQString(number), LangQString(unit));
}

void CPlannerGraphWnd::DrawAxisTitle(const QRect& rect, QPainter& painter) {
  const QString title = TitleText();
  if (title.isEmpty()) return;
  painter.setPen(QColor::fromRgb(kTitleColor));
  painter.drawText(rect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, title);
}

void CPlannerGraphWnd::OnCursorMoved(vrkWayPoint_C* waypoint, int32_t) {
  m_toldPoint = waypoint;
  BroadcastCursor(GetPrjMsgHub(), m_listenerId, kHubGraphPointChanged, kHubShowPosition, waypoint);
}

int32_t CPlannerGraphWnd::OnHubMessage(int32_t, int32_t code, utHubParam_C param, void* user) {
  static_cast<CPlannerGraphWnd*>(user)->OnHub(code, param);
  return 0;
}

void CPlannerGraphWnd::OnHub(int32_t code, utHubParam_C param) {
  switch (code) {
    case kHubPlaceMarkSelected:
    case kHubCurrentPlanChanged:
      Clear();
      break;
    case kHubRouteSelected: {
      vrkLine_C* line = param.Read(kHubRouteSelected).line;
      m_route = FindPlanRoute(line);
      if (!m_route) {
        Clear();
        break;
      }
      vrkLine_C* alongRoad = nullptr;
      const bool active = m_route->GetAlongRoadLine(alongRoad) && alongRoad;
      SetDirty();
      // The told point belongs to the old line; with null, the next pointer move reports afresh.
      m_toldPoint = nullptr;
      SetData(active ? alongRoad : line, false);
      break;
    }
    case kPrjHubObjectChanged:
      // A rename drops the route just as a removal does, and the chart stays empty until a route
      // is selected again.
      if (param.Read(kPrjHubObjectChanged).kind == kPlanRouteRemovedOrRenamed) {
        m_route = nullptr;
        Clear();
      }
      SetDirty();
      break;
    case kHubDistanceUnitChanged:
      // The title is formatted by the shared duUnits_C and the chart keeps its own distance
      // system, so both must be switched.
      duUnits_C::Instance().SetDistanceSystem(param.Read(kHubDistanceUnitChanged));
      SetDistanceSystem(param.Read(kHubDistanceUnitChanged));
      ResetXRange();
      UpdateControls();
      break;
    default:
      return;
  }
  update();
}
