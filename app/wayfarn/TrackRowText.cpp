/*
 * Turns a track's name, log times and length into the strings of one grid row, formatting for the
 * given locale and unit system and leaving an empty string where a time is missing.
 */
#include "wayfarn/TrackRowText.h"

#include <QDateTime>
#include <QRegularExpression>

#include "wayfarn/TrackPieces.h"
#include "duUnits.h"
#include "utFileTime.h"
#include "vrkLineOps.h"
#include "vrkObj.h"

namespace {

QString Q(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }

}  // namespace

namespace TrackRowText {

QString TimeText(uint32_t high, uint32_t low, int32_t biasMinutes, const QLocale& locale) {
  utFileTime_C time;
  time.high = high;
  time.low = low;
  int64_t seconds = 0;
  int32_t milliseconds = 0;
  if (!time.ToUnix(seconds, milliseconds)) return {};
  // The bias is subtracted, so -60 shows a time one hour later than UTC. The result is labelled
  // UTC to keep Qt from adding the machine's own zone.
  const QDateTime shown = QDateTime::fromSecsSinceEpoch(seconds - int64_t{biasMinutes} * 60, Qt::UTC);
  if (!shown.isValid()) return {};
  // The locale's time with its seconds: its long form without the time zone.
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  // Only a trailing zone mark goes: "HH:mm:ss t" becomes "HH:mm:ss".
  timeFormat.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*$")));
  const QString text = locale.toString(shown.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                       locale.toString(shown.time(), timeFormat.trimmed());
  return text.left(256);
}

QStringList RowTexts(vrkLine_C* line, int32_t biasMinutes, int32_t distanceSystem, const QLocale& locale) {
  const char16_t* name = vrkLine::GetName(line);
  QStringList texts{name ? QString::fromUtf16(name) : QString()};
  uint32_t high = 0, low = 0;
  // Both time cells share high and low, which are read only after their getter succeeded.
  texts << (vrkLine::GetStartTime(line, high, low) ? TimeText(high, low, biasMinutes, locale) : QString());
  texts << (vrkLine::GetEndTime(line, high, low) ? TimeText(high, low, biasMinutes, locale) : QString());
  duUnits_C units;
  units.SetDistanceSystem(distanceSystem);
  utWString_C number, unit;
  // This length leaves out the ways between the pieces of a merged track.
  units.FormatDistance(TrackPieces::Length(line), number, unit, false);
  texts << Q(number) + QLatin1Char(' ') + Q(unit);
  return texts;
}

}  // namespace TrackRowText
