#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "TimeZoneTable.h"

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
  QString displayName;
  // The Windows standard name, e.g. "W. Europe Standard Time": the lookup key, and what the
  // programs store.
  QString standardName;
  QString ianaId;
  TimeZoneData_S zone;
};

// The Windows time zones of the shared zone table, from tzdata (zones the system's tzdata lacks
// are left out), ordered by standard name as the system enumerates its zone keys. Constructed
// empty; only Load changes it, so pointers into an entry stay valid until the next Load or the
// list's end.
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

  // The first entry whose standard name is exactly that text (letter case counts); null when none is.
  const TimeZoneEntry* FindByStdName(const QString& standardName) const;
  // The zone data that a loaded list holds for that exact standard name, read without loading the
  // list; none where the list would find none.
  static std::optional<TimeZoneData_S> ReadZone(const QString& standardName);
  // The standard name of the computer's current zone; empty when it has none in the table.
  static QString CurrentStdName();
  // Every (Windows name, IANA zone) pair of the table.
  static const std::vector<WindowsTimeZone_S>& Table();

  // The entries as the zone lists show them: west to east (UTC-12:00 first, UTC+14:00 last), by
  // display text within one offset.
  std::vector<const TimeZoneEntry*> DisplayOrder() const;

  const std::vector<TimeZoneEntry>& Entries() const { return m_entries; }

 private:
  std::vector<TimeZoneEntry> m_entries;
};
