/*
 * Builds the list of Windows zones by looking up each row of the shared zone table for the current
 * year and keeping its two biases. One program-wide copy is filled behind a once-flag, by a
 * background thread or by the first reader, and two atomics report its state without blocking.
 * ReadZone goes straight to the table and the lookup, so a single zone can be had before that copy
 * is ready.
 */
#include "wayfarn/CTimeZoneList.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>
#include <optional>
#include <string_view>

#include "TimeZoneTable.h"
#include "utClock.h"

namespace {

// The year is taken in UTC, so for some hours around New Year it can differ from the local one;
// tm_year counts from 1900.
int32_t CurrentYear() {
  const std::time_t now = static_cast<std::time_t>(utClockNow());
  std::tm parts{};
  gmtime_r(&now, &parts);
  return parts.tm_year + 1900;
}

// Key names compared as the system orders them: letters without case.
bool KeyBefore(const TimeZoneEntry& a, const TimeZoneEntry& b) {
  // Lower case is folded up (97 'a' becomes 65 'A') before comparing. When one name is the start
  // of the other, the shorter comes first: "UTC" before "UTC+12".
  const int32_t count = std::min(a.keyName.GetLength(), b.keyName.GetLength());
  for (int32_t i = 0; i < count; ++i) {
    char16_t x = a.keyName.GetAt(i), y = b.keyName.GetAt(i);
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return x < y;
  }
  return a.keyName.GetLength() < b.keyName.GetLength();
}

// Only the two biases are carried over; StandardBias and both changeover dates stay zero.
TimeZoneData_S ZoneData(const TimeZoneInfo_S& info) {
  TimeZoneData_S zone;
  zone.Bias = info.bias;
  zone.DaylightBias = info.daylightBias;
  return zone;
}

}  // namespace

bool CTimeZoneList::Load() {
  m_entries.clear();
  const int32_t year = CurrentYear();
  for (const WindowsTimeZone_S& row : WindowsTimeZoneTable()) {
    const utWString_C name(row.windowsName);
    const std::optional<TimeZoneInfo_S> info = FindTimeZone(name, year);
    // A table row without zone data for this year is left out, so the list can be shorter than the
    // table.
    if (!info) continue;
    TimeZoneEntry entry;
    entry.keyName = name;
    entry.standardName = name;
    entry.displayName = TimeZoneDisplayName(row.windowsName, info->bias);
    entry.zone = ZoneData(*info);
    m_entries.push_back(std::move(entry));
  }
  std::stable_sort(m_entries.begin(), m_entries.end(), KeyBefore);
  return !m_entries.empty();
}

// The pointers lead into m_entries and are void after the next Load.
std::vector<const TimeZoneEntry*> CTimeZoneList::DisplayOrder() const {
  std::vector<const TimeZoneEntry*> order;
  for (const TimeZoneEntry& entry : m_entries) order.push_back(&entry);
  // The bias is UTC minus local time: the larger it is, the further west the zone.
  std::stable_sort(order.begin(), order.end(), [](const TimeZoneEntry* a, const TimeZoneEntry* b) {
    // UTC-12:00 has bias 720 and UTC+14:00 has -840, so descending bias puts the former first.
    if (a->zone.Bias != b->zone.Bias) return a->zone.Bias > b->zone.Bias;
    return std::u16string_view(a->displayName.GetStr()) < std::u16string_view(b->displayName.GetStr());
  });
  return order;
}

namespace {

std::once_flag g_loadOnce;
std::unique_ptr<CTimeZoneList> g_loaded;
std::atomic<bool> g_ready{false};
// Stays true once set; IsLoading turns false through g_ready instead.
std::atomic<bool> g_loading{false};

}  // namespace

const CTimeZoneList& CTimeZoneList::Loaded() {
  std::call_once(g_loadOnce, [] {
    g_loaded = std::make_unique<CTimeZoneList>();
    g_loaded->Load();
    // Set last, so a reader that sees true finds the filling finished. The result of Load is not
    // kept: a finished list may be empty.
    g_ready = true;
  });
  return *g_loaded;
}

bool CTimeZoneList::IsLoaded() { return g_ready; }

std::jthread CTimeZoneList::LoadInBackground() {
  // Set before the thread starts, so IsLoading cannot miss a load that has been requested but is
  // not yet running.
  g_loading = true;
  // A jthread joins when destroyed, so an owner that drops it early waits there for the load.
  return std::jthread([] { Loaded(); });
}

bool CTimeZoneList::IsLoading() { return g_loading && !g_ready; }

std::optional<TimeZoneData_S> CTimeZoneList::ReadZone(const char16_t* standardName) {
  if (!standardName) return std::nullopt;
  const std::u16string_view wanted(standardName);
  const std::vector<WindowsTimeZone_S>& table = WindowsTimeZoneTable();
  const bool listed = std::any_of(table.begin(), table.end(), [&](const WindowsTimeZone_S& row) {
    // The form with four iterators compares lengths too, so "UTC" does not match "UTC+12".
    return std::equal(wanted.begin(), wanted.end(), row.windowsName, row.windowsName + std::strlen(row.windowsName));
  });
  if (!listed) return std::nullopt;
  const std::optional<TimeZoneInfo_S> info = FindTimeZone(utWString_C(standardName), CurrentYear());
  if (!info) return std::nullopt;
  return ZoneData(*info);
}

// The out pointer is cleared before anything else, so a failed search leaves no old value in it;
// zone itself must not be null.
bool CTimeZoneList::FindByStdName(const char16_t* standardName, const TimeZoneData_S** zone) const {
  *zone = nullptr;
  if (!standardName) return false;
  const std::u16string_view wanted(standardName);
  for (const TimeZoneEntry& entry : m_entries) {
    if (std::u16string_view(entry.standardName.GetStr(),
                            static_cast<size_t>(entry.standardName.GetLength())) == wanted) {
      *zone = &entry.zone;
      return true;
    }
  }
  return false;
}
