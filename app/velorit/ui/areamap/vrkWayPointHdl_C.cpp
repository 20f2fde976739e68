/*
 * Draws a track point's marker and builds and paints its information box. The box text starts from
 * the track's name and grows only when the point has a logged time and speed; the label code uses
 * the number of lines to tell the two cases apart. Times are handled as 64-bit counts of 100
 * nanoseconds until they are formatted.
 */
#include "velorit/ui/areamap/vrkWayPointHdl_C.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QLocale>
#include <QTimeZone>
#include <QPainter>
#include <QPalette>
#include <QToolTip>

#include "AreaMapWnd_V.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportTrack.h"
#include "LangText.h"
#include "velorit/ui/areamap/MapHandleGeometry.h"
#include "velorit/MapLabelPlacement.h"
#include "velorit/MapPageStrings.h"
#include "MapPathPainter.h"
#include "velorit/ProfileStrings.h"
#include "duUnits.h"
#include "vrkLineOps.h"
#include "vrkWayPointOps.h"

namespace {

// Pixels between the information box's frame and its text.
constexpr int kTipPadding = 4;
// The start of 1970 UTC in 100-nanosecond units since 1601, the scale of a Windows FILETIME.
constexpr int64_t kUnixEpoch = 116444736000000000LL;
constexpr int64_t kUnitsPerMinute = 600000000;
constexpr int64_t kUnitsPerSecond = 10000000;

// Fractions of a second are cut off and hours do not wrap at 24: 3725 seconds give "1hr 02min
// 05sec".
QString ElapsedText(int64_t span) {
  const int64_t seconds = span / kUnitsPerSecond;
  return QStringLiteral("%1hr %2min %3sec")
      .arg(seconds / 3600)
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

vrkWayPoint_C* vrkWayPointHdl_C::Point() const { return static_cast<vrkWayPoint_C*>(m_object); }

// A line without a track gives an empty name, which still takes up the first line of the box.
QString vrkWayPointHdl_C::GetName() const {
  const CSportTrack* track = CSportTrack::FromLine(vrkWayPoint::GetLine(Point()));
  return track ? QString::fromStdU16String(track->GetTrackName().GetStr()) : QString();
}

vrkMap_C* vrkWayPointHdl_C::GetMap() const { return vrkLine::GetMap(vrkWayPoint::GetLine(Point())); }

bool vrkWayPointHdl_C::Draw(const AreaMapWnd_V& view, QPainter& painter, const QPoint& offset, bool selected,
                            bool emphasised) const {
  const QPoint p = view.CoordinateToPixel(vrkWayPoint::GetCoordinate(Point())) + offset;
  // Selection wins over emphasis: the emphasised form is asked for only when the point is not
  // selected.
  DrawPointMarker(painter, p, !selected && emphasised, selected);
  return true;
}

double vrkWayPointHdl_C::HitDistance(const AreaMapWnd_V& view, const QRect& hitBox, const QPoint& point) const {
  const QPoint p = view.CoordinateToPixel(vrkWayPoint::GetCoordinate(Point()));
  return hitBox.contains(p) ? ScreenDistance(p, point) : -1.0;
}

QStringList vrkWayPointHdl_C::InfoLines() const {
  QStringList lines{GetName()};
  uint32_t high = 0;
  uint32_t low = 0;
  double speed = 0.0;
  // DrawLabel relies on this early return: a single line means there are no logged values.
  if (!vrkWayPoint::GetLogTimeSpeed(Point(), high, low, speed)) return lines;
  const bool miles = CRegistrySetting::g_GetDistanceUnit() == 1;
  // The low half is unsigned, so widening it cannot spread a sign bit over the high half.
  const int64_t logged = static_cast<int64_t>(high) << 32 | low;
  // The bias is the minutes to take from UTC to get local time: a bias of -60 shows a time one
  // hour later.
  const int64_t local = logged - int64_t{CRegistrySetting::g_GetDispTimeZoneBias()} * kUnitsPerMinute;
  // The shift to local time is already done, so the value is labelled UTC to keep Qt from shifting
  // it again. Dividing by 10000 turns the units into milliseconds.
  const QDateTime time = QDateTime::fromMSecsSinceEpoch((local - kUnixEpoch) / 10000, Qt::UTC);
  const QLocale locale = QLocale::system();
  lines << locale.toString(time.date(), QLocale::ShortFormat) + u' ' + locale.toString(time.time(), QLocale::ShortFormat);
  uint32_t startHigh = 0;
  uint32_t startLow = 0;
  // The span is taken from the unshifted logged time, so the display time zone does not affect it.
  // Without a start time the line is left out.
  if (vrkLine::PeekStartTime(vrkWayPoint::GetLine(Point()), startHigh, startLow))
    lines << LangText(IDS_ELAPSED_TIME_COLON) + u' ' + ElapsedText(logged - (static_cast<int64_t>(startHigh) << 32 | startLow));
  // Conversion comes before the cut to a whole number, so 12.9 in the shown unit reads 12. The one
  // distance setting chooses the units of both speed and altitude.
  const double shownSpeed = miles ? duUnits_C::KmToMiles(speed) : speed;
  lines << QStringLiteral("%1 %2 %3").arg(LangText(IDS_SPEED_COLON)).arg(static_cast<int>(shownSpeed))
               .arg(LangText(miles ? uint32_t{IDS_UNIT_MPH} : uint32_t{IDS_UNIT_KMH}));
  const double altitude = vrkWayPoint::GetCoordinate(Point()).GetAlt();
  const double shownAltitude = miles ? duUnits_C::MetersToFeet(altitude) : altitude;
  lines << QStringLiteral("%1 %2 %3").arg(LangText(IDS_ALTITUDE_COLON)).arg(static_cast<int>(shownAltitude))
               .arg(LangText(miles ? uint32_t{IDS_UNIT_FT} : uint32_t{IDS_UNIT_M}));
  return lines;
}

bool vrkWayPointHdl_C::DrawLabel(const AreaMapWnd_V& view, QPainter& painter, const QPoint&, const QFont&, int,
                                 const QColor&) const {
  const QPoint p = view.CoordinateToPixel(vrkWayPoint::GetCoordinate(Point()));
  const QStringList lines = InfoLines();
  if (lines.size() > 1) DrawPointMarker(painter, p, true, false);
  const QString text = lines.join(u'\n');
  const QFont font = QToolTip::font();
  // The multi-line overload is needed because the text holds line breaks; the empty rectangle sets
  // no width to wrap at.
  const QSize textSize = QFontMetrics(font).boundingRect(QRect(), Qt::AlignLeft, text).size();
  const QRect box = PlaceMapTip(p, textSize + QSize(2 * kTipPadding, 2 * kTipPadding), view.rect());
  const QPalette palette = QToolTip::palette();
  painter.save();
  painter.setPen(palette.color(QPalette::ToolTipText));
  painter.setBrush(palette.color(QPalette::ToolTipBase));
  // A one-pixel pen outlines a rectangle one pixel past its right and bottom edges, so the size is
  // reduced by one to keep the frame inside the box.
  painter.drawRect(box.adjusted(0, 0, -1, -1));
  painter.setFont(font);
  painter.drawText(box.adjusted(kTipPadding, kTipPadding, -kTipPadding, -kTipPadding), Qt::AlignLeft, text);
  painter.restore();
  return true;
}
