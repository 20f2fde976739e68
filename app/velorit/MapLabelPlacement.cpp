#include "velorit/MapLabelPlacement.h"

#include <algorithm>

std::vector<QPoint> PlaceMapLabels(const std::vector<QRect>& usualBoxes, int iconSize) {
  std::vector<QPoint> offsets;
  std::vector<QRect> placed;
  offsets.reserve(usualBoxes.size());
  for (const QRect& box : usualBoxes) {
    // The usual box's top is at the icon's bottom edge; beside the icon a label is centred on it.
    const int beside = -(iconSize + box.height()) / 2;
    std::vector<QPoint> places = {{0, 0}, {0, -(iconSize + box.height())}, {iconSize, beside}, {-box.width(), beside}};
    // The rows below: with one more row than labels placed, one of them is free.
    for (size_t row = 1; row <= placed.size() + 1; ++row) places.emplace_back(0, static_cast<int>(row) * box.height());
    QPoint chosen(0, 0);
    for (const QPoint& offset : places) {
      const QRect moved = box.translated(offset);
      if (std::none_of(placed.begin(), placed.end(), [&](const QRect& other) { return moved.intersects(other); })) {
        chosen = offset;
        break;
      }
    }
    placed.push_back(box.translated(chosen));
    offsets.push_back(chosen);
  }
  return offsets;
}
