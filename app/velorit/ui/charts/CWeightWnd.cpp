/*
 * Averages the active user's daily records into one series per kind of value, or draws a straight
 * weight plan, and paints the result with two scales and a hover read-out. SetCurveType, SetPlan
 * and the hub callback lead to Recalc, which settles the span, then the periods, the series, the
 * scales and the units, each step using the one before. Painting reads only those results, apart
 * from the diary text, which it fetches from the user's record. Values are held in display units,
 * so a unit change needs a new Recalc and not just a repaint.
 */
#include "velorit/ui/charts/CWeightWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>

#include "velorit/CSportDB.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/charts/ChartDrawing.h"
#include "velorit/ui/charts/HoverIndex.h"
#include "LangText.h"
#include "velorit/SportToday.h"
#include "velorit/VeloritHubCodes.h"
#include "WorkspaceMgr.h"
#include "duUnits.h"

namespace {

const QColor kWeightColour(80, 80, 255);
const QColor kValueColour(255, 128, 0);
const QColor kGrid(220, 220, 220);
// Both count back from today: the chart starts at the first recorded weight between 89 and 11 days
// ago, so it covers 12 to 90 days, today included.
constexpr int kEarliestDay = 89;
constexpr int kLatestDay = 11;
constexpr int kLongSpanDays = 30;

bool Pounds() { return duUnits_C::Instance().GetWeightUnit() == 1; }
double DisplayWeight(double kg) { return duUnits_C::Instance().KgToDisplayWeight(kg); }

// One day's value of a series and whether the day counts.
bool DayValue(const CSportDateRecord& r, int32_t series, double& v) {
  double fat = 0, mass = 0;
  int32_t a = 0, b = 0;
  switch (series) {
    case 0:
      // A recorded weight wins over the estimate; a day with neither does not count.
      v = r.GetRecordedWeight() > 0 ? r.GetRecordedWeight() : r.GetEstimatedWeight();
      v = DisplayWeight(v);
      return v > 0;
    case 1:
      v = r.GetWorkoutCaloriesWhole();
      // Calories count even when 0, so idle days pull an average down, whereas the measured series
      // leave out days without a reading.
      return true;
    case 2:
      r.GetHeartRate(a);
      v = a;
      return a != 0;
    case 3:
      r.GetBloodPressure(a, b);
      v = a;
      return a != 0 || b != 0;
    case 4:
      r.GetBodyFat(fat, mass);
      v = fat;
      return fat != 0;
    case 5:
      r.GetBodyFat(fat, mass);
      // The mass is worked out from the recorded weight and the percentage: 80 kg at 20 % gives 16
      // kg, then converted for display.
      v = DisplayWeight(r.GetRecordedWeight() * fat / 100);
      return fat != 0;
    case 6:
      r.GetWaist(v);
      if (duUnits_C::Instance().GetHeightUnit() == 1) duUnits_C::CmToInches(v, v);
      return v != 0;
    default:
      v = r.GetIntakeCalories();
      return true;
  }
}

QString ValueUnit(int32_t type, const QString& weightUnit) {
  switch (type) {
    case 1:
    case 7:
      return QStringLiteral("Kcals");
    case 2:
      return QStringLiteral("bpm");
    case 3:
      return QStringLiteral("mmHg");
    case 4:
      return QStringLiteral("%");
    case 6:
      return duUnits_C::Instance().GetHeightUnit() == 1 ? QStringLiteral("in") : QStringLiteral("cm");
    default:
      return weightUnit;
  }
}

// The numbers serve as consecutive indices, so periods can be counted by subtraction; PeriodSpan
// must undo the same numbering for each kind.
int32_t PeriodIndex(const CSportDate& d, int32_t kind) {
  return kind == CWeightWnd::kDays ? d.GetDayNumber() : kind == CWeightWnd::kWeeks ? d.GetWeekNumber() : d.GetMonthIndex();
}

}  // namespace

CWeightWnd::CWeightWnd(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt sends move events only while a button is held, and the hover read-out
  // would not follow the pointer.
  setMouseTracking(true);
  m_listenerId = GetAppMsgHub().Register(&CWeightWnd::OnHubMessage, this);
}

CWeightWnd::~CWeightWnd() {
  if (m_listenerId > 0) GetAppMsgHub().Unregister(m_listenerId);
}

int32_t CWeightWnd::OnHubMessage(int32_t, int32_t code, utHubParam_C, void* user) {
  if (code != kAppHubUsersChanged && code != kAppHubSportDataChanged && code != kAppHubDistanceUnitChanged) return 0;
  auto* self = static_cast<CWeightWnd*>(user);
  self->Recalc();
  self->update();
  return 0;
}

