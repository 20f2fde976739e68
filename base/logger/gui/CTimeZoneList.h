#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "TimeZoneTable.h"

// Wayfarn has a zone list of the same names of its own; the inline namespace gives this one names of
// its own in every link, while code names it as it is.
inline namespace loggergui {

// One time zone under its Windows name, as the programs store it.
struct TimeZoneEntry {
  // "(UTC+01:00) W. Europe Standard Time"
  QString displayName;
  // The Windows standard name, e.g. "W. Europe Standard Time".
  QString standardName;
  QString ianaId;
  // Minutes to add to local standard time to get UTC.
  int32_t biasMinutes = 0;
};

// The Windows time zones of the shared zone table, from tzdata; zones the system's
// tzdata lacks are left out. Ordered by bias, west to east.
class CTimeZoneList {
 public:
  CTimeZoneList();

  const std::vector<TimeZoneEntry>& Zones() const { return m_zones; }
  // The zone of a standard name; null when absent.
  const TimeZoneEntry* FindByStdName(const QString& standardName) const;
  // Index in Zones(), -1 when absent.
  int IndexOf(const QString& standardName) const;
  // The standard name of the computer's current zone; empty when it has none in the table.
  static QString CurrentStdName();

  // Every (Windows name, IANA zone) pair of the table.
  using Mapping = WindowsTimeZone_S;
  static const std::vector<Mapping>& Table();

 private:
  std::vector<TimeZoneEntry> m_zones;
};

}  // namespace loggergui
