#pragma once

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "utWString.h"

// A calendar moment in the layout of a Windows SYSTEMTIME (16 bytes).
struct TimeZoneSystemTime_S {
  uint16_t wYear = 0;
  uint16_t wMonth = 0;
  uint16_t wDayOfWeek = 0;
  uint16_t wDay = 0;
  uint16_t wHour = 0;
  uint16_t wMinute = 0;
  uint16_t wSecond = 0;
  uint16_t wMilliseconds = 0;
};

// A zone's data in the 44-byte layout of Windows time-zone information. UTC = local time + Bias;
// DaylightBias is added to Bias during daylight time.
struct TimeZoneData_S {
  int32_t Bias = 0;
  int32_t StandardBias = 0;
  int32_t DaylightBias = 0;
  TimeZoneSystemTime_S StandardDate;
  TimeZoneSystemTime_S DaylightDate;
};
static_assert(sizeof(TimeZoneData_S) == 44);

// One zone under its Windows names.
struct TimeZoneEntry {
  // "(UTC+01:00) W. Europe Standard Time", the text shown to the user.
  utWString_C displayName;
  utWString_C keyName;
  // The lookup key, and what the settings store keeps.
  utWString_C standardName;
  TimeZoneData_S zone;
};

// Wayfarn's list of the Windows time zones, from tzdata through the shared Windows zone table,
// ordered by key name as the system enumerates them. Constructed empty; only Load changes it, so
// pointers into an entry stay valid until the next Load or the list's end.
class CTimeZoneList {
 public:
  CTimeZoneList() = default;
  CTimeZoneList(const CTimeZoneList&) = delete;
  CTimeZoneList& operator=(const CTimeZoneList&) = delete;

  // Empties the list and reads every zone that tzdata holds, with the biases of the current year.
  // False, with the list empty, when tzdata holds none of them.
  bool Load();
  // One list loaded on first use and kept for the program's run, for the start-up's readers; a
  // call while another thread loads it waits for that load.
  static const CTimeZoneList& Loaded();
  // Whether that list is loaded, without waiting for it.
  static bool IsLoaded();
  // A thread that loads that list, for its owner to join; IsLoading is true until it has.
  static std::jthread LoadInBackground();
  static bool IsLoading();
  // The first entry whose standard name is exactly that text (letter case counts): its zone data
  // through zone, and true; else false and null.
  bool FindByStdName(const char16_t* standardName, const TimeZoneData_S** zone) const;
  // The zone data that a loaded list holds for that exact standard name, read without loading the
  // list; none where the list would find none.
  static std::optional<TimeZoneData_S> ReadZone(const char16_t* standardName);

  // The entries as the zone list shows them: west to east (UTC-12:00 first, UTC+14:00 last), by
  // display text within one offset.
  std::vector<const TimeZoneEntry*> DisplayOrder() const;

  int32_t GetCount() const { return static_cast<int32_t>(m_entries.size()); }
  std::vector<TimeZoneEntry>::const_iterator begin() const { return m_entries.begin(); }
  std::vector<TimeZoneEntry>::const_iterator end() const { return m_entries.end(); }

 private:
  std::vector<TimeZoneEntry> m_entries;
};
