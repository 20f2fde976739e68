/*
 * Turns file times into locale text by splitting them into calendar parts, and shifts them by
 * minutes.
 */
#include "PhotoTimeText.h"

#include <QDateTime>
#include <QLocale>

#include "ExifText.h"

namespace {

bool ToDateTime(uint64_t time, QDate& date, QTime& clock) {
  int year, month, day, hour, minute, second;
  if (!FileTimeToParts(time, year, month, day, hour, minute, second)) return false;
  date = QDate(year, month, day);
  clock = QTime(hour, minute, second);
  return date.isValid() && clock.isValid();
}

}  // namespace

std::u16string FormatTimeText(uint64_t time) {
  QDate date;
  QTime clock;
  if (!ToDateTime(time, date, clock)) return {};
  // The long format with its seconds, without the zone (the time is shown as it is).
  QString format = QLocale::system().timeFormat(QLocale::LongFormat);
  // In a Qt time format 't' stands for the zone; the space left beside it is trimmed below.
  format.remove(QLatin1Char('t'));
  return QLocale::system().toString(clock, format.trimmed()).toStdU16String();
}

std::u16string FormatDateText(uint64_t time) {
  QDate date;
  QTime clock;
  if (!ToDateTime(time, date, clock)) return {};
  return QLocale::system().toString(date, QLocale::ShortFormat).toStdU16String();
}

uint64_t AddMinutes(uint64_t time, int64_t minutes) {
  int64_t span = minutes * static_cast<int64_t>(kFileTimeMinute);
  // A shift back past zero stops at 0: time 1000000000 with -2 minutes needs 1200000000.
  if (span < 0 && static_cast<uint64_t>(-span) > time) return 0;
  // A negative span wraps when cast, and the unsigned sum wraps back: 1000000000 with -1 minute
  // gives 400000000.
  return time + static_cast<uint64_t>(span);
}
