/*
 * Draws a track point's marker and builds its label from the log record, the track and the user's
 * unit and time settings. Name and map come from the track that owns the point. LabelLines() makes
 * the text without painting, from settings passed in; DrawLabel() reads those settings, calls it
 * and stacks the lines below each other.
 */
#include "wayfarn/ui/maps/vrkWayPointHdl_C.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>
#include <QTimeZone>

#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/maps/MapHandleGeometry.h"
#include "MapPathPainter.h"
#include "SportPointTable.h"
#include "wayfarn/WayfarnStrings.h"
#include "duUnits.h"
#include "vrkLineOps.h"
#include "vrkWayPointOps.h"

namespace {

constexpr int64_t kFileTimeAtEpoch = 116444736000000000LL;  // 1970-01-01 in 100-ns units since 1601
constexpr int32_t kImperial = 1;

QString Lang(uint32_t id) { return QString::fromUtf16(LoadLangString(id).GetStr()); }

// The low half is unsigned, so its top bit does not spread into the high half: high 1 and low 5
// give 4294967301.
int64_t FileTime(uint32_t high, uint32_t low) { return (static_cast<int64_t>(high) << 32) | low; }

}  // namespace

vrkWayPointHdl_C::vrkWayPointHdl_C(vrkWayPoint_C* point) : vrkObjHdl_V(point) {}

vrkWayPoint_C* vrkWayPointHdl_C::Point() const { return static_cast<vrkWayPoint_C*>(GetObject()); }

QString vrkWayPointHdl_C::GetName() const {
  const char16_t* name = vrkLine::GetName(vrkWayPoint::GetLine(Point()));
  return QString::fromUtf16(name ? name : u"");
}

vrkMap_C* vrkWayPointHdl_C::GetMap() const { return vrkLine::GetMap(vrkWayPoint::GetLine(Point())); }

QStringList vrkWayPointHdl_C::LabelLines(int32_t distanceUnit, int32_t displayTimeBias) const {
  QStringList lines{GetName()};
  uint32_t high = 0, low = 0;
  double speed = 0.0;
  // Without a log record the label is the name alone, and DrawLabel() relies on that single line
  // to tell the case.
  if (!vrkWayPoint::GetLogTimeSpeed(Point(), high, low, speed)) return lines;
  double altitude = vrkWayPoint::GetCoordinate(Point()).GetAlt();
  const bool imperial = distanceUnit == kImperial;
  if (imperial) {
    duUnits_C& units = duUnits_C::Instance();
    // The converter is a shared instance, so its system is set before the two conversions and
    // stays imperial afterwards. Metric values are shown as they come, without the converter.
    units.SetDistanceSystem(kImperial);
    speed = units.KmToDisplay(speed);
    altitude = units.MetersToDisplayAltitude(altitude);
  }
  const int64_t time = FileTime(high, low);
  // Dividing 100-ns units by 10000 gives milliseconds. The bias is in minutes and is subtracted:
  // 300 puts the shown time five hours before UTC.
  const QDateTime local = QDateTime::fromMSecsSinceEpoch((time - kFileTimeAtEpoch) / 10000, QTimeZone::utc())
                              .addSecs(-60LL * displayTimeBias);
  const QLocale locale = QLocale::system();
  lines << QStringLiteral("%1 %2").arg(locale.toString(local.date(), QLocale::ShortFormat),
                                      locale.toString(local.time(), QLocale::ShortFormat));
  uint32_t startHigh = 0, startLow = 0;
  if (vrkLine::PeekStartTime(vrkWayPoint::GetLine(Point()), startHigh, startLow)) {
    utWString_C elapsed;
    // Both times are raw log times, so the display bias plays no part in the difference, which
    // stays in 100-ns units.
    FormatDuration(time - FileTime(startHigh, startLow), elapsed);
    lines << QStringLiteral("%1 %2").arg(Lang(IDS_ELAPSED_TIME), QString::fromUtf16(elapsed.GetStr()));
  }
  // The casts drop the fraction instead of rounding: 12.9 is shown as 12. Unit conversion has to
  // come before them.
  lines << QStringLiteral("%1 %2 %3").arg(Lang(IDS_SPEED_LABEL)).arg(static_cast<int>(speed)).arg(
      Lang(imperial ? IDS_MIH : IDS_KMH));
  lines << QStringLiteral("%1 %2 %3").arg(Lang(IDS_ALTITUDE_LABEL)).arg(static_cast<int>(altitude)).arg(
      Lang(imperial ? IDS_FT : IDS_M));
  return lines;
}

bool vrkWayPointHdl_C::DrawLabel(CMainAreaMapWnd& window, QPainter& painter, const QPoint& offset, int sizeIndex,
                                 const QColor& color) {
  const QPoint p = window.CoordinateToPixel(vrkWayPoint::GetCoordinate(Point())) + offset;
  QPoint anchor = MapHandleGeometry::LabelAnchor(p, window.size());
  const QStringList lines =
      LabelLines(CRegistrySetting::g_GetDistanceUnit(), CPhotoManager::GetInstance().GetDisplayTimeBias());
  // More than one line means that there is a log record; only then is the marker painted with the
  // label, and before the text so that the text lies on top.
  if (lines.size() > 1) DrawPointMarker(painter, p, true, false);
  for (const QString& line : lines) {
    window.DrawHaloText(painter, line, anchor, sizeIndex, color);
    anchor.ry() += kLineSpacing;
  }
  return true;
}

bool vrkWayPointHdl_C::Draw(CMainAreaMapWnd& window, QPainter& painter, const QPoint&, bool selected, bool emphasised) {
  // Selection wins over emphasis, so the two flags are never both set.
  DrawPointMarker(painter, window.CoordinateToPixel(vrkWayPoint::GetCoordinate(Point())), emphasised && !selected,
                  selected);
  return true;
}

// A track point has no balloon, so both overrides leave the popup untouched.
void vrkWayPointHdl_C::ShowPopupInfo(CMainAreaMapWnd&, MapObjPopup_I&) {}
void vrkWayPointHdl_C::SetPopupObject(MapObjPopup_I&) {}

double vrkWayPointHdl_C::HitDistance(CMainAreaMapWnd& window, const QRect& box, const QPoint& point) {
  const QPoint p = window.CoordinateToPixel(vrkWayPoint::GetCoordinate(Point()));
  return box.contains(p) ? MapHandleGeometry::ScreenDistance(p, point) : -1.0;
}
