/*
 * Fills a one-column table with the values of one track, the captions standing in the vertical
 * header. Each ShowTrack call starts from an emptied grid, so a value the new track lacks leaves a
 * blank cell rather than the previous track's. Times arrive as two 32-bit halves, are joined into
 * 64-bit counts of 100 ns, and are shifted by the display bias only for display; the duration is
 * taken from the unshifted values.
 */
#include "wayfarn/ui/destinations/CTrackPropGridWnd.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLocale>

#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "LangText.h"
#include "wayfarn/TrackListRows.h"
#include "wayfarn/TrackPieces.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"
#include "duUnits.h"
#include "utFileTime.h"
#include "vrkLineOps.h"

namespace {

// In 100 ns units: 600000000 / 10000 is 60000 ms, one minute.
constexpr int64_t kTicksPerMinute = 600000000;

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
// High 1 and low 0 give 4294967296.
int64_t Join(uint32_t high, uint32_t low) { return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low); }

}  // namespace

CTrackPropGridWnd::CTrackPropGridWnd(QWidget* parent) : QTableWidget(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  horizontalHeader()->hide();
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->setFixedWidth(100);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  InitRows();
}

void CTrackPropGridWnd::InitRows() {
  // clear() drops the header captions along with the cells, so they have to be set again below.
  clear();
  setColumnCount(1);
  setRowCount(kRowCount);
  setColumnWidth(0, 250);
  RetitleRows();
}

void CTrackPropGridWnd::RetitleRows() {
  const uint32_t ids[kRowCount] = {IDS_TRACK_NAME, IDS_START_TIME, IDS_END_TIME, IDS_DURATION, IDS_TOTAL_DISTANCE};
  setVerticalHeaderLabels({LangText(ids[0]), LangText(ids[1]), LangText(ids[2]), LangText(ids[3]), LangText(ids[4])});
}

QString CTrackPropGridWnd::LocalDateTime(int64_t fileTime, int32_t biasMinutes) {
  // The bias is subtracted: -60 moves the time one hour later, 60 one hour earlier. The constant
  // is 64-bit, so the product does not overflow 32 bits.
  const int64_t local = fileTime - biasMinutes * kTicksPerMinute;
  if (local < 0) return {};
  // The bias is already applied, so the fields are read as UTC; reading them as local time would
  // shift them a second time. Dividing by 10000 turns 100 ns units into milliseconds.
  const QDateTime fields = QDateTime::fromMSecsSinceEpoch(
      (local - static_cast<int64_t>(utFileTime_C::kUnixEpoch)) / 10000, Qt::UTC);
  if (!fields.isValid()) return {};
  const QLocale locale = QLocale::system();
  return QStringLiteral("%1 %2").arg(locale.toString(fields.date(), QLocale::ShortFormat),
                                      locale.toString(fields.time(), QLocale::ShortFormat));
}

void CTrackPropGridWnd::SetValue(int row, const QString& text) { setItem(row, 0, new QTableWidgetItem(text)); }

void CTrackPropGridWnd::ShowTrack(vrkLine_C* line) {
  WaitCursor wait;
  InitRows();
  if (!line) return;
  SetValue(kNameRow, LangQString(utWString_C(vrkLine::GetName(line))));
  const int32_t bias = CPhotoManager::GetInstance().GetDisplayTimeBias();
  uint32_t high = 0, low = 0;
  int64_t start = 0, end = 0;
  if (vrkLine::PeekStartTime(line, high, low)) {
    start = Join(high, low);
    SetValue(kStartRow, LocalDateTime(start, bias));
  }
  if (vrkLine::GetEndTime(line, high, low)) {
    end = Join(high, low);
    SetValue(kEndRow, LocalDateTime(end, bias));
  }
  const int64_t seconds = TrackDurationSeconds(start, end);
  // Hours are not wrapped at 24 and not padded, minutes and seconds take two digits: 3725 seconds
  // show as 1:02:05.
  auto* duration = new QTableWidgetItem(QStringLiteral("%1:%2:%3")
                                            .arg(seconds / 3600)
                                            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                                            .arg(seconds % 60, 2, 10, QLatin1Char('0')));
  duration->setData(SecondsRole, QVariant::fromValue<qlonglong>(seconds));
  setItem(kDurationRow, 0, duration);
  duUnits_C& units = duUnits_C::Instance();
  // Set on the shared units object before each formatting, so that a changed setting takes effect
  // with the next track shown.
  units.SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  utWString_C number, unit;
  units.FormatDistance(TrackPieces::Length(line), number, unit, false);
  SetValue(kDistanceRow, LangQString(number) + QLatin1Char(' ') + LangQString(unit));
}
