/*
 * Draws a track's line on the map, labels it and finds which part of it the mouse is near. Drawing
 * and both hit tests get their points from Pixels, so they agree on the line as shown at the
 * current zoom level. HitDistance measures to the segments between the points, NearestTrackPoint
 * to the points themselves.
 */
#include "velorit/ui/areamap/vrkLineHdl_C.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>

#include "AreaMapWnd_V.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/areamap/MapHandleGeometry.h"
#include "MapPathPainter.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkWayPointOps.h"

vrkLineHdl_C::vrkLineHdl_C(vrkLine_C* line) : vrkObjHdl_V(line) {}

vrkLine_C* vrkLineHdl_C::Line() const { return static_cast<vrkLine_C*>(m_object); }

QString vrkLineHdl_C::GetName() const {
  const CSportTrack* track = CSportTrack::FromLine(Line());
  return track ? QString::fromStdU16String(track->GetTrackName().GetStr()) : QString();
}

vrkMap_C* vrkLineHdl_C::GetMap() const { return vrkLine::GetMap(Line()); }

std::vector<QPoint> vrkLineHdl_C::Pixels(const AreaMapWnd_V& view, std::vector<vrkWayPoint_C*>* points) const {
  const int32_t level = view.GetZoomModel().GetZoomLevel();
  std::vector<QPoint> pixels;
  for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(Line()); w; w = vrkWayPoint::GetNext(w, level)) {
    const QPoint pixel = view.CoordinateToPixel(vrkWayPoint::GetCoordinate(w));
    // Drops a point only when it shares the pixel of the one kept before it. The skip comes before
    // both push_backs, so pixels and points stay the same length, and NearestTrackPoint can use
    // one index for both.
    if (!pixels.empty() && pixels.back() == pixel) continue;
    pixels.push_back(pixel);
    if (points) points->push_back(w);
  }
  return pixels;
}

bool vrkLineHdl_C::Draw(const AreaMapWnd_V& view, QPainter& painter, const QPoint& offset, bool selected,
                        bool) const {
  QPolygon polyline;
  for (const QPoint& pixel : Pixels(view)) polyline << pixel + offset;
  if (polyline.isEmpty()) return false;
  const vrkVStyle_C* style = vrkLine::GetStyle(Line());
  MapPathPen_S pen{vrkVStyle::GetPattern(style), vrkVStyle::GetWidth(style)};
  uint8_t alpha = 0;
  vrkVStyle::GetFillColor(style, pen.red, pen.green, pen.blue, alpha);
  painter.save();
  painter.setPen(MapPathQPen(pen));
  if (polyline.size() == 1)
    painter.drawPoint(polyline.front());
  else
    painter.drawPolyline(polyline);
  painter.restore();
  // The polyline already contains the offset, so the markers must not add it again.
  if (selected)
    for (const QPoint& pixel : polyline) DrawPointMarker(painter, pixel, false, false);
  return true;
}

bool vrkLineHdl_C::DrawLabel(const AreaMapWnd_V& view, QPainter& painter, const QPoint&, const QFont& font,
                             int fontIndex, const QColor& color) const {
  const QPoint cursor = view.mapFromGlobal(QCursor::pos());
  DrawOutlinedText(painter, font, PlaceLabel(cursor, view.rect()), GetName(), fontIndex, color, Qt::white);
  return true;
}

double vrkLineHdl_C::HitDistance(const AreaMapWnd_V& view, const QRect& hitBox, const QPoint& point) const {
  const std::vector<QPoint> pixels = Pixels(view);
  // Stays -1 when no segment was measured, so a caller must test for a negative result before
  // comparing.
  double best = -1.0;
  // A line of one pixel is the segment from that point to itself.
  const size_t segments = pixels.size() == 1 ? 1 : pixels.size() - std::min<size_t>(pixels.size(), 1);
  for (size_t i = 0; i < segments; ++i) {
    const QPoint& a = pixels[i];
    const QPoint& b = pixels[std::min(i + 1, pixels.size() - 1)];
    const bool flat = a.x() == b.x() || a.y() == b.y();
    // Only slanted segments are sorted out by their bounding box. Flat ones are always measured,
    // so the result can exceed the box.
    if (!flat && !QRect(a, b).normalized().intersects(hitBox)) continue;
    const double distance = ScreenPointToSegmentDistance(a, b, point);
    if (best < 0.0 || distance < best) best = distance;
  }
  return best;
}

vrkWayPoint_C* vrkLineHdl_C::NearestTrackPoint(const AreaMapWnd_V& view, const QRect& hitBox,
                                               const QPoint& point) const {
  std::vector<vrkWayPoint_C*> points;
  const std::vector<QPoint> pixels = Pixels(view, &points);
  vrkWayPoint_C* nearest = nullptr;
  // Starts at the box width, so a point exactly that far away still counts, and null means none
  // was near enough. Of equally near points the last wins.
  double best = hitBox.width();
  for (size_t i = 0; i < pixels.size(); ++i) {
    const double distance = ScreenDistance(pixels[i], point);
    if (distance <= best) {
      best = distance;
      nearest = points[i];
    }
  }
  return nearest;
}
