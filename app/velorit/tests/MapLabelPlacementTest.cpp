#include "velorit/MapLabelPlacement.h"

#include <gtest/gtest.h>

namespace {

constexpr int kIcon = 16;

// A 40 x 10 label at its usual place below the icon of a point.
QRect LabelAt(int x, int y) { return QRect(x - kIcon / 2, y + kIcon / 2, 40, 10); }

TEST(MapLabelPlacement, EachLabelTakesTheFirstFreePlace) {
  using Offsets = std::vector<QPoint>;
  struct Case {
    const char* name;
    std::vector<QRect> labels;
    Offsets expected;
  };
  const Case cases[] = {
      {"one label stays below its icon", {LabelAt(100, 100)}, {QPoint(0, 0)}},
      {"labels far apart stay", {LabelAt(100, 100), LabelAt(300, 300)}, {QPoint(0, 0), QPoint(0, 0)}},
      {"boxes side by side do not overlap",
       {LabelAt(100, 100), LabelAt(140, 100)},
       {QPoint(0, 0), QPoint(0, 0)}},
      {"a label over an earlier one goes above its icon",
       {LabelAt(100, 100), LabelAt(110, 103)},
       {QPoint(0, 0), QPoint(0, -26)}},
      {"at one point: below, above, right, left, then the rows further below",
       std::vector<QRect>(6, LabelAt(100, 100)),
       {QPoint(0, 0), QPoint(0, -26), QPoint(16, -13), QPoint(-40, -13), QPoint(0, 10), QPoint(0, 20)}},
      {"no labels", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceMapLabels(c.labels, kIcon), c.expected) << c.name;
}

// Stops a few pixels apart, as a slow climb leaves them: every label is drawn, over no other one.
TEST(MapLabelPlacement, EveryLabelIsDrawnClearOfTheOthers) {
  std::vector<QRect> labels;
  for (int i = 0; i < 30; ++i) labels.push_back(LabelAt(100 + 7 * (i % 6), 100 + 5 * (i / 6)));
  const std::vector<QPoint> offsets = PlaceMapLabels(labels, kIcon);
  ASSERT_EQ(offsets.size(), labels.size());
  std::vector<QRect> drawn;
  size_t moved = 0;
  for (size_t i = 0; i < labels.size(); ++i) {
    const QRect box = labels[i].translated(offsets[i]);
    moved += !offsets[i].isNull();
    for (size_t j = 0; j < drawn.size(); ++j) EXPECT_FALSE(box.intersects(drawn[j])) << i << " " << j;
    drawn.push_back(box);
  }
  EXPECT_GT(moved, 0u);
}

}  // namespace
