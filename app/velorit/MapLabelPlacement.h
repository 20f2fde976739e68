#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <vector>

// A label of a map point: the centre of the point's icon and the size of the label's box.
struct MapLabel_S {
  QPoint point;
  QSize size;
};

// Where the labels of a map's points go: each beside its point's icon (iconSize pixels high and
// wide, centred on the point), right of it and centred on it when that place is free, else left of
// it, above it, below it, then row after row further below. A place is free when its box, moved
// inside the client, overlaps no icon and no label placed before it. Every box lies inside the
// client (from its top left when larger than it); a label without a free place takes its first
// place. The result holds each label's box.
std::vector<QRect> PlaceMapLabels(const std::vector<MapLabel_S>& labels, int iconSize, const QRect& client);

// Where the tip of a point goes: below right of the point, on the other side of it where it
// would leave the client that way, and moved inside the client where neither side fits.
QRect PlaceMapTip(const QPoint& point, const QSize& size, const QRect& client);
