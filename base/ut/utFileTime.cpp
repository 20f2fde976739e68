#include "utFileTime.h"

#include <ctime>

#include "utClock.h"

namespace {

constexpr uint64_t kPerSecond = 10000000;
constexpr uint64_t kPerMillisecond = 10000;

// The UTC calendar parts of Unix seconds in the proleptic Gregorian calendar, as gmtime_r gives
// them, by arithmetic alone: no time zone is read and no lock taken.
void SplitUtc(int64_t seconds, int& year, int& month, int& day, int& hour, int& minute, int& second) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  days += 719468;  // from 0000-03-01
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t dayOfEra = days - era * 146097;
  const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
  month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
  hour = static_cast<int>(rest / 3600);
  minute = static_cast<int>(rest / 60 % 60);
  second = static_cast<int>(rest % 60);
}

// Splits Unix seconds into calendar parts; local ones with localtime_r.
bool SplitTime(int64_t seconds, bool local, int& year, int& month, int& day, int& hour, int& minute,
               int& second) {
  // Years beyond the calendar's int, which gmtime_r refuses.
  constexpr int64_t kLimit = int64_t{1} << 52;
  if (!local) {
    if (seconds > kLimit || seconds < -kLimit) return false;
    SplitUtc(seconds, year, month, day, hour, minute, second);
    return true;
  }
  const std::time_t time = static_cast<std::time_t>(seconds);
  std::tm parts{};
  if (localtime_r(&time, &parts) == nullptr) return false;
  year = parts.tm_year + 1900;
  month = parts.tm_mon + 1;
  day = parts.tm_mday;
  hour = parts.tm_hour;
  minute = parts.tm_min;
  second = parts.tm_sec;
  return true;
}

}  // namespace

void utFileTime_C::SetFromUnix(int64_t seconds, int32_t milliseconds) {
  // Unsigned arithmetic: a time outside the representable years wraps instead of overflowing.
  SetValue(static_cast<uint64_t>(seconds) * kPerSecond +
           static_cast<uint64_t>(milliseconds) * kPerMillisecond + kUnixEpoch);
}

void utFileTime_C::SetNow() { SetFromUnix(utClockNow(), 0); }

bool utFileTime_C::ToUnix(int64_t& seconds, int32_t& milliseconds) const {
  const uint64_t value = Value();
  uint64_t rest = 0;
  if (value >= kUnixEpoch) {
    const uint64_t since = value - kUnixEpoch;
    seconds = static_cast<int64_t>(since / kPerSecond);
    rest = since % kPerSecond;
  } else {
    const uint64_t before = kUnixEpoch - value;
    seconds = -static_cast<int64_t>(before / kPerSecond);
    if (before % kPerSecond != 0) {
      --seconds;
      rest = kPerSecond - before % kPerSecond;
    }
  }
  milliseconds = static_cast<int32_t>(rest / kPerMillisecond);
  return true;
}

bool utFileTime_C::ToUtcParts(int& year, int& month, int& day, int& hour, int& minute, int& second,
                              int offsetSeconds, int& milliseconds) const {
  int64_t seconds = 0;
  int32_t ms = 0;
  ToUnix(seconds, ms);
  if (!SplitTime(seconds + offsetSeconds, false, year, month, day, hour, minute, second)) return false;
  milliseconds = ms;
  return true;
}

bool utFileTime_C::ToLocalParts(int& year, int& month, int& day, int& hour, int& minute, int& second) const {
  int64_t seconds = 0;
  int32_t ms = 0;
  ToUnix(seconds, ms);
  return SplitTime(seconds, true, year, month, day, hour, minute, second);
}

int utCompareU64(uint32_t firstHigh, uint32_t firstLow, uint32_t secondHigh, uint32_t secondLow) {
  const uint64_t first = (static_cast<uint64_t>(firstHigh) << 32) | firstLow;
  const uint64_t second = (static_cast<uint64_t>(secondHigh) << 32) | secondLow;
  return first > second ? 1 : (first < second ? -1 : 0);
}
