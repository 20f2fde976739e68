#include "MapWayPointPath.h"

#include "utList.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkWayPointOps.h"

MapWayPointPath::MapWayPointPath(MapPathView_I& view) : m_view(view), m_selected(m_points.end()) {}

void MapWayPointPath::Reset() {
  m_line = nullptr;
  m_wayPoint = nullptr;
  m_points.clear();
  m_selected = m_points.end();
  m_mode = kAddAtEnd;
}

void MapWayPointPath::Append(vrkWayPoint_C* wayPoint) {
  const vrkVP_C* vp = vrkWayPoint::GetVP(wayPoint);
  m_points.emplace_back(MapPixel_S{}, wayPoint, vp ? vrkVP::GetPOI(vp) : nullptr);
  if (wayPoint == m_wayPoint) m_selected = std::prev(m_points.end());
}

bool MapWayPointPath::Build(vrkLine_C* line, vrkWayPoint_C* wayPoint, Mode_E mode) {
  Reset();
  m_mode = mode;
  m_wayPoint = wayPoint;
  m_line = line;
  const int32_t level = m_view.GetZoomLevel();
  if (mode != kMoveWayPoint || !wayPoint) {
    utList_C<vrkWayPoint_C*> visible;
    if (vrkLine::ListWayPoints(line, visible, level) == 0) return false;
    for (utListNode_S* pos = visible.GetHeadPosition(); pos;) Append(utList_C<vrkWayPoint_C*>::GetNext(pos));
    return true;
  }
  if (vrkWayPoint_C* prev = vrkWayPoint::GetPrev(wayPoint, level)) Append(prev);
  Append(wayPoint);
  if (vrkWayPoint_C* next = vrkWayPoint::GetNext(wayPoint, level)) Append(next);
  return true;
}

void MapWayPointPath::AddPoint(const MapPixel_S& pixel, vrkPOI_C* poi) {
  MapPixel_S at = pixel;
  if (poi) {
    if (vrkPOI::GetMap(poi) != m_view.GetMap()) {
      at = m_view.CoordinateToPixel(vrkPOI::GetCoordinate(poi));
    } else {
      const duPoint_C stored = vrkPOI::GetPos(poi);
      at = {stored.GetX(), stored.GetY()};
    }
  }
  const bool atStart = m_mode == kAddAtStart;
  if (!m_points.empty() && (atStart ? m_points.front() : m_points.back()).pos == at) return;
  if (atStart) {
    m_points.emplace_front(at, nullptr, poi);
  } else {
    m_points.emplace_back(at, nullptr, poi);
  }
}

void MapWayPointPath::RemoveWayPoint(const vrkWayPoint_C* wayPoint) {
  for (auto it = m_points.begin(); it != m_points.end(); ++it) {
    if (it->wayPoint != wayPoint) continue;
    if (it == m_selected) m_selected = m_points.end();
    m_points.erase(it);
    return;
  }
}

void MapWayPointPath::SyncPOI(vrkLayoutHost_C* project, vrkLine_C* line, const WayPoint_S& point) const {
  vrkVP_C* vp = vrkWayPoint::GetVP(point.wayPoint);
  if (point.poi && !vp) {
    AttachPOIAtWayPoint(project, vrkPOI::GetName(point.poi), nullptr, line, point.poi, point.wayPoint);
  } else if (!point.poi && vp) {
    DeleteVP(vp);
  }
}

bool MapWayPointPath::Commit() {
  if (!m_line || m_points.empty()) return false;
  vrkLayoutHost_C* project = m_view.GetProject();
  vrkWayPoint_C* previous = nullptr;
  for (WayPoint_S& point : m_points) {
    if (!point.wayPoint) {
      const duCoordinate_C at = m_view.PixelToCoordinate(point.pos);
      const duPoint_C pos(point.pos.x, point.pos.y);
      point.wayPoint = previous
                           ? InsertWayPointAfter(project, m_line, pos, at, nullptr, previous, 0, false, {})
                           : PrependWayPoint(project, m_line, pos, at, nullptr, 0, false, {});
      if (!point.wayPoint) continue;
    }
    SyncPOI(project, m_line, point);
    previous = point.wayPoint;
  }
  return true;
}

