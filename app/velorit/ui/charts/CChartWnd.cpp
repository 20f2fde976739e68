/*
 * Turns collected statistic periods into a bar chart. SetPeriod stores the request and Compute
 * derives values, maximum, average, scale step and title from the periods; a hub message about
 * changed data or units repeats this through Recalc. Painting reads those results, advances the
 * growth animation by one frame and stores the layout, which mouseMoveEvent later uses to find the
 * bar under the pointer. The layout can therefore be older than the periods, and the code that
 * combines the two checks its indexes.
 */
#include "velorit/ui/charts/CChartWnd.h"

#include <QMouseEvent>
#include <algorithm>
#include <utility>
#include <QPainter>

#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/charts/ChartDrawing.h"
#include "velorit/ui/charts/InstallBitmap.h"
#include "LangText.h"
#include "velorit/SportStatKinds.h"
#include "velorit/VeloritHubCodes.h"
#include "WaitCursor.h"
#include "WorkspaceMgr.h"

namespace {

constexpr int32_t kGrowthFrames = 10;
constexpr int kGrowthIntervalMs = 100;
// Width in pixels of the text box used when a hover text does not fit its bar's slot.
constexpr int kWideText = 500;

const QColor kScaleLine(220, 220, 220);
const QColor kBarText(120, 120, 255);
const QColor kAverage(128, 64, 0);
const QColor kHoverText(0, 0, 120);

}  // namespace

