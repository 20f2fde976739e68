/*
 * Pins the numbers and texts behind the statistics chart without drawing anything. A maximum gives
 * the scale step, a client rectangle and a bar count give the layout, and bars, hover hits and
 * label places are then worked out from that layout. The expected pixels are integers, so a change
 * of margin or rounding shows here first.
 */
#include "velorit/SportStatChart.h"

#include <gtest/gtest.h>

#include "duUnits.h"
#include "utUtf8Text.h"

namespace {

std::string U8(const utWString_C& text) { return utToUtf8(text.GetStr() ? text.GetStr() : u""); }

// The tenfold of the step must reach the maximum: 50 fits step 5 exactly, 50.5 needs 10. Times use
// steps in seconds, so 18000 fits 1800 and 18001 moves on to 3600. Beyond the last step the choice
// stays there: 2000000 gets 100000, though ten of those reach just 1000000.
TEST(SportStatChart, ScaleStepIsTheFirstWhoseTenfoldReachesTheMaximum) {
  struct Case {
    double maximum;
    bool time;
    double step;
  };
  const Case cases[] = {
      {0, false, 1},       {0, true, 60},           {23, false, 5},           {50, false, 5},
      {50.5, false, 10},   {2000000, false, 100000}, {18000, true, 1800},      {18001, true, 3600},
      {1e12, true, 36000000},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseStatScaleStep(c.maximum, c.time), c.step) << c.maximum << " " << c.time;
}

TEST(SportStatChart, ValueAndScaleTexts) {
  struct Case {
    int32_t kind;
    double value;
    const char* title;
    const char* text;
    const char* scale;
  };
  // Time values are seconds, and the rest below a minute is dropped, so 59 s reads 00:00. Calories
  // and ascent lose their fraction (812.9 gives 812), while distance and speed keep one rounded
  // decimal in the value text.
  const Case cases[] = {
      {kShowDistance, 23.46, "km", "23.5 km", "23"},
      {kShowTotalTime, 18000 + 25 * 60 + 59, "hr:min", "05hr:25min", "05:25"},
      {kShowMovingTime, 59, "hr:min", "00hr:00min", "00:00"},
      {kShowCalories, 812.9, "Kcal", "812 Kcal", "812"},
      {kShowAscent, 1200.7, "ft", "1200 ft", "1200"},
      {kShowMaxSpeed, 41.25, "km/h", "41.2 km/h", "41"},
      {kShowActivityCount, 3, "#", "#(3)", "3"},
  };
  for (const Case& c : cases) {
    utWString_C title;
    title.Assign(utFromUtf8(c.title).c_str());
    EXPECT_EQ(U8(FormatStatChartValue(c.kind, c.value, title)), c.text) << c.kind;
    EXPECT_EQ(U8(FormatStatScaleValue(c.kind, c.value)), c.scale) << c.kind;
  }
  EXPECT_EQ(StatTitleKind(kShowMovingTime), StatTitleKind(kShowTotalTime));
  EXPECT_TRUE(StatChartValue(kShowDistance, {}) == 0.0);
}

TEST(SportStatChart, LayoutOfBarsInTheClientRectangle) {
  // 640 x 270: plot (50, 50)-(590, 250), bands of 20, 10 bars of 54 pixels.
  const StatChartLayout_S layout = LayoutStatChart(0, 0, 640, 270, 10);
  EXPECT_EQ(layout.left, 50);
  EXPECT_EQ(layout.right, 590);
  EXPECT_EQ(layout.bottom, 250);
  EXPECT_EQ(layout.band, 20);
  EXPECT_EQ(layout.slot, 54);
  EXPECT_EQ(layout.gap, 1);
  // Bar n starts at left + n * slot + gap, so bar 3 is at 50 + 3 * 54 + 1 = 213.
  EXPECT_EQ(layout.BarX(0), 51);
  EXPECT_EQ(layout.BarX(3), 50 + 162 + 1);
  // A value of 25 at step 5 is 5 bands of 20 pixels, 100 above the bottom; the third argument
  // scales that height.
  EXPECT_EQ(layout.BarTop(25, 5), 250 - 100);
  EXPECT_EQ(layout.BarTop(25, 5, 0.5), 250 - 50);
  EXPECT_EQ(layout.LabelX(1), 50 + 54 + 13);
  EXPECT_EQ(LayoutStatChart(0, 0, 140, 270, 10).gap, 0) << "slots under 5 pixels touch";

  struct Hover {
    int32_t x;
    int32_t bar;
  };
  // Both edges of the plot, 50 and 590, hit nothing. In between the slot decides: (103 - 50) / 54
  // is 0 and (104 - 50) / 54 is 1.
  const Hover hovers[] = {{50, -1}, {51, 0}, {103, 0}, {104, 1}, {589, 9}, {590, -1}};
  for (const Hover& h : hovers) EXPECT_EQ(layout.BarAt(h.x), h.bar) << h.x;
  EXPECT_EQ(LayoutStatChart(0, 0, 640, 270, 0).BarAt(300), -1);
  EXPECT_EQ(LayoutStatChart(0, 0, 105, 270, 3).BarAt(52), -1) << "a plot of 10 pixels or less has no bars to hover";
}

TEST(SportStatChart, LabelsThatWouldOverlapTheLastDrawnOneAreLeftOut) {
  // Thirty day labels in a 400-pixel window: slots of 10 pixels, labels up to 13 pixels wide.
  const StatChartLayout_S layout = LayoutStatChart(0, 0, 400, 200, 30);
  std::vector<int32_t> widths;
  for (int day = 1; day <= 30; ++day) widths.push_back(day < 10 ? 6 : 13);
  const std::vector<StatLabelPlace_S> places = PlaceStatLabels(layout, widths);
  ASSERT_FALSE(places.empty());
  EXPECT_EQ(places.front().bar, 0);
  EXPECT_LT(places.size(), widths.size());
  for (size_t k = 1; k < places.size(); ++k) {
    const StatLabelPlace_S& before = places[k - 1];
    // Widths are indexed by bar, not by position in the result, because left-out labels make the
    // two differ.
    const int32_t beforeWidth = widths[static_cast<size_t>(before.bar)];
    // The drawn text ends within its rectangle: centred ones in half a slot, others at their width.
    const int32_t beforeRight = before.centred ? before.x + (before.width + beforeWidth) / 2 : before.x + beforeWidth;
    EXPECT_GT(places[k].x, beforeRight) << "label " << places[k].bar;
  }
  // A wide window draws every label, narrow texts centred in half a slot.
  const std::vector<StatLabelPlace_S> all = PlaceStatLabels(LayoutStatChart(0, 0, 3100, 200, 30), widths);
  // The plot is 3000 pixels wide here, so a slot is 100 and half of it is the 50 expected below.
  ASSERT_EQ(all.size(), widths.size());
  EXPECT_TRUE(all.front().centred);
  EXPECT_EQ(all.front().width, 50);
}

}  // namespace
