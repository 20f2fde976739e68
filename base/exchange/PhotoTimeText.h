#pragma once

#include <cstdint>
#include <string>

// A file time (100 ns units since 1601, taken as is) shown with the system locale's time and date
// formats; empty when it is no calendar time.
std::u16string FormatTimeText(uint64_t time);
std::u16string FormatDateText(uint64_t time);
// time + minutes, kept inside the range of file times.
uint64_t AddMinutes(uint64_t time, int64_t minutes);

inline constexpr uint64_t kFileTimeMinute = 600000000ULL;
inline constexpr uint64_t kFileTimeDay = 864000000000ULL;
