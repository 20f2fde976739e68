#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

// Where the labels of a map's points go. Every point's label is drawn; its usual place is below
// its point's icon (iconSize pixels high and wide, centred on the point). A label moves away from
// its usual place only when it would be drawn there over a label placed before it, which would make
// both unreadable: it takes the first of its other places whose box overlaps no label placed before
// it (above the icon, right of it, left of it, then row after row further below), so that no two
// labels are drawn over each other, however many points lie together. The result holds, for each
// label, its offset from the usual place.
std::vector<QPoint> PlaceMapLabels(const std::vector<QRect>& usualBoxes, int iconSize);
