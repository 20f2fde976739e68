#include "GraphScale.h"

#include <algorithm>

#include "GraphFormat.h"
#include "GraphSeriesType.h"

namespace {

constexpr int64_t kTimeGridSteps[] = {60000, 120000, 300000, 600000, 1200000, 1800000, 3600000, 7200000,
                                      21600000, 43200000};
constexpr int64_t kDistanceGridSteps[] = {100,     500,     1000,     1500,     2000,     2500,     3000,
                                          4000,    5000,    10000,    20000,    30000,    40000,    50000,
                                          100000,  200000,  500000,   1000000,  2000000,  5000000,  10000000,
                                          20000000, 25000000, 50000000, 100000000};
constexpr size_t kMaxGridLines = 200;

// The largest multiple of step not above value (step > 0).
int64_t FloorToMultiple(int64_t value, int64_t step) {
  int64_t q = value / step;
  if (value % step != 0 && value < 0) --q;
  return q * step;
}

}  // namespace

GraphAxisScale_S ChooseAxisScale(std::span<const int64_t> candidates, int64_t dataMin, int64_t dataMax) {
  GraphAxisScale_S scale;
  if (candidates.empty()) return scale;
  // Found by division: a stepping search would take billions of rounds for a far minimum.
  for (int64_t step : candidates) {
    const int64_t minimum = FloorToMultiple(dataMin, step);
    if (minimum + 5 * step >= dataMax) return {step, minimum};
  }
  scale.step = candidates.back();
  scale.minimum = -2 * scale.step;
  return scale;
}

void ShareAltitudeRange(int32_t type0, int64_t& min0, int64_t& max0, int32_t type1, int64_t& min1, int64_t& max1) {
  if (!IsAltitudeLike(type0) || !IsAltitudeLike(type1)) return;
  const int64_t low = std::min<int64_t>({30000, min0, min1});
  const int64_t high = std::max<int64_t>({-30000, max0, max1});
  min0 = min1 = low;
  max0 = max1 = high;
}

void BuildAxisLabels(int32_t type, const GraphAxisScale_S& scale, utWString_C (&labels)[6]) {
  const int64_t factor = GraphTypeFactor(type);
  for (int32_t i = 0; i < 6; ++i) {
    const int64_t value = (scale.step * i + scale.minimum) / factor;
    if (type == kGraphTime) {
      labels[i] = FormatMilliseconds(value, false);
    } else {
      Format(labels[i], u"%lld", static_cast<long long>(value));
    }
  }
}

int64_t ChooseXGridStep(bool timeAxis, int64_t viewSpan, int64_t plotWidth, int64_t previous) {
  if (plotWidth <= 0) return previous;
  const int64_t per = viewSpan * 100 / plotWidth;
  const std::span<const int64_t> steps = timeAxis ? std::span<const int64_t>(kTimeGridSteps)
                                                  : std::span<const int64_t>(kDistanceGridSteps);
  for (int64_t step : steps) {
    if (step > per) return step;
  }
  return previous;
}

std::vector<int64_t> VerticalGridValues(int64_t gridStep, int64_t viewStart, int64_t viewSpan) {
  std::vector<int64_t> values;
  if (gridStep <= 0) return values;
  const int64_t end = viewStart + viewSpan;
  // The first multiple strictly after the start; multiples below 0 are never drawn.
  int64_t x = viewStart < 0 ? 0 : (viewStart / gridStep + 1) * gridStep;
  for (; x < end && values.size() < kMaxGridLines; x += gridStep) values.push_back(x);
  return values;
}

void XTickLabel(bool timeAxis, int64_t x, utWString_C& text) {
  if (timeAxis) {
    text = FormatMilliseconds(x, true);
  } else {
    Format(text, u"%.1f", static_cast<double>(x) / 1000.0);
  }
}
