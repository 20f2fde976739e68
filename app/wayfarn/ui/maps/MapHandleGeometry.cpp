/*
 * Computes distances and label positions in whole screen pixels, with y growing downwards. The
 * functions keep no state; the segment distance builds on ScreenDistance, and PlaceLabel on
 * ShiftInside.
 */
#include "wayfarn/ui/maps/MapHandleGeometry.h"

#include <algorithm>
#include <cmath>

namespace MapHandleGeometry {

double ScreenDistance(const QPoint& a, const QPoint& b) { return std::hypot(double(a.x() - b.x()), double(a.y() - b.y())); }

double ScreenPointToSegmentDistance(const QPoint& a, const QPoint& b, const QPoint& p) {
  const double dx = b.x() - a.x(), dy = b.y() - a.y();
  const double length2 = dx * dx + dy * dy;
  // Ends on the same pixel would make the division below one by zero.
  if (length2 == 0.0) return ScreenDistance(a, p);
  // t is the foot's place along the segment, 0 at a and 1 at b. For a (0, 0), b (10, 0) and p (5,
  // 4) it is 0.5, the foot is (5, 0) and the distance 4.
  const double t = ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / length2;
  if (t < 0.0 || t > 1.0) return std::min(ScreenDistance(p, a), ScreenDistance(p, b));
  const QPoint foot(static_cast<int>(a.x() + t * dx), static_cast<int>(a.y() + t * dy));
  return ScreenDistance(p, foot);
}

QPoint LabelAnchor(const QPoint& point, const QSize& client) {
  QPoint anchor(point.x() - 15, point.y() + 15);
  // In a client 800 wide, a point at x 600 gives 585, which is over 500, so the label moves to
  // 385.
  if (anchor.x() > client.width() - 300) anchor.rx() -= 200;
  if (anchor.y() > client.height() - 120) anchor.ry() -= 120;
  return anchor;
}

QRect ShiftInside(const QRect& box, const QRect& bounds) {
  QRect shifted = box;
  if (shifted.right() > bounds.right()) shifted.moveRight(bounds.right());
  if (shifted.bottom() > bounds.bottom()) shifted.moveBottom(bounds.bottom());
  // Left and top are corrected last, so they win when the box is larger than the bounds.
  if (shifted.left() < bounds.left()) shifted.moveLeft(bounds.left());
  if (shifted.top() < bounds.top()) shifted.moveTop(bounds.top());
  return shifted;
}

QRect PlaceLabel(const std::vector<QRect>& candidates, const std::vector<QRect>& placed, const QRect& bounds) {
  for (const QRect& candidate : candidates) {
    const QRect box = ShiftInside(candidate, bounds);
    if (std::none_of(placed.begin(), placed.end(), [&box](const QRect& other) { return other.intersects(box); }))
      return box;
  }
  return candidates.empty() ? QRect() : ShiftInside(candidates.front(), bounds);
}

QSize PopupContentSize(qsizetype htmlLength) { return htmlLength <= 500 ? QSize(200, 100) : QSize(400, 300); }

}  // namespace MapHandleGeometry
