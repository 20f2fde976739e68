#include "duTruncate.h"

#include <cmath>
#include <limits>

namespace {

template <typename Int>
Int TruncSaturated(double value) {
  if (std::isnan(value)) return 0;
  // Both limits are powers of two (or one less), so the comparisons are exact in double.
  constexpr double kHigh = -static_cast<double>(std::numeric_limits<Int>::min());
  if (value >= kHigh) return std::numeric_limits<Int>::max();
  if (value <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
  return static_cast<Int>(value);
}

}  // namespace

int32_t TruncToInt32(double value) { return TruncSaturated<int32_t>(value); }
int64_t TruncToInt64(double value) { return TruncSaturated<int64_t>(value); }
