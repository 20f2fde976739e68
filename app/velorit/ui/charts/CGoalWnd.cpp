/*
 * Shows progress towards a training goal as two overlaid sets of bars with a goal line. The year,
 * month and week setters fetch the goal and pass a span to SetPeriod, which stores it and calls
 * Recalc; that queries the active user's tracks, sums one value per bar and has SumGoalBars derive
 * the totals, average and maximum. Painting turns those into pixels and reveals the bars one by
 * one, driven by a timer. Goals and values are both held in display units, or seconds for time, so
 * they share one scale. Hub messages rerun Recalc.
 */
#include "velorit/ui/charts/CGoalWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

#include <algorithm>

#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/charts/ChartDrawing.h"
#include "velorit/ui/charts/HoverIndex.h"
#include "velorit/ui/charts/InstallBitmap.h"
#include "LangText.h"
#include "velorit/SportToday.h"
#include "velorit/VeloritHubCodes.h"
#include "WorkspaceMgr.h"
#include "duUnits.h"

namespace {

// Time for revealing the whole chart, divided among its bars.
constexpr int kAnimationMs = 1200;
constexpr int kTimerId = 100;

// Maps a date to a running day, week or month number, so that neighbouring periods differ by one;
// BarSpan goes the other way.
int32_t IndexOf(const CSportDate& d, int32_t kind) {
  return kind == CGoalWnd::kDays ? d.GetDayNumber() : kind == CGoalWnd::kWeeks ? d.GetWeekNumber() : d.GetMonthIndex();
}

std::vector<CSportTrack*> QueryTracks(CSportUser& user, const CSportDateSpan& span) {
  CSportTrackFilter filter;
  filter.byRange = true;
  filter.range = span;
  filter.byType = true;
  // Counts just the sport types the user's goal covers, so the bars measure the same activities as
  // the goal.
  for (int t = 0; t < CSportTrackFilter::kTypeCount; ++t) filter.typeFlags[t] = user.GetGoal().GetSportType(t);
  utList_C<CSportTrack*> list;
  user.QueryTracks(filter, list, true);
  std::vector<CSportTrack*> tracks;
  // GetNext also moves pos on to the following node. The vector holds plain pointers and does not
  // own the tracks.
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) tracks.push_back(utList_C<CSportTrack*>::GetNext(pos));
  return tracks;
}

}  // namespace

CGoalWnd::CGoalWnd(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  m_listenerId = GetAppMsgHub().Register(&CGoalWnd::OnHubMessage, this);
}

CGoalWnd::~CGoalWnd() {
  if (m_listenerId > 0) GetAppMsgHub().Unregister(m_listenerId);
}

int32_t CGoalWnd::OnHubMessage(int32_t, int32_t code, utHubParam_C, void* user) {
  if (code != kAppHubUsersChanged && code != kAppHubSportDataChanged && code != kAppHubDistanceUnitChanged) return 0;
  auto* self = static_cast<CGoalWnd*>(user);
  self->Recalc();
  self->update();
  return 0;
}

// Period 0 is the year, 1 the month and 2 the week. A missing user, an unset goal or an unknown
// type gives 0, which paintEvent takes as no goal and draws neither text nor line.
double CGoalWnd::GoalOf(int32_t type, int32_t period) {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return 0;
  const CSportGoal& goal = user->GetGoal();
  const duUnits_C& units = duUnits_C::Instance();
  int32_t whole = 0;
  double real = 0;
  switch (type) {
    case kGoalCalories:
      return goal.GetCalorieGoal(period, whole) ? whole : 0;
    case kGoalDistance:
      return goal.GetDistanceGoal(period, real) ? units.KmToDisplay(real) : 0;
    case kGoalWorkoutTime:
      // Time goals are whole hours, while ValueOf sums seconds: a goal of 5 becomes 18000.
      return goal.GetTimeGoal(period, whole) ? whole * 3600.0 : 0;
    case kGoalElevation:
      return goal.GetAscentGoal(period, real) ? units.MetersToDisplayAltitude(real) : 0;
    case kGoalFrequency:
      return goal.GetFrequencyGoal(period, whole) ? whole : 0;
    default:
      return 0;
  }
}