void CWeightWnd::SetCurveType(int32_t type) {
  // The clamp keeps the type a valid index into m_series and m_scales, which painting uses
  // unchecked.
  m_curveType = std::clamp(type, 0, kSeriesCount - 1);
  // Set before the user check, so that a later hub message can compute the chart once there is an
  // active user.
  m_typeSet = true;
  if (!CSportDB::Instance().GetActiveUser()) return;
  m_kind = kDays;
  Recalc();
  update();
}

void CWeightWnd::SetPlan(const CSportDateSpan& span, double startKg, double goalKg) {
  m_planMode = true;
  m_curveType = 0;
  m_span = span;
  m_startWeight = DisplayWeight(startKg);
  m_goalWeight = DisplayWeight(goalKg);
  m_typeSet = true;
  // A difference of 30 days, which is 31 days with both ends, still gets one point per day; from
  // 31 on the points are weeks.
  m_kind = span.GetEnd().GetDayNumber() - span.GetStart().GetDayNumber() > kLongSpanDays ? kWeeks : kDays;
  Recalc();
  update();
}

CSportDateSpan CWeightWnd::PeriodSpan(int32_t period) const {
  CSportDateSpan span;
  if (m_kind == kDays) DateFromDayNumber(span, m_first + period);
  else if (m_kind == kWeeks) span.SetWeek(m_first + period);
  else span.SetMonthIndex(m_first + period);
  return span;
}

void CWeightWnd::Recalc() {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  // Nothing is computed until SetCurveType or SetPlan has been called.
  if (!m_typeSet || !user) return;
  const CSportDate today = LocalToday();
  if (!m_planMode) {
    // Stays 11 days ago when the search below finds no recorded weight, so the chart keeps a
    // minimum width of 12 days.
    int32_t first = today.GetDayNumber() - kLatestDay;
    for (int32_t d = today.GetDayNumber() - kEarliestDay; d <= today.GetDayNumber() - kLatestDay; ++d) {
      if (user->GetDateRecord(DateOfDayNumber(d))->GetRecordedWeight() > 0) {
        first = d;
        break;
      }
    }
    m_span = CSportDateSpan(DateOfDayNumber(first), today);
    CSportDate start;
    double startWeight = 0, startFat = 0, goal = 0;
    user->GetGoal().GetWeightPlan(start, startWeight, startFat, goal);
    m_startWeight = DisplayWeight(startWeight);
    m_goalWeight = DisplayWeight(goal);
  }
  m_first = PeriodIndex(m_span.GetStart(), m_kind);
  // Both end periods count: indices 100 to 104 make 5 periods. A span that runs backwards gives 0,
  // and paintEvent then draws nothing.
  const int32_t count = std::max(0, PeriodIndex(m_span.GetEnd(), m_kind) - m_first + 1);
  for (auto& s : m_series) s.clear();
  if (WorkspaceMgr::Instance().GetActiveProject() && count > 0) {
    for (int32_t s = 0; s < kSeriesCount; ++s) {
      // In plan mode the records are not read; all series get the same line from start to goal
      // weight.
      if (m_planMode) {
        m_series[s] = PlanLine(m_startWeight, m_goalWeight, count);
        continue;
      }
      for (int32_t p = 0; p < count; ++p) {
        const CSportDateSpan days = PeriodSpan(p);
        double sum = 0;
        int n = 0;
        for (int32_t d = days.GetStart().GetDayNumber(); d <= days.GetEnd().GetDayNumber(); ++d) {
          double v = 0;
          // Days that DayValue rejects are left out of the divisor: 80 and 82 with an empty day
          // between them average 81, not 54.
          if (DayValue(*user->GetDateRecord(DateOfDayNumber(d)), s, v)) {
            sum += v;
            ++n;
          }
        }
        // A period without values still gets an entry, so that the position in the series remains
        // the period number; the curve skips the 0.
        m_series[s].push_back(n > 0 ? sum / n : 0.0);
      }
    }
  }
  for (int32_t s = 0; s < kSeriesCount; ++s) {
    double minimum = 0, maximum = 0;
    SeriesRange(m_series[s], minimum, maximum);
    if (s == 0) {
      // The weight scale is widened to take in the start and goal weights: with weights from 78 to
      // 82 and a goal of 75, the minimum becomes 75. A weight of 0 means not set and is passed
      // over.
      maximum = std::max({maximum, m_startWeight, m_goalWeight});
      for (double w : {m_startWeight, m_goalWeight})
        if (w > 0 && w < minimum) minimum = w;
      // A minimum still at 0 would stretch the scale down to zero and flatten the curve.
      if (minimum == 0) minimum = maximum;
    }
    m_scales[s] = FitWeightScale(minimum, maximum);
  }
  m_weightUnit = Pounds() ? QStringLiteral("lbs") : QStringLiteral("kg");
  m_valueUnit = ValueUnit(m_curveType, m_weightUnit);
  // The new series may be shorter, and a hover index past its end must not survive.
  if (m_hover >= GetPeriodCount()) m_hover = -1;
}