vrkLine_C* MapWayPointPath::CreateLine(const char16_t* name, const vrkType_C* type, uint8_t red,
                                       uint8_t green, uint8_t blue, int32_t width, int32_t pattern) {
  if (m_points.empty()) return nullptr;
  vrkLayoutHost_C* project = m_view.GetProject();
  vrkLine_C* line = ::CreateLine(project, name, type, m_view.GetMap(), nullptr);
  if (!line) return nullptr;
  vrkVStyle_C* style = GetObjectStyle(line);
  if (!style) style = CreateObjectStyle(project, line);
  vrkVStyle::SetFillColor(style, red, green, blue, 255);
  vrkVStyle::SetWidth(style, width);
  vrkVStyle::SetPattern(style, pattern);
  vrkWayPoint_C* previous = nullptr;
  for (WayPoint_S& point : m_points) {
    const duCoordinate_C at = m_view.PixelToCoordinate(point.pos);
    point.wayPoint = InsertWayPointAfter(project, line, duPoint_C(point.pos.x, point.pos.y), at, nullptr,
                                         previous, 0, false, {});
    if (!point.wayPoint) continue;
    if (point.poi)
      AttachPOIAtWayPoint(project, vrkPOI::GetName(point.poi), nullptr, line, point.poi, point.wayPoint);
    previous = point.wayPoint;
  }
  m_line = line;
  return line;
}

MapPixel_S MapWayPointPath::PixelOf(const WayPoint_S& point) const {
  return point.wayPoint ? m_view.CoordinateToPixel(vrkWayPoint::GetCoordinate(point.wayPoint)) : point.pos;
}

MapPathPen_S MapWayPointPath::GetLinePen() const {
  if (!m_line) return kNewLinePen;
  const vrkVStyle_C* style = vrkLine::GetStyle(m_line);
  MapPathPen_S pen{vrkVStyle::GetPattern(style), vrkVStyle::GetWidth(style)};
  uint8_t alpha = 0;
  vrkVStyle::GetFillColor(style, pen.red, pen.green, pen.blue, alpha);
  return pen;
}

MapPathPen_S MapWayPointPath::GetRubberBandPen() const {
  MapPathPen_S pen = GetLinePen();
  pen.pattern = kPenDot;
  pen.width = 3;
  return pen;
}

void MapWayPointPath::DrawRubberBand(MapPathCanvas_I& canvas, const MapPixel_S& pointer) const {
  if (m_points.empty()) return;
  const MapPathPen_S pen = GetRubberBandPen();
  if (m_mode != kMoveWayPoint) {
    const WayPoint_S& end = m_mode == kAddAtStart ? m_points.front() : m_points.back();
    canvas.DrawPolyline(pen, {PixelOf(end), pointer});
    return;
  }
  if (m_selected == m_points.end()) return;
  if (m_selected != m_points.begin()) canvas.DrawPolyline(pen, {PixelOf(*std::prev(m_selected)), pointer});
  if (std::next(m_selected) != m_points.end())
    canvas.DrawPolyline(pen, {pointer, PixelOf(*std::next(m_selected))});
  if (m_line) canvas.DrawMarker(pointer, true, false);
}

std::vector<std::vector<MapPixel_S>> MapWayPointPath::GetPolylines() const {
  std::vector<std::vector<MapPixel_S>> lines(1);
  for (const WayPoint_S& point : m_points) {
    if (m_wayPoint && point.wayPoint == m_wayPoint) {
      if (lines.size() == 1) lines.emplace_back();
      continue;
    }
    const MapPixel_S pixel = PixelOf(point);
    std::vector<MapPixel_S>& line = lines.back();
    if (line.empty() || !(line.back() == pixel)) line.push_back(pixel);
  }
  return lines;
}

void MapWayPointPath::Draw(MapPathCanvas_I& canvas, bool markers) const {
  if (m_points.empty()) return;
  const std::vector<std::vector<MapPixel_S>> lines = GetPolylines();
  const MapPathPen_S pen = GetLinePen();
  for (const std::vector<MapPixel_S>& line : lines) {
    if (line.size() > 1) canvas.DrawPolyline(pen, line);
  }
  for (const WayPoint_S& point : m_points) {
    if (point.poi) canvas.DrawObject(point.poi, true, true);
  }
  if (!markers) return;
  const bool segmentMarkers = m_view.ShowSegmentMarkers();
  for (const std::vector<MapPixel_S>& line : lines) {
    for (size_t i = 0; i < line.size(); ++i) {
      if (segmentMarkers && i > 0)
        canvas.DrawMarker(AreaMapGeometry::Midpoint(line[i - 1], line[i]), false, true);
      canvas.DrawMarker(line[i], false, false);
    }
  }
}
