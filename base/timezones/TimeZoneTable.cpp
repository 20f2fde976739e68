/*
 * Translates Windows zone names into tz zones and reads their offsets through Qt. A name is first
 * reduced to ASCII, then turned into a series of candidate tz ids, and the first id that Qt can
 * open supplies the standard and daylight offsets for the asked year. Qt counts offsets in seconds
 * east of UTC, while the results here are minutes to add to local time, so signs flip on the way.
 * FindTimeZone and CurrentTimeZoneName share one lock around their Qt calls; the table and the
 * display names need none.
 */
#include "TimeZoneTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QTimeZone>

#include <algorithm>
#include <mutex>

namespace {

// Qt's zone data keeps caches that its calls share without a lock of their own: the zone list's
// worker and the interface thread ask it one at a time.
std::mutex& ZoneLock() {
  // Created on first use, which the language makes safe between threads. The mutex is not
  // recursive: a function that holds it must not call another one that takes it, or the thread
  // blocks itself.
  static std::mutex lock;
  return lock;
}

// Narrows a name to bytes for comparison with the table and for Qt. One unit outside 1 to 0x7F
// rejects the whole name with an empty result; dropping or cutting at that unit could turn an
// unknown name into a known one.
QByteArray Latin(const utWString_C& text) {
  QByteArray bytes;
  for (int32_t i = 0; i < text.GetLength(); ++i) {
    const char16_t unit = text.GetAt(i);
    if (unit == 0 || unit > 0x7F) return {};  // Windows zone names are plain ASCII
    bytes.append(static_cast<char>(unit));
  }
  return bytes;
}

}  // namespace

