#pragma once

#include <QPainter>
#include <QPoint>

#include "MapWayPointPath.h"

class AreaMapWnd_V;

// The square marker of a path point: 6 x 6 pixels from (x - 3, y - 3) with a black 1-pixel frame, dark red
// when selected, light blue when highlighted, else white. The painter's pen and brush are kept.
void DrawPointMarker(QPainter& painter, const QPoint& point, bool selected, bool highlighted);

// Geometric pen of a path: the style's pattern, width (at least 1) and colour, flat ends.
QPen MapPathQPen(const MapPathPen_S& pen);

// Draws a path with a painter: polylines and markers directly, POIs through the view's
// DrawPathObject.
class MapPathPainter : public MapPathCanvas_I {
 public:
  MapPathPainter(QPainter& painter, AreaMapWnd_V& view) : m_painter(painter), m_view(view) {}

  void DrawPolyline(const MapPathPen_S& pen, const std::vector<MapPixel_S>& points) override;
  void DrawMarker(const MapPixel_S& point, bool selected, bool highlighted) override;
  void DrawObject(vrkPOI_C* poi, bool selected, bool highlighted) override;

 private:
  QPainter& m_painter;
  AreaMapWnd_V& m_view;
};
