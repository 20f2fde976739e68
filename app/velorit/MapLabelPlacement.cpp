#include "velorit/MapLabelPlacement.h"

#include <algorithm>

namespace {

// Pixels between an icon and its label, and between a point and its tip.
constexpr int kLabelGap = 2;
constexpr int kTipGap = 12;

// The box moved the least that lies inside the client, from its top left when larger than it.
QRect Inside(QRect box, const QRect& client) {
  box.moveLeft(std::max(client.left(), std::min(box.left(), client.right() + 1 - box.width())));
  box.moveTop(std::max(client.top(), std::min(box.top(), client.bottom() + 1 - box.height())));
  return box;
}

}  // namespace

std::vector<QRect> PlaceMapLabels(const std::vector<MapLabel_S>& labels, int iconSize, const QRect& client) {
  std::vector<QRect> taken;
  taken.reserve(labels.size() * 2);
  for (const MapLabel_S& label : labels)
    taken.emplace_back(label.point - QPoint(iconSize / 2, iconSize / 2), QSize(iconSize, iconSize));
  std::vector<QRect> boxes;
  boxes.reserve(labels.size());
  for (const MapLabel_S& label : labels) {
    const int w = label.size.width();
    const int h = label.size.height();
    const QPoint p = label.point;
    const int half = iconSize / 2;
    std::vector<QPoint> places = {{p.x() + half + kLabelGap, p.y() - h / 2},
                                  {p.x() - half - kLabelGap - w, p.y() - h / 2},
                                  {p.x() - w / 2, p.y() - half - kLabelGap - h},
                                  {p.x() - w / 2, p.y() + half + kLabelGap}};
    // One row below for each label placed before and one more.
    for (size_t row = 1; row <= boxes.size() + 1; ++row)
      places.emplace_back(p.x() - w / 2, p.y() + half + kLabelGap + static_cast<int>(row) * h);
    QRect chosen = Inside(QRect(places.front(), label.size), client);
    for (const QPoint& place : places) {
      const QRect box = Inside(QRect(place, label.size), client);
      if (std::none_of(taken.begin(), taken.end(), [&](const QRect& other) { return box.intersects(other); })) {
        chosen = box;
        break;
      }
    }
    taken.push_back(chosen);
    boxes.push_back(chosen);
  }
  return boxes;
}

QRect PlaceMapTip(const QPoint& point, const QSize& size, const QRect& client) {
  QRect box(point + QPoint(kTipGap, kTipGap), size);
  if (box.right() > client.right()) box.moveRight(point.x() - kTipGap);
  if (box.bottom() > client.bottom()) box.moveBottom(point.y() - kTipGap);
  return Inside(box, client);
}
