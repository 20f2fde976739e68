/*
 * Computes the numbers, texts and pixel positions of a bar chart without drawing anything.
 * StatChartValue turns the tracks of one bar into a value in display units, and
 * ChooseStatScaleStep picks how much of that value one scale band stands for. LayoutStatChart has
 * to run before the layout's members and PlaceStatLabels are used, because they work from the
 * edges, band, slot and count it sets. BarTop needs the value and the step in the same unit.
 */
#include "velorit/SportStatChart.h"

#include <algorithm>
#include <climits>

#include "velorit/SportStatKinds.h"
#include "duUnits.h"

namespace {

// Both tables must stay in ascending order, since the search takes the first step that is large
// enough.
constexpr int64_t kGeneralSteps[] = {1,    2,    5,    10,   15,    20,    50,    100,   150,   200,
                                     500,  1000, 1500, 2000, 5000,  10000, 15000, 20000, 100000};
// In seconds, from one minute up to 10000 hours.
constexpr int64_t kTimeSteps[] = {60,     300,    600,     900,     1200,    1800,    3600,     7200,
                                  10800,  14400,  18000,   36000,   72000,   108000,  180000,   360000,
                                  720000, 1080000, 1800000, 3600000, 7200000, 18000000, 36000000};

// A chart bar needs a number, so a statistic without a value is drawn as 0.
double Stat(int32_t kind, std::span<const SportStatTrack_S> tracks) {
  return tracks.empty() ? 0.0 : AggregateStat(kind, tracks).value_or(0.0);
}

}  // namespace

bool IsStatTimeKind(int32_t showKind) { return showKind == kShowTotalTime || showKind == kShowMovingTime; }

// Kinds that share a unit share a title kind: both times map to the moving time and both speeds to
// the average speed.
int32_t StatTitleKind(int32_t showKind) {
  switch (showKind) {
    case kShowDistance:
      return kStatTotalDistance;
    case kShowTotalTime:
    case kShowMovingTime:
      return kStatMovingTime;
    case kShowCalories:
      return kStatTotalCalories;
    case kShowAscent:
      return kStatTotalAscent;
    case kShowAverageSpeed:
    case kShowMaxSpeed:
      return kStatAverageSpeed;
    case kShowActivityCount:
      return kStatActivityCount;
    default:
      return 0;
  }
}

double StatChartValue(int32_t showKind, std::span<const SportStatTrack_S> tracks) {
  const duUnits_C& units = duUnits_C::Instance();
  switch (showKind) {
    case kShowDistance:
      return units.KmToDisplayOrSame(Stat(kStatTotalDistance, tracks));
    case kShowTotalTime:
      return Stat(kStatTotalTime, tracks);
    case kShowMovingTime:
      return Stat(kStatMovingTime, tracks);
    case kShowCalories:
      return Stat(kStatTotalCalories, tracks);
    case kShowAscent:
      return units.MetersToDisplayAltitude(Stat(kStatTotalAscent, tracks));
    case kShowAverageSpeed:
      // Speeds are in km/h, so converting the kilometres is enough; the hour stays the same.
      return units.KmToDisplay(Stat(kStatAverageSpeed, tracks));
    case kShowMaxSpeed:
      return units.KmToDisplay(Stat(kStatMaxSpeed, tracks));
    case kShowActivityCount:
      return static_cast<double>(tracks.size());
    default:
      return 0.0;
  }
}

utWString_C FormatStatChartValue(int32_t showKind, double value, const utWString_C& title) {
  const char16_t* unit = title.GetStr() ? title.GetStr() : u"";
  utWString_C text;
  switch (showKind) {
    case kShowTotalTime:
    case kShowMovingTime:
      // The title is not used here, as this text carries its own hr and min.
      return FormatStatValue(kStatTotalTime, value);
    case kShowCalories:
    case kShowAscent:
      Format(text, u"%d %s", static_cast<int>(value), unit);
      break;
    case kShowActivityCount:
      Format(text, u"#(%d)", static_cast<int>(value));
      break;
    default:
      Format(text, u"%.1f %s", value, unit);
      break;
  }
  return text;
}