void CGoalWnd::SetYearGoal(int32_t year, int32_t type) {
  SetPeriod(kMonths, type, CSportDateSpan(CSportDate(year, 1, 1), CSportDate(year, 12, 31)), GoalOf(type, 0));
}

void CGoalWnd::SetMonthGoal(int32_t year, int32_t month, int32_t type) {
  SetPeriod(kActivities, type, MonthSpanOf(CSportDate(year, month, 1)), GoalOf(type, 1));
}

void CGoalWnd::SetWeekGoal(const CSportDate& day, int32_t type) {
  SetPeriod(kActivities, type, WeekSpanOf(day), GoalOf(type, 2));
}

bool CGoalWnd::SetPeriod(int32_t kind, int32_t type, const CSportDateSpan& given, double goal) {
  m_goal = goal;
  CSportDateSpan span = given;
  if (kind == kMonths) {
    // Months still to come get no bar. In May, a span from January to December ends with May and
    // gives five bars; a year that has not begun ends before it starts and is refused below.
    const CSportDate monthEnd = MonthSpanOf(LocalToday()).GetEnd();
    if (monthEnd < span.GetEnd()) span = CSportDateSpan(span.GetStart(), monthEnd);
  }
  if (span.GetEnd() < span.GetStart()) return false;
  m_kind = kind;
  m_goalType = type;
  m_span = span;
  m_periodSet = true;
  Recalc();
  update();
  return true;
}

double CGoalWnd::ValueOf(const std::vector<CSportTrack*>& tracks) const {
  const duUnits_C& units = duUnits_C::Instance();
  double sum = 0;
  for (CSportTrack* t : tracks) {
    switch (m_goalType) {
      case kGoalCalories:
        sum += t->GetCalories();
        break;
      case kGoalDistance:
        sum += units.KmToDisplay(t->GetTotalDistance());
        break;
      case kGoalWorkoutTime:
        // The integer division drops fractions of a second from each track before the sum.
        sum += static_cast<double>(t->GetTotalMovingTime() / kSportSecond);
        break;
      case kGoalElevation:
        sum += units.MetersToDisplayAltitude(t->GetTotalAscent());
        break;
      default:
        // For frequency, each track counts as one.
        sum += 1;
        break;
    }
  }
  return sum;
}

// Turns a bar number into its dates by adding it to m_first, the running number of the first bar.
// Meant for days, weeks and months; an activity bar is looked up in m_activities instead.
CSportDateSpan CGoalWnd::BarSpan(int32_t bar) const {
  CSportDateSpan span;
  if (m_kind == kDays) DateFromDayNumber(span, m_first + bar);
  else if (m_kind == kWeeks) span.SetWeek(m_first + bar);
  else span.SetMonthIndex(m_first + bar);
  return span;
}

// Rebuilds the bars from the stored period and does not repaint. Old results are cleared first, so
// without a user or project the chart ends up with none, and resetting m_revealed starts the
// reveal again.
void CGoalWnd::Recalc() {
  if (!m_periodSet) return;
  m_activities.clear();
  m_bars = GoalBars_S();
  m_revealed = 1;
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (user && WorkspaceMgr::Instance().GetActiveProject()) {
    std::vector<double> values;
    if (m_kind == kActivities) {
      m_activities = QueryTracks(*user, m_span);
      m_first = 1;
      for (CSportTrack* t : m_activities) values.push_back(ValueOf({t}));
    } else {
      m_first = IndexOf(m_span.GetStart(), m_kind);
      // Both ends count: running month numbers 3 to 5 give 5 - 3 + 1 = 3 bars.
      const int32_t count = std::max(0, IndexOf(m_span.GetEnd(), m_kind) - m_first + 1);
      for (int32_t i = 0; i < count; ++i) values.push_back(ValueOf(QueryTracks(*user, BarSpan(i))));
    }
    m_bars = SumGoalBars(values, m_goal);
  }
  m_step = GoalScaleStep(m_goalType, m_bars.maximum);
  static const char* const kUnits[] = {"Kcal", "", "hr:min", "", "#"};
  utWString_C number, unit;
  if (m_goalType == kGoalDistance) {
    duUnits_C::Instance().GetDistanceUnitName(unit);
    m_unit = LangQString(unit);
  } else if (m_goalType == kGoalElevation) {
    // Called for the unit name alone; the formatted number is discarded.
    duUnits_C::Instance().FormatAltitude(0, number, unit, false);
    m_unit = LangQString(unit);
  } else {
    // The clamp keeps an unknown goal type inside the five entries.
    m_unit = QLatin1String(kUnits[std::clamp(m_goalType, 0, 4)]);
  }
  // Fewer bars than before could leave the hover index past the end.
  if (m_hover >= GetBarCount()) m_hover = -1;
}