// Built on the first call and kept for the program's run, so references to it and the pointers in
// its rows stay valid. The "Etc/GMT" ids carry the opposite sign of the Windows names:
// "Etc/GMT+12" lies twelve hours behind UTC and "Etc/GMT-13" is "UTC+13". Each Windows name must
// stay unique, since the zone list makes one entry per row and is searched by that name.
const std::vector<WindowsTimeZone_S>& WindowsTimeZoneTable() {
  // Windows zone name -> IANA zone, the "001" rows of the Unicode CLDR windowsZones table.
  static const std::vector<WindowsTimeZone_S> table = {
      {"Dateline Standard Time", "Etc/GMT+12"},
      {"UTC-11", "Etc/GMT+11"},
      {"Aleutian Standard Time", "America/Adak"},
      {"Hawaiian Standard Time", "Pacific/Honolulu"},
      {"Marquesas Standard Time", "Pacific/Marquesas"},
      {"Alaskan Standard Time", "America/Anchorage"},
      {"UTC-09", "Etc/GMT+9"},
      {"Pacific Standard Time (Mexico)", "America/Tijuana"},
      {"UTC-08", "Etc/GMT+8"},
      {"Pacific Standard Time", "America/Los_Angeles"},
      {"US Mountain Standard Time", "America/Phoenix"},
      {"Mountain Standard Time (Mexico)", "America/Mazatlan"},
      {"Mountain Standard Time", "America/Denver"},
      {"Yukon Standard Time", "America/Whitehorse"},
      {"Central America Standard Time", "America/Guatemala"},
      {"Central Standard Time", "America/Chicago"},
      {"Easter Island Standard Time", "Pacific/Easter"},
      {"Central Standard Time (Mexico)", "America/Mexico_City"},
      {"Canada Central Standard Time", "America/Regina"},
      {"SA Pacific Standard Time", "America/Bogota"},
      {"Eastern Standard Time (Mexico)", "America/Cancun"},
      {"Eastern Standard Time", "America/New_York"},
      {"Haiti Standard Time", "America/Port-au-Prince"},
      {"Cuba Standard Time", "America/Havana"},
      {"US Eastern Standard Time", "America/Indiana/Indianapolis"},
      {"Turks And Caicos Standard Time", "America/Grand_Turk"},
      {"Paraguay Standard Time", "America/Asuncion"},
      {"Atlantic Standard Time", "America/Halifax"},
      {"Venezuela Standard Time", "America/Caracas"},
      {"Central Brazilian Standard Time", "America/Cuiaba"},
      {"SA Western Standard Time", "America/La_Paz"},
      {"Pacific SA Standard Time", "America/Santiago"},
      {"Newfoundland Standard Time", "America/St_Johns"},
      {"Tocantins Standard Time", "America/Araguaina"},
      {"E. South America Standard Time", "America/Sao_Paulo"},
      {"SA Eastern Standard Time", "America/Cayenne"},
      {"Argentina Standard Time", "America/Argentina/Buenos_Aires"},
      {"Greenland Standard Time", "America/Nuuk"},
      {"Montevideo Standard Time", "America/Montevideo"},
      {"Magallanes Standard Time", "America/Punta_Arenas"},
      {"Saint Pierre Standard Time", "America/Miquelon"},
      {"Bahia Standard Time", "America/Bahia"},
      {"UTC-02", "Etc/GMT+2"},
      {"Azores Standard Time", "Atlantic/Azores"},
      {"Cape Verde Standard Time", "Atlantic/Cape_Verde"},
      {"UTC", "Etc/UTC"},
      {"GMT Standard Time", "Europe/London"},
      {"Greenwich Standard Time", "Atlantic/Reykjavik"},
      {"Sao Tome Standard Time", "Africa/Sao_Tome"},
      {"Morocco Standard Time", "Africa/Casablanca"},
      {"W. Europe Standard Time", "Europe/Berlin"},
      {"Central Europe Standard Time", "Europe/Budapest"},
      {"Romance Standard Time", "Europe/Paris"},
      {"Central European Standard Time", "Europe/Warsaw"},
      {"W. Central Africa Standard Time", "Africa/Lagos"},
      {"Jordan Standard Time", "Asia/Amman"},
      {"GTB Standard Time", "Europe/Bucharest"},
      {"Middle East Standard Time", "Asia/Beirut"},
      {"Egypt Standard Time", "Africa/Cairo"},
      {"E. Europe Standard Time", "Europe/Chisinau"},
      {"Syria Standard Time", "Asia/Damascus"},
      {"West Bank Standard Time", "Asia/Hebron"},
      {"South Africa Standard Time", "Africa/Johannesburg"},
      {"FLE Standard Time", "Europe/Kyiv"},
      {"Israel Standard Time", "Asia/Jerusalem"},
      {"South Sudan Standard Time", "Africa/Juba"},
      {"Kaliningrad Standard Time", "Europe/Kaliningrad"},
      {"Sudan Standard Time", "Africa/Khartoum"},
      {"Libya Standard Time", "Africa/Tripoli"},
      {"Namibia Standard Time", "Africa/Windhoek"},
      {"Arabic Standard Time", "Asia/Baghdad"},
      {"Turkey Standard Time", "Europe/Istanbul"},
      {"Arab Standard Time", "Asia/Riyadh"},
      {"Belarus Standard Time", "Europe/Minsk"},
      {"Russian Standard Time", "Europe/Moscow"},
      {"E. Africa Standard Time", "Africa/Nairobi"},
      {"Volgograd Standard Time", "Europe/Volgograd"},
      {"Iran Standard Time", "Asia/Tehran"},
      {"Arabian Standard Time", "Asia/Dubai"},
      {"Astrakhan Standard Time", "Europe/Astrakhan"},
      {"Azerbaijan Standard Time", "Asia/Baku"},
      {"Russia Time Zone 3", "Europe/Samara"},
      {"Mauritius Standard Time", "Indian/Mauritius"},
      {"Saratov Standard Time", "Europe/Saratov"},
      {"Georgian Standard Time", "Asia/Tbilisi"},
      {"Caucasus Standard Time", "Asia/Yerevan"},
      {"Afghanistan Standard Time", "Asia/Kabul"},
      {"West Asia Standard Time", "Asia/Tashkent"},
      {"Ekaterinburg Standard Time", "Asia/Yekaterinburg"},
      {"Pakistan Standard Time", "Asia/Karachi"},
      {"Qyzylorda Standard Time", "Asia/Qyzylorda"},
      {"India Standard Time", "Asia/Kolkata"},
      {"Sri Lanka Standard Time", "Asia/Colombo"},
      {"Nepal Standard Time", "Asia/Kathmandu"},
      {"Central Asia Standard Time", "Asia/Bishkek"},
      {"Bangladesh Standard Time", "Asia/Dhaka"},
      {"Omsk Standard Time", "Asia/Omsk"},
      {"Myanmar Standard Time", "Asia/Yangon"},
      {"SE Asia Standard Time", "Asia/Bangkok"},
      {"Altai Standard Time", "Asia/Barnaul"},
      {"W. Mongolia Standard Time", "Asia/Hovd"},
      {"North Asia Standard Time", "Asia/Krasnoyarsk"},
      {"N. Central Asia Standard Time", "Asia/Novosibirsk"},
      {"Tomsk Standard Time", "Asia/Tomsk"},
      {"China Standard Time", "Asia/Shanghai"},
      {"North Asia East Standard Time", "Asia/Irkutsk"},
      {"Singapore Standard Time", "Asia/Singapore"},
      {"W. Australia Standard Time", "Australia/Perth"},
      {"Taipei Standard Time", "Asia/Taipei"},
      {"Ulaanbaatar Standard Time", "Asia/Ulaanbaatar"},
      {"Aus Central W. Standard Time", "Australia/Eucla"},
      {"Transbaikal Standard Time", "Asia/Chita"},
      {"Tokyo Standard Time", "Asia/Tokyo"},
      {"North Korea Standard Time", "Asia/Pyongyang"},
      {"Korea Standard Time", "Asia/Seoul"},
      {"Yakutsk Standard Time", "Asia/Yakutsk"},
      {"Cen. Australia Standard Time", "Australia/Adelaide"},
      {"AUS Central Standard Time", "Australia/Darwin"},
      {"E. Australia Standard Time", "Australia/Brisbane"},
      {"AUS Eastern Standard Time", "Australia/Sydney"},
      {"West Pacific Standard Time", "Pacific/Port_Moresby"},
      {"Tasmania Standard Time", "Australia/Hobart"},
      {"Vladivostok Standard Time", "Asia/Vladivostok"},
      {"Lord Howe Standard Time", "Australia/Lord_Howe"},
      {"Bougainville Standard Time", "Pacific/Bougainville"},
      {"Russia Time Zone 10", "Asia/Srednekolymsk"},
      {"Magadan Standard Time", "Asia/Magadan"},
      {"Norfolk Standard Time", "Pacific/Norfolk"},
      {"Sakhalin Standard Time", "Asia/Sakhalin"},
      {"Central Pacific Standard Time", "Pacific/Guadalcanal"},
      {"Russia Time Zone 11", "Asia/Kamchatka"},
      {"New Zealand Standard Time", "Pacific/Auckland"},
      {"UTC+12", "Etc/GMT-12"},
      {"Fiji Standard Time", "Pacific/Fiji"},
      {"Chatham Islands Standard Time", "Pacific/Chatham"},
      {"UTC+13", "Etc/GMT-13"},
      {"Tonga Standard Time", "Pacific/Tongatapu"},
      {"Samoa Standard Time", "Pacific/Apia"},
      {"Line Islands Standard Time", "Pacific/Kiritimati"},
  };
  return table;
}

