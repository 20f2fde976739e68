/*
 * Builds a sorted list of the table's zones that the system can resolve, and searches it by
 * standard name. The constructor does the lookups once; the finders then work on that fixed list,
 * while CurrentStdName goes to the table itself.
 */
#include "CTimeZoneList.h"

#include <QDateTime>
#include <algorithm>

#include "TimeZoneTable.h"
#include "utClock.h"

const std::vector<CTimeZoneList::Mapping>& CTimeZoneList::Table() { return WindowsTimeZoneTable(); }

CTimeZoneList::CTimeZoneList() {
  const int32_t year = QDateTime::fromSecsSinceEpoch(utClockNow()).date().year();
  for (const Mapping& mapping : Table()) {
    const std::optional<TimeZoneInfo_S> zone = FindTimeZone(utWString_C(mapping.windowsName), year);
    if (!zone) continue;
    TimeZoneEntry entry;
    entry.standardName = QString::fromLatin1(mapping.windowsName);
    entry.ianaId = QString::fromLatin1(mapping.ianaId);
    entry.biasMinutes = zone->bias;
    const utWString_C display = TimeZoneDisplayName(mapping.windowsName, zone->bias);
    entry.displayName = QString::fromUtf16(display.GetStr(), display.GetLength());
    m_zones.push_back(std::move(entry));
  }
  // A larger bias lies further west: 480 (UTC-08:00) comes before -60 (UTC+01:00). Zones of equal
  // bias keep their table order.
  std::stable_sort(m_zones.begin(), m_zones.end(), [](const TimeZoneEntry& a, const TimeZoneEntry& b) {
    return a.biasMinutes > b.biasMinutes;
  });
}

const TimeZoneEntry* CTimeZoneList::FindByStdName(const QString& standardName) const {
  const int index = IndexOf(standardName);
  return index < 0 ? nullptr : &m_zones[static_cast<size_t>(index)];
}

int CTimeZoneList::IndexOf(const QString& standardName) const {
  for (size_t i = 0; i < m_zones.size(); ++i)
    if (m_zones[i].standardName.compare(standardName, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

QString CTimeZoneList::CurrentStdName() {
  const utWString_C current = CurrentTimeZoneName();
  const QString name = QString::fromUtf16(current.GetStr(), current.GetLength());
  // Compares with the table, not m_zones, and with exact case. A name returned here can therefore
  // still give -1 from IndexOf if its zone could not be resolved.
  for (const Mapping& mapping : Table())
    if (name == QLatin1String(mapping.windowsName)) return name;
  return {};
}