QString CGoalWnd::FormatValue(double value) const {
  switch (m_goalType) {
    case kGoalCalories:
    case kGoalElevation:
      return QString::asprintf("%d ", static_cast<int>(value)) + m_unit;
    case kGoalDistance:
      return QString::asprintf("%.1f ", value) + m_unit;
    case kGoalWorkoutTime: {
      const int64_t s = static_cast<int64_t>(value);
      // Whole minutes, with the seconds cut off: 5430 gives 01hr:30min.
      return QString::asprintf("%.2dhr:%.2dmin", static_cast<int>(s / 3600), static_cast<int>(s % 3600 / 60));
    }
    case kGoalFrequency:
      return QString::asprintf("#(%d)", static_cast<int>(value));
    default:
      return QString::asprintf("%.2f ", value) + m_unit;
  }
}

QString CGoalWnd::GetBarLabel(int32_t bar, bool shortForm) const {
  if (m_kind == kActivities) {
    // Activity labels read the vector directly and need the bounds check; the other kinds compute
    // their dates from the number.
    if (bar < 0 || bar >= static_cast<int32_t>(m_activities.size())) return QString();
    CSportTrack* t = m_activities[bar];
    const CSportDate d = t->GetStartDate(true);
    if (shortForm) return QString::asprintf("%d/%d", d.GetMonth(), d.GetDay());
    return LangQString(t->GetTrackName()) + QString::asprintf(" %.2d/%.2d", d.GetMonth(), d.GetDay());
  }
  const CSportDateSpan span = BarSpan(bar);
  const CSportDate a = span.GetStart(), b = span.GetEnd();
  if (m_kind == kDays)
    return shortForm ? QString::asprintf("%d", a.GetDay())
                     : QString::asprintf("%.d/%.2d/%.2d", a.GetYear(), a.GetMonth(), a.GetDay());
  if (m_kind == kWeeks)
    return shortForm ? QString::asprintf("%.2d/%.2d", a.GetMonth(), a.GetDay())
                     : QString::asprintf("%.2d/%.2d - %.2d/%.2d", a.GetMonth(), a.GetDay(), b.GetMonth(), b.GetDay());
  return shortForm ? QLatin1String(ShortMonthName(a.GetMonth()))
                   : QString::asprintf("%d %s", a.GetYear(), ShortMonthName(a.GetMonth()));
}

// The margins leave room for scale labels at the sides, the header above and period labels below.
// Painting and hovering both take this rectangle, so the pointer finds the bar it is over.
QRect CGoalWnd::PlotRect() const { return QRect(QPoint(60, 35), QPoint(width() - 60, height() - 25)); }

void CGoalWnd::timerEvent(QTimerEvent* event) {
  if (event->timerId() == m_timer) update();
}

