#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <vector>

// Screen measures of the map object handles.
namespace MapHandleGeometry {

// Euclidean distance of two pixels.
double ScreenDistance(const QPoint& a, const QPoint& b);
// Distance of p from the segment a-b: to the nearer end beyond either end, else to the foot of
// the perpendicular (its coordinates truncated to whole pixels). A segment of no length is its end.
double ScreenPointToSegmentDistance(const QPoint& a, const QPoint& b, const QPoint& p);
// Where a label beside a point goes: 15 pixels left of and below it, moved 200 pixels left near
// the right edge and 120 up near the bottom edge of a client area of that size.
QPoint LabelAnchor(const QPoint& point, const QSize& client);
// A box moved the least into bounds (to its left and top edges when larger than bounds).
QRect ShiftInside(const QRect& box, const QRect& bounds);
// Where a label goes among the labels placed before it (greedy): the first of the candidate boxes,
// in order of preference and each shifted inside bounds, that overlaps none placed; the first
// shifted inside when each overlaps one. An empty list gives an empty box.
QRect PlaceLabel(const std::vector<QRect>& candidates, const std::vector<QRect>& placed, const QRect& bounds);
// The balloon's content size for an information page of that length: 200 x 100, or 400 x 300 for
// more than 500 characters.
QSize PopupContentSize(qsizetype htmlLength);

}  // namespace MapHandleGeometry