QString CWeightWnd::GetPeriodLabel(int32_t period) const {
  const CSportDateSpan span = PeriodSpan(period);
  const CSportDate a = span.GetStart(), b = span.GetEnd();
  if (m_kind == kDays) return QString::asprintf("%.d/%.2d/%.2d", a.GetYear(), a.GetMonth(), a.GetDay());
  if (m_kind == kWeeks)
    return QString::asprintf("%.2d/%.2d - %.2d/%.2d", a.GetMonth(), a.GetDay(), b.GetMonth(), b.GetDay());
  return QString::asprintf("%d %s", a.GetYear(), ShortMonthName(a.GetMonth()));
}

QString CWeightWnd::FormatValue(bool right, double value) const {
  return QString::asprintf("%.1f ", value) + (right ? m_valueUnit : m_weightUnit);
}

// The margins are repeated as sums in paintEvent, 55 for top and bottom and 90 for both sides, and
// must change together with these.
QRect CWeightWnd::PlotRect() const { return QRect(QPoint(45, 35), QPoint(width() - 45, height() - 20)); }

void CWeightWnd::paintEvent(QPaintEvent*) {
  const int count = GetPeriodCount();
  if (count <= 0 || width() <= 0 || height() <= 0) return;
  QPainter p(this);
  const QRect plot = PlotRect();
  const int left = plot.left(), right = plot.right(), top = plot.top(), bottom = plot.bottom();
  const int band = (height() - 55) / 5;
  const int slot = (width() - 90) / count;
  // Multiplying before dividing keeps rounding from piling up: with 700 pixels and 90 periods,
  // period 89 starts 692 pixels in, while 89 slots of 7 would reach only 623. The 64-bit product
  // avoids overflow.
  const auto x = [&](int i) { return left + static_cast<int>(static_cast<int64_t>(right - left) * i / count); };
  const auto c = [&](int i) { return x(i) + slot / 2; };
  // One scale step is one grid band: with base 70, step 5 and a band of 50 pixels, 78 lies 80
  // pixels above the bottom. A step of 0 puts the value on the bottom line instead of dividing by
  // it.
  const auto y = [&](int s, double v) {
    const WeightScale_S sc = m_scales[s];
    return sc.step > 0 ? bottom - static_cast<int>((v - sc.base) * band / sc.step) : bottom;
  };
  p.fillRect(rect(), palette().color(QPalette::Light));
  p.setPen(QPen(kGrid, 1));
  for (int k = 1; k <= 5; ++k) p.drawLine(left, bottom - k * band, right, bottom - k * band);
  p.setPen(QPen(kWeightColour, 2));
  p.drawLine(left, top, left, bottom);
  p.setPen(QPen(kValueColour, 2));
  p.drawLine(right, top, right, bottom);
  p.setPen(QPen(Qt::black, 2));
  p.drawLine(left, bottom, right, bottom);
  for (int i = 0; i <= 5; ++i) {
    const int dy = i * band;
    const WeightScale_S w = m_scales[0], v = m_scales[m_curveType];
    p.drawText(EdgeRect(0, bottom - 10 - dy, left - 3, bottom + 40 - dy), Qt::AlignRight | Qt::AlignTop | kChartLineFlags,
               QString::number(static_cast<int>(i * w.step + w.base)));
    p.drawText(EdgeRect(right + 3, bottom - 10 - dy, width(), bottom + 40 - dy), Qt::AlignLeft | Qt::AlignTop | kChartLineFlags,
               QString::number(static_cast<int>(i * v.step + v.base)));
  }
  const QRect header = EdgeRect(20, 5, width() - 20, height());
  p.drawText(header, Qt::AlignLeft | Qt::AlignTop | kChartLineFlags, m_weightUnit);
  p.drawText(header, Qt::AlignRight | Qt::AlignTop | kChartLineFlags, m_valueUnit);
  if (m_goalWeight > 0) {
    p.setPen(QPen(QColor(50, 255, 50), 3));
    p.drawLine(left + 2, y(0, m_goalWeight), right - 2, y(0, m_goalWeight));
  }
  // Periods at 0 add no point, so the line runs straight from the last value to the next one
  // across a gap.
  const auto curve = [&](int s, const QColor& colour) {
    QPolygon line;
    for (int i = 0; i < count; ++i)
      if (m_series[s][i] > 0) line << QPoint(c(i), y(s, m_series[s][i]));
    p.setPen(QPen(colour, 3));
    p.drawPolyline(line);
  };
  curve(m_curveType, kValueColour);
  // Drawn last so that the weight stays on top where the curves cross, and covers the other curve
  // when both are series 0.
  curve(0, kWeightColour);
  p.setPen(Qt::black);
  const CSportDate a = m_span.GetStart(), b = m_span.GetEnd();
  const QRect dates = EdgeRect(left, bottom, right, bottom + 20);
  p.drawText(dates, Qt::AlignLeft | Qt::AlignTop | kChartLineFlags, QString::asprintf("%d/%d", a.GetMonth(), a.GetDay()));
  p.drawText(dates, Qt::AlignRight | Qt::AlignTop | kChartLineFlags, QString::asprintf("%d/%d", b.GetMonth(), b.GetDay()));
  if (m_hover < 0 || m_hover >= count) return;
  const int i = m_hover;
  const double w = m_series[0][i];
  // Opaque text backgrounds keep the hover texts readable over grid and curves.
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(palette().color(QPalette::Light));
  const auto dot = [&](int cy, const QColor& fill) {
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(fill);
    p.drawEllipse(QPoint(c(i), cy), 6, 6);
    p.setBrush(Qt::NoBrush);
  };
  if (w > 0) {
    p.setPen(QPen(QColor(120, 120, 255), 1));
    p.drawLine(c(i), top, c(i), bottom);
    dot(y(0, w), kWeightColour);
  }
  const double v = m_series[m_curveType][i];
  // With curve type 0 the weight's own dot and text below already show this value.
  if (m_curveType != 0 && v > 0) {
    dot(y(m_curveType, v), kValueColour);
    p.setPen(kValueColour);
    p.drawText(EdgeRect(c(i) + 20, y(m_curveType, v) - 20, c(i) + 500, y(m_curveType, v) + 500),
               Qt::AlignLeft | Qt::AlignTop | kChartLineFlags, FormatValue(true, v));
  }
  if (w > 0) {
    p.setPen(kWeightColour);
    p.drawText(EdgeRect(c(i) - 500, y(0, w) - 20, c(i) - 20, y(0, w) + 500), Qt::AlignRight | Qt::AlignTop | kChartLineFlags,
               FormatValue(false, w));
    utWString_C diary;
    CSportUser* user = CSportDB::Instance().GetActiveUser();
    // Only a day period stands for a single record, so weeks and months show no diary.
    if (m_kind == kDays && user && user->GetDateRecord(PeriodSpan(i).GetStart())->GetDiary(diary) && !diary.IsEmpty()) {
      // The text goes to the half away from the weight point. With the plot from 35 to 285 the
      // middle is 160: a point at 100 starts the text at 160, one at 200 starts it at 35.
      const int dtop = y(0, w) < (top + bottom) / 2 ? (top + bottom) / 2 : top;
      const bool rightSide = right - c(i) > 99;
      const QRect r = rightSide ? EdgeRect(c(i) + 20, dtop, right, y(0, w) + 500) : EdgeRect(left, dtop, c(i) - 20, y(0, w) + 500);
      p.drawText(r, (rightSide ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop | Qt::TextDontClip, LangQString(diary));
    }
  }
  p.setPen(Qt::black);
  p.drawText(EdgeRect(x(i) - 500, bottom + 5, x(i) + 500, bottom + 50), Qt::AlignHCenter | Qt::AlignTop | kChartLineFlags,
             GetPeriodLabel(i));
  p.setBackgroundMode(Qt::TransparentMode);
}

void CWeightWnd::mouseMoveEvent(QMouseEvent* event) {
  const QRect plot = PlotRect();
  const int old = m_hover;
  m_hover = HoverIndexAt(m_hover, GetPeriodCount(), static_cast<int>(event->position().x()), plot.left(), plot.right());
  // Moves within the same period cause no repaint.
  if (m_hover != old && old >= -1 && old < GetPeriodCount()) update();
}
