#include "MapLabelPlacement.h"

std::vector<QPoint> PlaceMapLabels(const std::vector<QRect>& usualBoxes, int iconSize) {
  std::vector<QPoint> offsets;
  std::vector<QRect> placed;
  offsets.reserve(usualBoxes.size());
  for (const QRect& box : usualBoxes) {
    // The usual box's top is at the icon's bottom edge; beside the icon a label is centred on it.
    const int beside = -(iconSize + box.height()) / 2;
    const QPoint places[] = {{0, 0}, {0, -(iconSize + box.height())}, {iconSize, beside}, {-box.width(), beside}};
    QPoint chosen(0, 0);
    for (const QPoint& offset : places) {
      const QRect moved = box.translated(offset);
      bool free = true;
      for (const QRect& other : placed) free = free && !moved.intersects(other);
      if (free) {
        chosen = offset;
        break;
      }
    }
    placed.push_back(box.translated(chosen));
    offsets.push_back(chosen);
  }
  return offsets;
}
