#include "MapPathPainter.h"

#include <algorithm>
#include <limits>

#include "AreaMapWnd_V.h"

namespace {

constexpr int kMarkerHalf = 3;

// Keeps marker corners inside the integer range for pixels of points far off the map.
int MarkerEdge(int value) {
  return std::clamp(value, std::numeric_limits<int>::min() + kMarkerHalf,
                    std::numeric_limits<int>::max() - kMarkerHalf);
}

}  // namespace

void DrawPointMarker(QPainter& painter, const QPoint& point, bool selected, bool highlighted) {
  const QColor fill = selected      ? QColor(128, 0, 0)
                      : highlighted ? QColor(189, 222, 252)
                                    : QColor(255, 255, 255);
  const int x = MarkerEdge(point.x());
  const int y = MarkerEdge(point.y());
  painter.save();
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(fill);
  // A 1-pixel outline of a w x h rectangle covers w + 1 x h + 1 pixels: (x - 3, y - 3) to (x + 2, y + 2).
  painter.drawRect(QRect(x - kMarkerHalf, y - kMarkerHalf, 2 * kMarkerHalf - 1, 2 * kMarkerHalf - 1));
  painter.restore();
}

QPen MapPathQPen(const MapPathPen_S& pen) {
  // By pattern value, kPenSolid to kPenNone; other values draw solid.
  static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                             Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
  const bool known = pen.pattern >= kPenSolid && pen.pattern <= kPenNone;
  return QPen(QColor(pen.red, pen.green, pen.blue), std::max(pen.width, 1),
              known ? kStyles[pen.pattern] : Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
}

void MapPathPainter::DrawPolyline(const MapPathPen_S& pen, const std::vector<MapPixel_S>& points) {
  QPolygon polygon(static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) polygon.setPoint(static_cast<int>(i), points[i].x, points[i].y);
  m_painter.save();
  m_painter.setPen(MapPathQPen(pen));
  m_painter.setBrush(Qt::NoBrush);
  m_painter.drawPolyline(polygon);
  m_painter.restore();
}

void MapPathPainter::DrawMarker(const MapPixel_S& point, bool selected, bool highlighted) {
  DrawPointMarker(m_painter, QPoint(point.x, point.y), selected, highlighted);
}

void MapPathPainter::DrawObject(vrkPOI_C* poi, bool selected, bool highlighted) {
  m_view.DrawPathObject(m_painter, poi, selected, highlighted);
}
