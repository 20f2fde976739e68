#include "GraphFormat.h"

#include "GraphSeriesType.h"

utWString_C FormatMilliseconds(int64_t ms, bool withSeconds) {
  const long long hours = ms / 3600000;
  const long long minutes = ms % 3600000 / 60000;
  const int64_t rest = ms % 60000;
  const long long seconds = rest / 1000;
  const int64_t fraction = rest % 1000;
  utWString_C text;
  if (!withSeconds) {
    Format(text, u"%02lld:%02lld", hours, minutes);
  } else if (fraction <= 0) {
    Format(text, u"%02lld:%02lld:%02lld", hours, minutes, seconds);
  } else {
    Format(text, u"%02lld:%02lld:%.1f", hours, minutes, static_cast<double>(fraction + seconds * 1000) / 1000.0);
  }
  return text;
}

utWString_C FormatSpanHoursMinutes(uint64_t span) {
  const unsigned long long hours = span / 36000000000ull;
  const unsigned long long minutes = span % 36000000000ull / 600000000ull;
  utWString_C text;
  if (hours > 0) {
    Format(text, u"%llu" u"hr %llu" u"min", hours, minutes);
  } else {
    Format(text, u"%llu" u"min", minutes);
  }
  return text;
}

utWString_C SeriesValueText(int32_t type, int64_t value, int64_t distanceSystem) {
  if (type == kGraphTime) return FormatMilliseconds(value, true);
  const utWString_C& unit = GraphTypeTexts::Instance().UnitWord(type, distanceSystem);
  utWString_C text;
  const int64_t factor = GraphTypeFactor(type);
  if (factor == 1) {
    Format(text, u"%lld %s", static_cast<long long>(value), unit.GetStr());
    return text;
  }
  int32_t decimals = 0;
  for (int64_t f = factor; f >= 10; f /= 10) ++decimals;
  Format(text, u"%.*f %s", decimals, static_cast<double>(value) / static_cast<double>(factor), unit.GetStr());
  return text;
}
