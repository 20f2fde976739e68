/*
 * Measures pixel distances for hit tests and places labels.
 */
#include "velorit/ui/areamap/MapHandleGeometry.h"

#include <cmath>

double ScreenDistance(const QPoint& a, const QPoint& b) {
  return std::hypot(static_cast<double>(a.x() - b.x()), static_cast<double>(a.y() - b.y()));
}

double ScreenPointToSegmentDistance(const QPoint& a, const QPoint& b, const QPoint& p) {
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  const double length2 = dx * dx + dy * dy;
  // Must come before the division by length2, which is zero here.
  if (length2 == 0.0) return ScreenDistance(a, p);
  // The place of p's foot along the segment, 0 at a and 1 at b: for (0, 0), (10, 0) and p (4, 7)
  // it is 40 / 100 = 0.4.
  const double t = ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2;
  if (t < 0.0) return ScreenDistance(a, p);
  if (t > 1.0) return ScreenDistance(b, p);
  const QPoint foot(static_cast<int>(a.x() + t * dx), static_cast<int>(a.y() + t * dy));
  return ScreenDistance(foot, p);
}

QPoint PlaceLabel(const QPoint& anchor, const QRect& client) {
  QPoint origin = anchor + QPoint(-15, 15);
  if (origin.x() > client.right() - 300) origin.rx() -= 200;
  if (origin.y() > client.bottom() - 120) origin.ry() -= 120;
  return origin;
}
