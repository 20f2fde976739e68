#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "velorit/CSportDate.h"
#include "velorit/HealthChartScales.h"
#include "utMsgHub.h"

class CSportTrack;

// The goal chart: for one workout goal of the active user and a year (a bar per month), a month
// or a week (a bar per activity), each bar's value and the running totals against the goal line,
// with goal and average above the plot. New bars grow in one after the other. A period takes
// effect only when accepted, its goal always; hub codes 300, 302 and 308 recompute and repaint.
class CGoalWnd : public QWidget {
 public:
  enum PeriodKind_E : int32_t { kDays = 0, kWeeks = 1, kMonths = 2, kActivities = 3 };

  explicit CGoalWnd(QWidget* parent = nullptr);
  ~CGoalWnd() override;

  void SetYearGoal(int32_t year, int32_t goalType);
  void SetMonthGoal(int32_t year, int32_t month, int32_t goalType);
  void SetWeekGoal(const CSportDate& day, int32_t goalType);
  // False (nothing changes) when the span, after a year chart is cut at the current month, ends
  // before it starts.
  bool SetPeriod(int32_t kind, int32_t goalType, const CSportDateSpan& span, double goal);
  void Recalc();

  int32_t GetBarCount() const { return static_cast<int32_t>(m_bars.values.size()); }
  const GoalBars_S& GetBars() const { return m_bars; }
  double GetGoal() const { return m_goal; }
  double GetStep() const { return m_step; }
  int32_t GetGoalType() const { return m_goalType; }
  CSportDateSpan GetSpan() const { return m_span; }
  QString GetUnitLabel() const { return m_unit; }
  QString FormatValue(double value) const;
  QString GetBarLabel(int32_t bar, bool shortForm) const;
  // The goal of the type for a period (0 year, 1 month, 2 week) in the chart's units; 0 for none.
  static double GoalOf(int32_t goalType, int32_t period);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  double ValueOf(const std::vector<CSportTrack*>& tracks) const;
  CSportDateSpan BarSpan(int32_t bar) const;
  QRect PlotRect() const;

  int32_t m_listenerId = 0;
  int32_t m_hover = -1;
  GoalBars_S m_bars;
  double m_step = 0;
  int32_t m_first = 0;
  int32_t m_goalType = 0;
  int32_t m_kind = kMonths;
  CSportDateSpan m_span;
  QString m_unit;
  std::vector<CSportTrack*> m_activities;
  bool m_periodSet = false;
  double m_goal = 0;
  bool m_imagesLoaded = false;
  QImage m_greenBar, m_orangeBar;
  int32_t m_revealed = 0;
  int m_timer = 0;
};
