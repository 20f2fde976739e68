#pragma once

#include <cstdint>

// A double cut toward zero to an integer. Converting a value outside the integer's range is
// undefined in C++, so these saturate at the range's ends instead; NaN gives 0.
int32_t TruncToInt32(double value);
int64_t TruncToInt64(double value);
