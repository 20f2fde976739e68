#pragma once

#include <cstdint>

#include "utWString.h"

// "hh:mm" of a count of milliseconds, or with seconds "hh:mm:ss", and "hh:mm:s.f" (one decimal)
// when the milliseconds are not whole seconds.
utWString_C FormatMilliseconds(int64_t ms, bool withSeconds);
// "<h>hr <m>min" of a span of 100-ns units, "<m>min" under an hour.
utWString_C FormatSpanHoursMinutes(uint64_t span);
// The value of a series point with its unit word for the distance system: time as
// FormatMilliseconds with seconds, whole kinds as "<n> <unit>", scaled kinds with as many
// decimals as the factor has zeros.
utWString_C SeriesValueText(int32_t type, int64_t value, int64_t distanceSystem);
