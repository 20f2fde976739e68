/*
 * Checks where PlaceMapLabels puts the name boxes of map points and where PlaceMapTip puts a tip,
 * comparing exact rectangles. The first test fixes the order in which places are tried and what
 * happens at the edges; the second checks on a crowded set that nothing overlaps.
 */
#include "velorit/MapLabelPlacement.h"

#include <gtest/gtest.h>

namespace {

// An icon is centred on its point, so at 100 it covers 92 to 107. A label beside it starts at 110,
// two pixels clear.
constexpr int kIcon = 16;
const QRect kClient(0, 0, 400, 300);

// A 40 x 10 label of the point at x, y.
MapLabel_S LabelAt(int x, int y) { return {QPoint(x, y), QSize(40, 10)}; }

TEST(MapLabelPlacement, EachLabelGoesBesideItsIconInTheFirstFreePlace) {
  struct Case {
    const char* name;
    std::vector<MapLabel_S> labels;
    std::vector<QRect> expected;
  };
  // A label avoids the icons of later points too: from 110 to 149 it would cover the icon around
  // 130, so it goes left, to 100 - 10 - 40 = 50. At the right edge, a point at 390 would need a
  // label up to 440, past the width of 400.
  const Case cases[] = {
      {"one label right of its icon, centred on it", {LabelAt(100, 100)}, {QRect(110, 95, 40, 10)}},
      {"labels far apart stay beside their icons",
       {LabelAt(100, 100), LabelAt(300, 200)},
       {QRect(110, 95, 40, 10), QRect(310, 195, 40, 10)}},
      {"a label over the next point's icon goes left of its own",
       {LabelAt(100, 100), LabelAt(130, 100)},
       {QRect(50, 95, 40, 10), QRect(140, 95, 40, 10)}},
      {"at one point: right, left, above, below, then the rows further below",
       std::vector<MapLabel_S>(6, LabelAt(100, 100)),
       {QRect(110, 95, 40, 10), QRect(50, 95, 40, 10), QRect(80, 80, 40, 10), QRect(80, 110, 40, 10),
        QRect(80, 120, 40, 10), QRect(80, 130, 40, 10)}},
      {"at the right edge the label goes left of its icon", {LabelAt(390, 100)}, {QRect(340, 95, 40, 10)}},
      {"at the top edge the label stays inside", {LabelAt(100, 2)}, {QRect(110, 0, 40, 10)}},
      {"in the bottom right corner the label is moved inside", {LabelAt(398, 298)}, {QRect(348, 290, 40, 10)}},
      {"a label wider than the map starts at its left, clear of the icon",
       {{QPoint(100, 100), QSize(500, 10)}},
       {QRect(0, 80, 500, 10)}},
      {"no labels", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceMapLabels(c.labels, kIcon, kClient), c.expected) << c.name;
}

// Stops a few pixels apart, as a slow climb leaves them: every label is drawn inside the map, over
// no other label and no icon.
TEST(MapLabelPlacement, EveryLabelIsDrawnInsideTheMapClearOfTheOthersAndOfTheIcons) {
  std::vector<MapLabel_S> labels;
  // Six columns 7 pixels apart and five rows 5 pixels apart, so the icons themselves overlap.
  // Stacked in one column the 30 labels are 300 high, all of kClient, hence the taller map.
  for (int i = 0; i < 30; ++i) labels.push_back(LabelAt(100 + 7 * (i % 6), 20 + 5 * (i / 6)));
  const std::vector<QRect> boxes = PlaceMapLabels(labels, kIcon, QRect(0, 0, 400, 800));
  ASSERT_EQ(boxes.size(), labels.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_TRUE(QRect(0, 0, 400, 800).contains(boxes[i])) << i;
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " " << j;
    for (const MapLabel_S& label : labels)
      EXPECT_FALSE(boxes[i].intersects(QRect(label.point - QPoint(8, 8), QSize(kIcon, kIcon)))) << i;
  }
}

TEST(MapLabelPlacement, ATipStaysInsideTheMap) {
  struct Case {
    const char* name;
    QPoint point;
    QSize size;
    QRect expected;
  };
  // The tip keeps 12 pixels from the point. To the left, its last pixel is at 350 - 12 = 338,
  // which with a width of 120 makes the first 219.
  const Case cases[] = {
      {"below right of the point", {100, 100}, {120, 60}, QRect(112, 112, 120, 60)},
      {"left of a point near the right edge", {350, 100}, {120, 60}, QRect(219, 112, 120, 60)},
      {"above a point near the bottom", {100, 280}, {120, 60}, QRect(112, 209, 120, 60)},
      {"above left in the bottom right corner", {390, 290}, {120, 60}, QRect(259, 219, 120, 60)},
      {"moved inside where neither side fits", {200, 150}, {380, 200}, QRect(0, 0, 380, 200)},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceMapTip(c.point, c.size, kClient), c.expected) << c.name;
}

}  // namespace