void CGoalWnd::paintEvent(QPaintEvent*) {
  const int count = GetBarCount();
  // The later divisions by count depend on this return.
  if (width() <= 0 || height() <= 0 || count <= 0) return;
  if (!m_imagesLoaded) {
    m_imagesLoaded = true;
    m_greenBar.load(InstallBitmapPath(u"GreenBar.bmp"), "BMP");
    m_orangeBar.load(InstallBitmapPath(u"OrangeBar.bmp"), "BMP");
  }
  const QRect plot = PlotRect();
  const int left = plot.left(), right = plot.right(), top = plot.top(), bottom = plot.bottom();
  const int band = (bottom - top) / 4;
  const int slot = (right - left) / count;
  // Multiplying before dividing spreads the remainder over the chart. For 12 bars on 680 pixels
  // the slot is 56, yet bar 11 starts at 623, not 616. The 64-bit product cannot overflow.
  const auto x = [&](int i) { return left + static_cast<int>(static_cast<int64_t>(right - left) * i / count); };
  // Without a scale step, values fall on the base line instead of being divided by zero.
  const auto y = [&](double v) { return m_step > 0 ? bottom - static_cast<int>(band * v / m_step) : bottom; };
  if (m_revealed < count) {
    // Twelve bars give a tick each 100 ms. The lower bound of 1 matters above 1200 bars, where the
    // division gives 0. Each paint reveals one more bar, and the tick just requests that paint.
    if (!m_timer) m_timer = startTimer(std::max(1, kAnimationMs / count));
    ++m_revealed;
  }
  if (m_revealed >= count && m_timer) {
    // Clearing the id marks the timer as stopped, so that a later Recalc can start a new one.
    killTimer(m_timer);
    m_timer = 0;
  }
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Light));
  p.setPen(QPen(QColor(220, 220, 220), 1));
  for (int k = 1; k <= 4; ++k) p.drawLine(left, bottom - k * band, right, bottom - k * band);
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(left, top, left, bottom);
  p.drawLine(right, top, right, bottom);
  p.drawLine(left, bottom, right, bottom);
  for (int i = 0; i <= 4; ++i) {
    const int v = static_cast<int>(i * m_step);
    const QString label = m_goalType == kGoalWorkoutTime ? QString::asprintf("%.2d:%.2d", v / 3600, v % 3600 / 60)
                                                         : QString::number(v);
    const int dy = i * band;
    p.drawText(EdgeRect(0, bottom - 10 - dy, left - 3, bottom + 40 - dy), Qt::AlignRight | Qt::AlignTop | kChartLineFlags, label);
    p.drawText(EdgeRect(right + 3, bottom - 10 - dy, width(), bottom + 40 - dy), Qt::AlignLeft | Qt::AlignTop | kChartLineFlags,
               label);
  }
  const QRect header = EdgeRect(20, 5, width() - 20, height());
  p.drawText(header, Qt::AlignLeft | Qt::AlignTop | kChartLineFlags, m_unit);
  p.drawText(header, Qt::AlignRight | Qt::AlignTop | kChartLineFlags, m_unit);
  int tx = left + 20;
  // drawText at a point places the baseline there, so the ascent is added to put the top of the
  // text at 15.
  const int ty = 15 + p.fontMetrics().ascent();
  if (m_goal > 0) {
    const QString t = QStringLiteral("Goal: ") + FormatValue(m_goal);
    p.setPen(QColor(0, 150, 0));
    p.drawText(QPoint(tx, ty), t);
    // Moves the average to the right of the goal text; without a goal it starts at the left.
    tx += p.fontMetrics().horizontalAdvance(t) + 30;
  }
  if (m_bars.average > 0) {
    p.setPen(QColor(128, 64, 0));
    p.drawText(QPoint(tx, ty), QStringLiteral("Average: ") + FormatValue(m_bars.average));
  }
  if (m_goal > 0) {
    p.setPen(QPen(QColor(0, 150, 0), 2));
    p.drawLine(left, y(m_goal), right, y(m_goal));
  }
  const int inset = slot >= 5 ? 1 : 0;
  // Draws one set of bars up to the revealed count. A label appears when the value is positive and
  // its text fits the slot, and offset sets its height above the bar.
  const auto bars = [&](const std::vector<double>& values, const QImage& image, const QColor& colour, int offset) {
    for (int i = 0; i < std::min(m_revealed, count); ++i) {
      const int bx = x(i) + inset;
      if (!image.isNull()) p.drawImage(EdgeRect(bx, y(values[i]), bx + slot - 2 * inset, bottom), image);
      const QString text = FormatValue(values[i]);
      if (values[i] > 0 && slot > 16 && p.fontMetrics().horizontalAdvance(text) < slot) {
        p.setPen(colour);
        p.drawText(EdgeRect(bx, y(values[i]) - offset, bx + slot, y(values[i])), Qt::AlignHCenter | Qt::AlignTop | kChartLineFlags, text);
      }
    }
  };
  // Values are drawn second and lie over the totals. When both end at the same height, offsets 30
  // and 16 keep their labels apart.
  bars(m_bars.totals, m_greenBar, QColor(0, 0, 255), 30);
  bars(m_bars.values, m_orangeBar, QColor(200, 100, 0), 16);
  p.setPen(Qt::black);
  int lastEnd = -1;
  for (int i = 0; i < count; ++i) {
    const int lx = x(i) + slot / 4;
    // Skips a label that would start within the previous one. With slots of 20 from 60, labels
    // start at 65, 85 and 105; one 30 wide ends at 97, so the second is dropped and the third
    // drawn.
    if (lx <= lastEnd) continue;
    const QString label = GetBarLabel(i, true);
    const int w = p.fontMetrics().horizontalAdvance(label);
    if (w < slot / 2) p.drawText(EdgeRect(lx, bottom, lx + slot / 2, bottom + 30), Qt::AlignHCenter | Qt::AlignTop | kChartLineFlags, label);
    else p.drawText(EdgeRect(lx, bottom, lx + 500, bottom + 30), Qt::AlignLeft | Qt::AlignTop | kChartLineFlags, label);
    lastEnd = lx + w + 2;
  }
  // Drawn last to lie above the bars. A total of 0 has no height to point at and shows nothing.
  if (m_hover < 0 || m_hover >= count || m_bars.totals[m_hover] <= 0) return;
  const int i = m_hover, bx = x(i) + inset, ty2 = y(m_bars.totals[i]);
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(palette().color(QPalette::Light));
  p.setPen(QColor(0, 0, 120));
  const QString value = FormatValue(m_bars.totals[i]), label = GetBarLabel(i, false);
  const QRect r = EdgeRect(bx, ty2 - 30, bx + slot, ty2);
  if (p.fontMetrics().horizontalAdvance(value) < slot) p.drawText(r, Qt::AlignHCenter | Qt::AlignTop | kChartLineFlags, value);
  else p.drawText(EdgeRect(bx, ty2 - 30, bx + 500, ty2), Qt::AlignLeft | Qt::AlignTop | kChartLineFlags, value);
  // The name goes above the value, centred if it fits. A wide one extends right from the bar, or
  // left when the bar is in the right half, to stay clear of the window edge.
  if (p.fontMetrics().horizontalAdvance(label) < slot)
    p.drawText(r.translated(0, -25), Qt::AlignHCenter | Qt::AlignTop | kChartLineFlags, label);
  else if (bx > (left + right) / 2)
    p.drawText(EdgeRect(bx + slot - 500, ty2 - 55, bx + slot, ty2 - 25), Qt::AlignRight | Qt::AlignTop | kChartLineFlags, label);
  else
    p.drawText(EdgeRect(bx, ty2 - 60, bx + 500, ty2 - 30), Qt::AlignLeft | Qt::AlignTop | kChartLineFlags, label);
  p.setBackgroundMode(Qt::TransparentMode);
}

void CGoalWnd::mouseMoveEvent(QMouseEvent* event) {
  const QRect plot = PlotRect();
  const int old = m_hover;
  m_hover = HoverIndexAt(m_hover, GetBarCount(), static_cast<int>(event->position().x()), plot.left(), plot.right());
  // Repaints when the hovered bar changes, not on each mouse move. An old index outside the
  // present bars causes no repaint.
  if (m_hover != old && old >= -1 && old < GetBarCount()) update();
}
