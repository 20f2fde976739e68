/*
 * Checks how a chart picks its axes: the value step and minimum with their labels, the range
 * shared by two altitude series, and the grid along x. An axis has six labels, so it spans five
 * steps upwards from its minimum. Expected numbers are in the series' raw units, such as
 * hundredths of km/h or milliseconds, and only the label texts are in display units.
 */
#include "GraphScale.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphSeriesType.h"
#include "utUtf8Text.h"

namespace {

// Takes the array by reference with its size, so that only a full set of six labels can be passed.
std::string Joined(const utWString_C (&labels)[6]) {
  std::string out;
  for (const utWString_C& l : labels) out += (out.empty() ? "" : " ") + utToUtf8(l.GetStr());
  return out;
}

}  // namespace

TEST(GraphScaleTest, AxisScaleOfEachSeriesKind) {
  struct Case {
    const char* name;
    int32_t type;
    int64_t dataMin, dataMax;
    int64_t step, minimum;
    const char* labels;
  };
  // The step has to carry the axis past the highest value once the minimum is rounded down. For
  // 120..1190 the minimum is 0 and five steps of 250 reach 1250, whereas steps of 200 would end at
  // 1000. Reaching the maximum exactly is enough: five steps of 300000 ms end at 1500000.
  const std::vector<Case> cases = {
      {"speed 0..42.5 km/h", kGraphSpeed, 0, 4250, 1000, 0, "0 10 20 30 40 50"},
      {"altitude 120..1190 m", kGraphAltitude, 120, 1190, 250, 0, "0 250 500 750 1000 1250"},
      {"heart rate 60..700 fits no step", kGraphHeartRate, 60, 700, 100, -200, "-200 -100 0 100 200 300"},
      {"no series kind", kGraphNone, 5, 900, 10, 0, "0 10 20 30 40 50"},
      {"time in hours and minutes", kGraphTime, 0, 1500000, 300000, 0, "00:00 00:05 00:10 00:15 00:20 00:25"},
      {"distance in display units", kGraphDistance, 1000, 9000, 2000, 0, "0 2 4 6 8 10"},
      {"minimum on a step", kGraphAltitude, 40, 80, 10, 40, "40 50 60 70 80 90"},
  };
  for (const Case& c : cases) {
    const GraphAxisScale_S scale = ChooseAxisScale(GraphStepCandidates(c.type), c.dataMin, c.dataMax);
    EXPECT_EQ(scale.step, c.step) << c.name;
    EXPECT_EQ(scale.minimum, c.minimum) << c.name;
    utWString_C labels[6];
    BuildAxisLabels(c.type, scale, labels);
    EXPECT_EQ(Joined(labels), c.labels) << c.name;
  }
}

TEST(GraphScaleTest, NegativeMinimumsRoundDownToTheStep) {
  struct Case {
    int64_t dataMin;
    int64_t minimum;
  };
  const int64_t ten[] = {10};
  // Plain integer division cuts towards zero and would turn -35 into -30, leaving the value below
  // the axis. Passing the same number as minimum and maximum keeps the range from influencing the
  // step.
  for (const Case& c : std::vector<Case>{{-35, -40}, {-40, -40}, {-1, -10}, {0, 0}, {9, 0}, {10, 10}}) {
    EXPECT_EQ(ChooseAxisScale(ten, c.dataMin, c.dataMin).minimum, c.minimum) << c.dataMin;
  }
}

TEST(GraphScaleTest, FarMinimumIsFoundWithoutStepping) {
  // The data spans only 4, so five steps of 1 cover it and the single candidate is enough.
  const int64_t one[] = {1};
  // A stepping search would take two billion rounds here.
  const GraphAxisScale_S scale = ChooseAxisScale(one, -2000000000, -1999999996);
  EXPECT_EQ(scale.minimum, -2000000000);
  EXPECT_EQ(scale.step, 1);
}

TEST(GraphScaleTest, OnlyTwoAltitudeLikeSeriesShareTheirRange) {
  struct Case {
    const char* name;
    int32_t type0, type1;
    int64_t min0, max0, min1, max1;
  };
  const std::vector<Case> cases = {
      {"altitude and ground elevation", kGraphAltitude, kGraphEarthElevation, 100, 900, 80, 700},
      {"speed and altitude", kGraphSpeed, kGraphAltitude, 0, 4000, 80, 700},
  };
  for (const Case& c : cases) {
    // The ranges are changed in place, so the calls work on copies and the case keeps its numbers
    // for comparison.
    int64_t min0 = c.min0, max0 = c.max0, min1 = c.min1, max1 = c.max1;
    ShareAltitudeRange(c.type0, min0, max0, c.type1, min1, max1);
    // The literals below belong to the first row, with 80 as the lower minimum and 900 as the
    // higher maximum. Another altitude pair would need expected values of its own.
    if (IsAltitudeLike(c.type0) && IsAltitudeLike(c.type1)) {
      EXPECT_EQ(min0, 80) << c.name;
      EXPECT_EQ(min1, 80) << c.name;
      EXPECT_EQ(max0, 900) << c.name;
      EXPECT_EQ(max1, 900) << c.name;
    } else {
      EXPECT_EQ(min0, c.min0) << c.name;
      EXPECT_EQ(max0, c.max0) << c.name;
      EXPECT_EQ(min1, c.min1) << c.name;
      EXPECT_EQ(max1, c.max1) << c.name;
    }
  }
}

TEST(GraphScaleTest, XGridStepIsTheFirstCandidateAboveOneHundredPixels) {
  struct Case {
    const char* name;
    bool timeAxis;
    int64_t span, width, previous, step;
  };
  // The limit is span * 100 / width: 12000 over 600 px makes 2000 per 100 px, so 2500 is the first
  // step above it. With 6000 the limit is 1000, and a candidate of exactly 1000 is passed over for
  // 1500.
  const std::vector<Case> cases = {
      {"12 km in 600 px", false, 12000, 600, 10000, 2500},
      {"2 h in 600 px", true, 7200000, 600, 10000, 1800000},
      {"candidate equal to per is passed", false, 6000, 600, 10000, 1500},
      {"beyond every candidate keeps the old step", true, 1000000000000, 600, 77, 77},
      {"no plot width keeps the old step", true, 7200000, 0, 77, 77},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseXGridStep(c.timeAxis, c.span, c.width, c.previous), c.step) << c.name;
  }
}

TEST(GraphScaleTest, GridLinesLieStrictlyInsideTheViewWithTheirLabels) {
  std::string labels;
  // Lines on the view's own edges are left out, so 0 and 7200000 get neither a line nor a label.
  for (int64_t x : VerticalGridValues(1800000, 0, 7200000)) {
    utWString_C text;
    XTickLabel(true, x, text);
    labels += utToUtf8(text.GetStr()) + " ";
  }
  EXPECT_EQ(labels, "00:30:00 01:00:00 01:30:00 ");
  // The third argument is a span, not the right edge: the view runs from 25 to 45.
  EXPECT_EQ(VerticalGridValues(10, 25, 20), (std::vector<int64_t>{30, 40}));
  // The number of lines is capped at 200, which bounds the work when the step is tiny compared
  // with the span.
  EXPECT_EQ(VerticalGridValues(1, 0, 100000).size(), 200u);
  utWString_C distance;
  XTickLabel(false, 2500, distance);
  EXPECT_EQ(utToUtf8(distance.GetStr()), "2.5");
}