// The sign shown is the reverse of the bias, because the bias is what must be added to local time
// to reach UTC. For 210 the sign is '-', 210 / 60 gives 3 and 210 % 60 gives 30, hence
// "(UTC-03:30) ". A bias of 0 takes '+'.
utWString_C TimeZoneDisplayName(const char* windowsName, int32_t bias) {
  // The sign is removed before the division: in C++ both -330 / 60 and -330 % 60 are negative, so
  // the minutes would print a second minus sign.
  const int32_t offset = bias < 0 ? -bias : bias;
  utWString_C name;
  Format(name, u"(UTC%c%02d:%02d) ", bias > 0 ? u'-' : u'+', offset / 60, offset % 60);
  name.Append(utWString_C(windowsName));
  return name;
}

// Tries the candidate ids in order and takes the first valid zone. The daylight bias is the
// largest daylight offset seen during the year, not the one in force today, so the result does not
// depend on the season in which it is asked.
std::optional<TimeZoneInfo_S> FindTimeZone(const utWString_C& windowsName, int32_t year) {
  // Held to the end of the function. The zone object is declared later and therefore destroyed
  // earlier, still under the lock.
  const std::lock_guard<std::mutex> held(ZoneLock());
  const QByteArray windowsId = Latin(windowsName);
  if (windowsId.isEmpty()) return std::nullopt;
  // The table's zone first, then the others of Qt's copy of the mapping, which also knows names
  // that Windows no longer uses; the tz name lists may leave out older spellings ("Asia/Calcutta")
  // whose zone files are there all the same.
  QList<QByteArray> candidates;
  // An exact match, in which letter case counts. The table's id goes in front, so it wins over
  // Qt's own default whenever tzdata has it.
  for (const WindowsTimeZone_S& row : WindowsTimeZoneTable()) {
    if (windowsId == row.windowsName) candidates.append(row.ianaId);
  }
  candidates.append(QTimeZone::windowsIdToDefaultIanaId(windowsId));
  candidates.append(QTimeZone::windowsIdToIanaIds(windowsId));
  QTimeZone zone;
  for (const QByteArray& id : candidates) {
    // Qt's default lookup returns an empty id for a name it does not know; that is not a zone to
    // try.
    if (id.isEmpty()) continue;
    zone = QTimeZone(id);
    if (zone.isValid()) break;
  }
  // Reached with an invalid zone both when there was no usable candidate, as a default-made
  // QTimeZone is invalid, and when each one failed to open.
  if (!zone.isValid()) return std::nullopt;

  const QDateTime start(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
  const QDateTime end(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
  TimeZoneInfo_S info;
  // Seconds east of UTC become minutes to add to local time: 3600 for Berlin gives -60, and -12600
  // for St. John's gives 210. The standard offset is the one at the start of the year; a change of
  // it later in that year does not show.
  info.bias = -zone.standardTimeOffset(start) / 60;
  // Starting at 0 means that a zone without daylight time ends with 0, and that a negative
  // daylight offset counts as none. For Berlin the spring transition brings 3600 and the autumn
  // one 0, so the maximum is 3600.
  int daylightSeconds = 0;
  for (const QTimeZone::OffsetData& change : zone.transitions(start, end))
    daylightSeconds = std::max(daylightSeconds, change.daylightTimeOffset);
  // A zone in daylight time for the whole year has no transition inside it.
  daylightSeconds = std::max(daylightSeconds, zone.daylightTimeOffset(start));
  // 3600 seconds become -60 and a half-hour shift of 1800 becomes -30. It is negative because
  // clocks run ahead in daylight time, so less has to be added to reach UTC.
  info.daylightBias = -daylightSeconds / 60;
  return info;
}

// Many tz zones share one Windows name, so the result tells the group and not the exact zone: a
// computer set to Europe/Vienna gives "W. Europe Standard Time".
utWString_C CurrentTimeZoneName() {
  const std::lock_guard<std::mutex> held(ZoneLock());
  const QByteArray windowsId = QTimeZone::ianaIdToWindowsId(QTimeZone::systemTimeZoneId());
  // Without a mapping Qt returns an empty array, whose constData is still a terminated empty
  // string and not null, so the name comes out empty.
  return utWString_C(windowsId.constData());
}
