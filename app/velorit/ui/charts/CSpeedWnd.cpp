/*
 * Draws a speed gauge whose state is two values, the current speed in km/h and the full-scale
 * value of the dial. A hub message carrying a track point updates them and asks for a repaint, but
 * draws nothing itself. The next paint picks the dial for the scale, then lays the unit, the
 * needle and the speed over it, converting to the display unit only at that moment.
 */
#include "velorit/ui/charts/CSpeedWnd.h"

#include <QPainter>
#include <QPolygon>

#include "velorit/CSportTrack.h"
#include "velorit/ui/charts/ChartDrawing.h"
#include "velorit/ui/charts/InstallBitmap.h"
#include "LangText.h"
#include "velorit/SpeedGauge.h"
#include "velorit/VeloritHubCodes.h"
#include "duUnits.h"
#include "vrkWayPointOps.h"

namespace {

constexpr double kSmallScale = 65.0;
const QColor kUnitText(210, 210, 210);
const QColor kNeedle(220, 0, 0);
const QColor kSpeedText(200, 0, 0);
constexpr int kTextFlags = Qt::AlignHCenter | Qt::AlignTop | kChartLineFlags;

}  // namespace

CSpeedWnd::CSpeedWnd(QWidget* parent) : QWidget(parent) {
  m_listenerId = GetAppMsgHub().Register(&CSpeedWnd::OnHubMessage, this);
}

// The hub holds this object as the callback's user pointer, so the registration has to end with
// the object.
CSpeedWnd::~CSpeedWnd() {
  if (m_listenerId > 0) GetAppMsgHub().Unregister(m_listenerId);
}

int32_t CSpeedWnd::OnHubMessage(int32_t, int32_t code, utHubParam_C param, void* user) {
  if (code != kAppHubTrackPointChanged || !param) return 0;
  const CSportPointInfo* info = param.Read(kAppHubTrackPointChanged);
  if (!info) return 0;
  auto* gauge = static_cast<CSpeedWnd*>(user);
  // A point without a waypoint, or one whose line has no track, keeps the scale already in use;
  // only the speed changes.
  if (info->waypoint) {
    vrkLine_C* line = vrkWayPoint::GetLine(info->waypoint);
    if (CSportTrack* track = line ? CSportTrack::FromLine(line) : nullptr)
      gauge->m_scaleMaximum = SpeedScaleMaximum(track->GetMaxSpeed());
  }
  gauge->m_speed = info->speed;
  gauge->update();
  return 0;
}

QString CSpeedWnd::SpeedText() const {
  utWString_C number, unit;
  duUnits_C::Instance().FormatSpeed(m_speed, number, unit, 2, false);
  return LangQString(number);
}

QString CSpeedWnd::UnitText() const {
  return QString::fromUtf16(SpeedGaugeUnitText(duUnits_C::Instance().GetDistanceSystem()));
}

void CSpeedWnd::LoadDials() {
  // Set first: a missing dial is reported once, never again from a later paint.
  m_dialsLoaded = true;
  LoadInstallPicture(m_smallDial, u"speedo65.png", this);
  LoadInstallPicture(m_largeDial, u"speedo140.png", this);
}

void CSpeedWnd::paintEvent(QPaintEvent*) {
  if (!m_dialsLoaded) LoadDials();
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Light));
  // The comparison is exact, so any scale other than 65 takes the large dial.
  const QImage& dial = m_scaleMaximum == kSmallScale ? m_smallDial : m_largeDial;
  if (!dial.isNull()) painter.drawImage(QPoint((width() - kDialSize) / 2, (height() - kDialSize) / 2), dial);
  const int cx = width() / 2;
  const int cy = height() / 2;
  // The unit is painted before the needle and the speed after it, so the needle can cover the unit
  // but not the number.
  painter.setPen(kUnitText);
  painter.drawText(EdgeRect(cx - 100, cy - 30, cx + 100, cy + 100), kTextFlags, UnitText());

  const SpeedNeedle_S needle =
      ComputeSpeedNeedle(duUnits_C::Instance().KmToDisplay(m_speed), m_scaleMaximum, cx, cy);
  QPolygon triangle;
  for (int k = 0; k < 3; ++k) triangle << QPoint(needle.x[k], needle.y[k]);
  painter.setPen(QPen(kNeedle, 2));
  painter.setBrush(kNeedle);
  painter.drawPolygon(triangle);

  painter.setPen(kSpeedText);
  painter.drawText(EdgeRect(cx - 100, cy + 30, cx + 100, cy + 100), kTextFlags, SpeedText());
}
