#pragma once

#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

// Where the labels of a map's points go so that none is drawn over another. Each label is given
// by its box at its usual place, below its point's icon (iconSize pixels high and wide, centred on
// the point). In order, each label takes the first of its places whose box overlaps no label
// placed before it: below the icon, above it, right of it, left of it. A label with no free place
// is left out. The result holds, for each label, its offset from the usual place, or none.
std::vector<std::optional<QPoint>> PlaceMapLabels(const std::vector<QRect>& usualBoxes, int iconSize);