utWString_C FormatStatScaleValue(int32_t showKind, double value) {
  // Fractions are cut, not rounded; for a time kind 5400 becomes 01:30.
  const int64_t whole = static_cast<int64_t>(value);
  utWString_C text;
  if (IsStatTimeKind(showKind))
    Format(text, u"%.2d:%.2d", static_cast<int>(whole / 3600), static_cast<int>(whole % 3600 / 60));
  else
    Format(text, u"%d", static_cast<int>(whole));
  return text;
}

double ChooseStatScaleStep(double maximum, bool timeKind) {
  const std::span<const int64_t> steps = timeKind ? std::span<const int64_t>(kTimeSteps) : std::span<const int64_t>(kGeneralSteps);
  // A maximum of 420 takes step 50, because 20 * 10 is too small and 50 * 10 reaches it. A maximum
  // of 0 takes the first step, so the result is above 0 in each case.
  for (int64_t step : steps)
    if (static_cast<double>(step) * 10.0 >= maximum) return static_cast<double>(step);
  return static_cast<double>(steps.back());
}

int32_t StatChartLayout_S::BarX(int32_t i) const {
  // Scales the full width per bar instead of adding up whole slots, which would let rounding pile
  // up: with 500 pixels and 7 bars, bar 3 starts 214 pixels in, while 3 slots of 71 give 213.
  // Needs a count of at least 1.
  return static_cast<int32_t>(static_cast<double>(right - left) * i / count + left + gap);
}

int32_t StatChartLayout_S::BarTop(double value, double step, double grown) const {
  if (step <= 0.0) return bottom;
  // With bottom 300, band 23 and step 50, a value of 150 spans three bands and ends at 231; half
  // grown it ends at 265. Smaller y is higher on the screen.
  return static_cast<int32_t>(bottom - value * band / step * grown);
}

int32_t StatChartLayout_S::LabelX(int32_t i) const {
  return static_cast<int32_t>(static_cast<double>(right - left) * i / count + left + slot / 4);
}

int32_t StatChartLayout_S::BarAt(int32_t x) const {
  // Both edges count as outside, and the width test also keeps the division below from dividing by
  // 0.
  if (x <= left || x >= right || count < 1 || right - left <= 10) return -1;
  // Inverse of the even spread in BarX: 7 bars from 50 to 550 put x 300 at 7 * 250 / 500, which is
  // bar 3.
  return count * (x - left) / (right - left);
}

StatChartLayout_S LayoutStatChart(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t count) {
  StatChartLayout_S layout;
  layout.left = left + 50;
  layout.top = top + 50;
  layout.right = right - 50;
  layout.bottom = bottom - 20;
  // The 70 is the top margin of 50 plus the bottom margin of 20. Whole division can leave the ten
  // bands up to 9 pixels short of the plot's height.
  layout.band = (bottom - top - 70) / 10;
  layout.count = count;
  layout.slot = count > 0 ? (right - left - 100) / count : 0;
  layout.gap = layout.slot >= 5 ? 1 : 0;
  return layout;
}

std::vector<StatLabelPlace_S> PlaceStatLabels(const StatChartLayout_S& layout, const std::vector<int32_t>& widths) {
  const size_t count = std::min(static_cast<size_t>(std::max(layout.count, 0)), widths.size());
  std::vector<StatLabelPlace_S> places;
  // Lower than any x, so the first label is always placed; 64 bits also keep the sum of x, width
  // and 2 from overflowing.
  int64_t lastEnd = INT64_MIN;
  for (size_t i = 0; i < count; ++i) {
    const int32_t x = layout.LabelX(static_cast<int32_t>(i));
    // With labels starting at 55, 75 and 95 and texts 30 wide, the first ends at 87, so the second
    // is skipped and the third is placed.
    if (x <= lastEnd) continue;
    const int32_t width = widths[i];
    const bool centred = width < layout.slot / 2;
    // A centred label gets the middle half of its slot, as LabelX starts a quarter in. A wider one
    // gets a generous fixed width so that it can run on over the slots of skipped labels.
    places.push_back({static_cast<int32_t>(i), x, centred ? layout.slot / 2 : 500, centred});
    lastEnd = static_cast<int64_t>(x) + width + 2;
  }
  return places;
}
