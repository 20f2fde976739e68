/*
 * Joins the rows of the Windows zone table with the offsets that FindTimeZone reads from tzdata,
 * and keeps the result as a list sorted for lookup or for display. A list can be loaded by its
 * owner, or shared through Loaded, where a once-flag lets a single thread do the work while two
 * atomic flags report progress without waiting. ReadZone skips the list and asks for one zone
 * directly, building its data with the same helper as Load so that both give equal results.
 */
#include "CTimeZoneList.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <memory>
#include <mutex>

#include "utClock.h"

namespace {

int32_t CurrentYear() {
  const std::time_t now = static_cast<std::time_t>(utClockNow());
  // The year is that of UTC, not of local time; tm_year counts from 1900.
  std::tm parts{};
  gmtime_r(&now, &parts);
  return parts.tm_year + 1900;
}

TimeZoneData_S ZoneData(const TimeZoneInfo_S& info) {
  TimeZoneData_S zone;
  zone.Bias = info.bias;
  zone.DaylightBias = info.daylightBias;
  return zone;
}

QString Q(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }

}  // namespace

const std::vector<WindowsTimeZone_S>& CTimeZoneList::Table() { return WindowsTimeZoneTable(); }

bool CTimeZoneList::Load() {
  m_entries.clear();
  // Read once, so that all rows get the rules of the same year even if the load runs across New
  // Year.
  const int32_t year = CurrentYear();
  for (const WindowsTimeZone_S& row : Table()) {
    const std::optional<TimeZoneInfo_S> info = FindTimeZone(utWString_C(row.windowsName), year);
    if (!info) continue;
    TimeZoneEntry entry;
    entry.standardName = QString::fromLatin1(row.windowsName);
    entry.ianaId = QString::fromLatin1(row.ianaId);
    entry.displayName = Q(TimeZoneDisplayName(row.windowsName, info->bias));
    entry.zone = ZoneData(*info);
    m_entries.push_back(std::move(entry));
  }
  // The system enumerates its zone keys by name, letters without case.
  std::stable_sort(m_entries.begin(), m_entries.end(), [](const TimeZoneEntry& a, const TimeZoneEntry& b) {
    return a.standardName.compare(b.standardName, Qt::CaseInsensitive) < 0;
  });
  return !m_entries.empty();
}

std::vector<const TimeZoneEntry*> CTimeZoneList::DisplayOrder() const {
  std::vector<const TimeZoneEntry*> order;
  for (const TimeZoneEntry& entry : m_entries) order.push_back(&entry);
  // The bias is UTC minus local time: the larger it is, the further west the zone.
  std::stable_sort(order.begin(), order.end(), [](const TimeZoneEntry* a, const TimeZoneEntry* b) {
    // Larger bias first: 720 (UTC-12:00) comes before 0, and -840 (UTC+14:00) comes last.
    if (a->zone.Bias != b->zone.Bias) return a->zone.Bias > b->zone.Bias;
    return a->displayName < b->displayName;
  });
  return order;
}

namespace {

std::once_flag g_loadOnce;
std::unique_ptr<CTimeZoneList> g_loaded;
std::atomic<bool> g_ready{false};
std::atomic<bool> g_loading{false};

}  // namespace

const CTimeZoneList& CTimeZoneList::Loaded() {
  std::call_once(g_loadOnce, [] {
    g_loaded = std::make_unique<CTimeZoneList>();
    g_loaded->Load();
    // Set after Load has returned, so a reader that sees true never meets a half-filled list.
    g_ready = true;
  });
  return *g_loaded;
}

bool CTimeZoneList::IsLoaded() { return g_ready; }

std::jthread CTimeZoneList::LoadInBackground() {
  // Set before the thread starts: a caller that asks IsLoading right after this call must not get
  // false because the worker has not run yet.
  g_loading = true;
  return std::jthread([] { Loaded(); });
}

// g_loading is never reset; g_ready ends the state. A load started by Loaded alone does not show
// here.
bool CTimeZoneList::IsLoading() { return g_loading && !g_ready; }

std::optional<TimeZoneData_S> CTimeZoneList::ReadZone(const QString& standardName) {
  const std::vector<WindowsTimeZone_S>& table = Table();
  const auto row = std::find_if(table.begin(), table.end(), [&](const WindowsTimeZone_S& row) {
    return standardName == QLatin1String(row.windowsName);
  });
  // The table is checked first because FindTimeZone also accepts names that only Qt's mapping
  // knows, and those are not in the list.
  if (row == table.end()) return std::nullopt;
  const std::optional<TimeZoneInfo_S> info = FindTimeZone(utWString_C(row->windowsName), CurrentYear());
  if (!info) return std::nullopt;
  return ZoneData(*info);
}

const TimeZoneEntry* CTimeZoneList::FindByStdName(const QString& standardName) const {
  for (const TimeZoneEntry& entry : m_entries)
    if (entry.standardName == standardName) return &entry;
  return nullptr;
}

QString CTimeZoneList::CurrentStdName() {
  const QString name = Q(CurrentTimeZoneName());
  // Qt may name a zone that the table lacks; such a name would find no entry, so it becomes empty
  // here.
  for (const WindowsTimeZone_S& row : Table())
    if (name == QLatin1String(row.windowsName)) return name;
  return {};
}