CChartWnd::CChartWnd(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  m_growthTimer.setInterval(kGrowthIntervalMs);
  connect(&m_growthTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
  // The hub keeps a plain pointer to this chart, so the destructor has to unregister it before the
  // object goes away.
  m_listenerId = GetAppMsgHub().Register(&CChartWnd::OnHubMessage, this);
}

CChartWnd::~CChartWnd() { GetAppMsgHub().Unregister(m_listenerId); }

void CChartWnd::SetPeriod(const CSportDateSpan& span, int32_t timeUnit, int32_t showKind, int32_t sportType) {
  // Checked here as well as in the other overload, so that a reversed span costs no collection of
  // tracks.
  if (span.GetEnd() < span.GetStart()) return;
  const WaitCursor wait;
  SetPeriod(span, timeUnit, showKind, sportType,
            CollectStatPeriods(CSportDB::Instance().GetActiveUser(), span, timeUnit, sportType));
}

void CChartWnd::SetPeriod(const CSportDateSpan& span, int32_t timeUnit, int32_t showKind, int32_t sportType,
                          StatPeriods_S periods) {
  if (span.GetEnd() < span.GetStart()) return;
  m_timeUnit = timeUnit;
  m_span = span;
  m_showKind = showKind;
  m_sportType = sportType;
  m_periodSet = true;
  // A running animation is left to finish; restarting it on each call would hold the bars low
  // while periods change quickly.
  if (!m_growthTimer.isActive()) m_growth = kGrowthFrames;
  Compute(std::move(periods));
  update();
}

// Recomputes without repainting or restarting the growth, so a caller that wants the result on
// screen calls update, as OnHubMessage does.
void CChartWnd::Recalc() {
  if (!m_periodSet) return;
  const WaitCursor wait;
  Compute(CollectStatPeriods(CSportDB::Instance().GetActiveUser(), m_span, m_timeUnit, m_sportType));
}

void CChartWnd::Compute(StatPeriods_S periods) {
  m_periods = std::move(periods);
  m_values.clear();
  // Leaves m_values empty while m_periods may hold entries; paintEvent then stops after the scale
  // lines, before anything indexes the values.
  if (!WorkspaceMgr::Instance().GetActiveProject() || !CSportDB::Instance().GetActiveUser()) return;
  m_maximum = 0.0;
  m_average = 0.0;
  double sum = 0.0;
  int32_t counted = 0;
  m_values.reserve(static_cast<size_t>(m_periods.Count()));
  for (int32_t i = 0; i < m_periods.Count(); ++i) {
    const double value = GetPeriodValue(i);
    m_values.push_back(value);
    // Empty periods do not lower the average: values 10, 0 and 20 give 30 / 2 = 15. With no
    // positive value the average stays 0, which hides its text and line.
    if (value > 0.0) {
      sum += value;
      ++counted;
    }
    m_maximum = std::max(m_maximum, value);
  }
  if (counted > 0) m_average = sum / counted;
  // Needs the final maximum. The step is the value of one scale band and later the divisor that
  // turns values into pixels.
  m_step = ChooseStatScaleStep(m_maximum, IsStatTimeKind(m_showKind));
  m_title = GetStatUnit(StatTitleKind(m_showKind));
}

double CChartWnd::GetPeriodValue(int32_t bar) const {
  if (bar < 0 || bar >= m_periods.Count()) return 0.0;
  return StatChartValue(m_showKind, m_periods.figures[static_cast<size_t>(bar)]);
}

utWString_C CChartWnd::GetPeriodLabel(int32_t bar, bool shortForm) const {
  if (bar < 0 || bar >= m_periods.Count()) return utWString_C();
  if (m_timeUnit != kStatByActivity)
    return StatChartPeriodLabel(m_timeUnit, m_periods.Span(bar), shortForm);
  // By activity, a bar stands for a single track, so the first entry names it; the list must not
  // be empty.
  CSportTrack* track = m_periods.tracks[static_cast<size_t>(bar)].front();
  return StatChartActivityLabel(track->GetStartDate(true), track->GetTrackName(), shortForm);
}

utWString_C CChartWnd::FormatValue(double value) const { return FormatStatChartValue(m_showKind, value, m_title); }

int32_t CChartWnd::OnHubMessage(int32_t, int32_t code, utHubParam_C, void* user) {
  auto* chart = static_cast<CChartWnd*>(user);
  if (code == kAppHubSportDataChanged || code == kAppHubDistanceUnitChanged) {
    chart->Recalc();
    // Shown at once: a recomputed chart must not wait for some later repaint.
    chart->update();
  }
  return 0;
}

// Advances one frame per paint, while the timer merely asks for the next paint. From 10, the first
// paint leaves 9 and draws bars at (10 - 9) / 10 of their height; the tenth reaches 0, stops the
// timer and draws them in full.
void CChartWnd::StepGrowth() {
  if (m_growth > 0) {
    if (!m_growthTimer.isActive()) m_growthTimer.start();
    if (--m_growth == 0) m_growthTimer.stop();
  } else {
    m_growthTimer.stop();
  }
}

void CChartWnd::paintEvent(QPaintEvent*) {
  if (m_periods.Count() == 0) return;
  QPainter painter(this);
  StepGrowth();
  const QRect client = rect();
  // Kept as a member because mouseMoveEvent needs the same geometry to match pointer and bar.
  m_layout = LayoutStatChart(0, 0, width(), height(), m_periods.Count());
  painter.fillRect(client, palette().color(QPalette::Light));
  painter.setPen(QPen(kScaleLine, 1));
  for (int k = 1; k <= 10; ++k) {
    const int y = m_layout.bottom - k * ((m_layout.bottom - m_layout.top) / 10);
    painter.drawLine(m_layout.left, y, m_layout.right, y);
  }
  if (m_values.empty()) return;
  PaintScale(painter, client);
  PaintBars(painter);
  // Value labels and the average line wait for the last frame, since they belong at the full bar
  // height.
  if (m_growth == 0) PaintValueLabels(painter);
  PaintPeriodLabels(painter);
  PaintHovered(painter);
}

void CChartWnd::PaintScale(QPainter& painter, const QRect& client) {
  const StatChartLayout_S& l = m_layout;
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(l.left, l.bottom, l.left, l.top);
  painter.drawLine(l.right, l.top, l.right, l.bottom);
  painter.drawLine(l.left, l.bottom, l.right, l.bottom);
  int y = l.bottom;
  // Eleven labels from the bottom up, one band apart: a step of 5 gives 0, 5 and so on to 50. Each
  // box starts 10 pixels above its line to bring the text level with it.
  for (int k = 0; k <= 10; ++k, y -= l.band) {
    const QString text = LangQString(FormatStatScaleValue(m_showKind, k * m_step));
    painter.drawText(EdgeRect(client.left(), y - 10, l.left - 3, y + 40), Qt::AlignRight | Qt::AlignTop | kChartLineFlags, text);
    painter.drawText(EdgeRect(l.right + 3, y - 10, client.right() + 1, y + 40), Qt::AlignLeft | Qt::AlignTop | kChartLineFlags,
                     text);
  }
  const QRect titleBox = EdgeRect(client.left() + 20, client.top() + 5, client.right() + 1 - 20, client.bottom() + 1);
  const QString title = LangQString(m_title);
  painter.drawText(titleBox, Qt::AlignLeft | Qt::AlignTop | kChartLineFlags, title);
  painter.drawText(titleBox, Qt::AlignRight | Qt::AlignTop | kChartLineFlags, title);
  if (m_average > 0.0) {
    painter.setPen(kAverage);
    painter.drawText(titleBox, Qt::AlignHCenter | Qt::AlignTop | kChartLineFlags,
                     QStringLiteral("Average: %1").arg(LangQString(FormatValue(m_average))));
  }
}

void CChartWnd::PaintBars(QPainter& painter) {
  if (!m_barImageLoaded) {
    // Set before loading, so a failed load is not repeated on each paint.
    m_barImageLoaded = true;
    // A missing picture leaves the bars unfilled; the rest of the chart is still drawn.
    m_barImage.load(InstallBitmapPath(u"GreenBar.bmp"));
  }
  if (m_barImage.isNull()) return;
  const double grown = m_growth > 0 ? (kGrowthFrames - m_growth) / static_cast<double>(kGrowthFrames) : 1.0;
  const StatChartLayout_S& l = m_layout;
  for (int32_t i = 0; i < l.count; ++i) {
    const int x = l.BarX(i);
    const int top = l.BarTop(m_values[static_cast<size_t>(i)], m_step, grown);
    const QRect bar = EdgeRect(x, top, x + l.slot - 2 * l.gap, l.bottom);
    // A bar without height has its top on the base line, which makes the rectangle invalid, and it
    // is skipped.
    if (bar.isValid()) painter.drawImage(bar, m_barImage);
  }
}

void CChartWnd::PaintValueLabels(QPainter& painter) {
  const StatChartLayout_S& l = m_layout;
  if (m_average > 0.0) {
    painter.setPen(QPen(kAverage, 2));
    // Same scale as the bars: an average of 15 with step 5 and bands of 30 pixels lies 90 pixels
    // above the base.
    const int y = static_cast<int>(l.bottom - m_average * l.band / m_step);
    painter.drawLine(l.left, y, l.right, y);
  }
  if (l.slot <= 16) return;
  painter.setPen(kBarText);
  const QFontMetrics metrics = painter.fontMetrics();
  for (int32_t i = 0; i < l.count; ++i) {
    const double value = m_values[static_cast<size_t>(i)];
    if (value <= 0.0) continue;
    const QString text = LangQString(FormatValue(value));
    // A label as wide as its slot would run into the next one, so it is left out; hovering still
    // shows the value.
    if (metrics.horizontalAdvance(text) >= l.slot) continue;
    const int x = l.BarX(i);
    const int top = l.BarTop(value, m_step);
    painter.drawText(EdgeRect(x, top - 25, x + l.slot, top), Qt::AlignHCenter | Qt::AlignTop | kChartLineFlags, text);
  }
}

void CChartWnd::PaintPeriodLabels(QPainter& painter) {
  const StatChartLayout_S& l = m_layout;
  const QFontMetrics metrics = painter.fontMetrics();
  std::vector<QString> texts;
  std::vector<int32_t> widths;
  for (int32_t i = 0; i < l.count; ++i) {
    texts.push_back(LangQString(GetPeriodLabel(i, true)));
    widths.push_back(metrics.horizontalAdvance(texts.back()));
  }
  painter.setPen(Qt::black);
  // Placement needs the widths of all labels at once, so texts are gathered first. Each place
  // carries its bar number, which finds the text again.
  for (const StatLabelPlace_S& place : PlaceStatLabels(l, widths)) {
    const int flags = (place.centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | kChartLineFlags;
    painter.drawText(EdgeRect(place.x, l.bottom, place.x + place.width, l.bottom + 30), flags,
                     texts[static_cast<size_t>(place.bar)]);
  }
}

void CChartWnd::PaintHovered(QPainter& painter) {
  // Data may have shrunk since the pointer last moved, so the stored index is checked against the
  // layout of this paint.
  if (m_hovered < 0 || m_hovered >= m_layout.count) return;
  const double value = m_values[static_cast<size_t>(m_hovered)];
  if (value <= 0.0) return;
  const StatChartLayout_S& l = m_layout;
  const QFontMetrics metrics = painter.fontMetrics();
  const int x = l.BarX(m_hovered);
  const int top = l.BarTop(value, m_step);
  painter.setPen(kHoverText);
  painter.setBackground(palette().color(QPalette::Light));
  // The opaque background keeps the hover texts readable over the bars and labels already drawn
  // beneath them.
  painter.setBackgroundMode(Qt::OpaqueMode);
  const QString text = LangQString(FormatValue(value));
  if (metrics.horizontalAdvance(text) < l.slot)
    painter.drawText(EdgeRect(x, top - 25, x + l.slot, top), Qt::AlignHCenter | Qt::AlignTop | kChartLineFlags, text);
  else
    painter.drawText(EdgeRect(x, top - 25, x + kWideText, top), Qt::AlignLeft | Qt::AlignTop | kChartLineFlags, text);
  const QString label = LangQString(GetPeriodLabel(m_hovered, false));
  const int labelTop = top - 50;
  // The full name sits in the strip above the value. A name too wide for its slot extends to the
  // right, or, for a bar in the right half, ends at the slot's right edge and extends left, which
  // keeps it off the near window border.
  if (metrics.horizontalAdvance(label) < l.slot)
    painter.drawText(EdgeRect(x, labelTop, x + l.slot, top - 25), Qt::AlignHCenter | Qt::AlignTop | kChartLineFlags, label);
  else if (x > (l.left + l.right) / 2)
    painter.drawText(EdgeRect(x + l.slot - kWideText, labelTop, x + l.slot, top - 25),
                     Qt::AlignRight | Qt::AlignTop | kChartLineFlags, label);
  else
    painter.drawText(EdgeRect(x, labelTop, x + kWideText, top - 25), Qt::AlignLeft | Qt::AlignTop | kChartLineFlags, label);
  painter.setBackgroundMode(Qt::TransparentMode);
}

void CChartWnd::mouseMoveEvent(QMouseEvent* event) {
  // A hovered index left over from a longer set of periods is dropped first; the next move then
  // picks a new bar.
  if (m_hovered < -1 || m_hovered >= m_periods.Count()) {
    m_hovered = -1;
    return;
  }
  int32_t bar = m_layout.BarAt(event->position().toPoint().x());
  // The layout is the last paint's; a recomputation since may have fewer bars.
  if (bar >= m_periods.Count()) bar = -1;
  if (bar == m_hovered) return;
  m_hovered = bar;
  update();
}
