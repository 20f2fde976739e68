#pragma once

#include <QPoint>
#include <QRect>

// The pixel geometry of the map object handles. Pure.

double ScreenDistance(const QPoint& a, const QPoint& b);
// Distance from p to the segment a-b: to the nearer end beyond either end, else to the foot point
// with each coordinate truncated to a whole pixel; a segment of no length counts as its end.
double ScreenPointToSegmentDistance(const QPoint& a, const QPoint& b, const QPoint& p);
// Where a label of an anchor point starts: 15 left and 15 below it, moved 200 left when it would
// start within 300 pixels of the client's right edge and 120 up within 120 of its bottom.
QPoint PlaceLabel(const QPoint& anchor, const QRect& client);
