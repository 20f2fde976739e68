#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "velorit/CSportDate.h"
#include "velorit/SportStatChart.h"
#include "velorit/SportStatPeriods.h"
#include "utMsgHub.h"
#include "utWString.h"

class CSportTrack;

// The "Chart View" of the statistics work area: one bar per day, week, month or activity of a
// span, as tall as one statistic of the active user's tracks of the chosen sport type in that
// period, over a ten-band scale with the unit in the top corners, the average line, value labels,
// period labels and the hovered bar's value and full period name. New data grows in over ten
// frames of 100 ms. The values are computed when the period, the sport data or the units change;
// painting only lays them out. Listens on the application hub from construction to destruction.
class CChartWnd : public QWidget {
 public:
  explicit CChartWnd(QWidget* parent = nullptr);
  ~CChartWnd() override;

  // Takes a period unless its end lies before its start, restarts the growth when none runs,
  // recomputes and repaints.
  void SetPeriod(const CSportDateSpan& span, int32_t timeUnit, int32_t showKind, int32_t sportType);
  // The same with the periods already collected for that span, unit and sport type.
  void SetPeriod(const CSportDateSpan& span, int32_t timeUnit, int32_t showKind, int32_t sportType,
                 StatPeriods_S periods);
  // The values anew from the sport data; nothing before the first period.
  void Recalc();

  double GetPeriodValue(int32_t bar) const;
  utWString_C GetPeriodLabel(int32_t bar, bool shortForm) const;
  utWString_C FormatValue(double value) const;

  int32_t GetBarCount() const { return m_periods.Count(); }
  const std::vector<double>& GetValues() const { return m_values; }
  double GetMaximum() const { return m_maximum; }
  double GetAverage() const { return m_average; }
  double GetStep() const { return m_step; }
  const utWString_C& GetTitle() const { return m_title; }
  int32_t GetHoveredBar() const { return m_hovered; }
  // The layout of the last paint.
  const StatChartLayout_S& GetLayout() const { return m_layout; }
  int32_t GetListenerId() const { return m_listenerId; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  // The bars' values, maximum, average, step and title from the periods.
  void Compute(StatPeriods_S periods);
  void StepGrowth();
  void PaintScale(QPainter& painter, const QRect& client);
  void PaintBars(QPainter& painter);
  void PaintValueLabels(QPainter& painter);
  void PaintPeriodLabels(QPainter& painter);
  void PaintHovered(QPainter& painter);

  QImage m_barImage;
  bool m_barImageLoaded = false;
  int32_t m_hovered = -1;
  StatChartLayout_S m_layout;
  double m_step = 1.0;
  std::vector<double> m_values;  // empty without a project or an active user
  double m_maximum = 0.0;
  double m_average = 0.0;
  int32_t m_timeUnit = kStatByDay;
  int32_t m_showKind = kShowDistance;
  CSportDateSpan m_span;
  int32_t m_sportType = 9;
  utWString_C m_title;
  StatPeriods_S m_periods;
  bool m_periodSet = false;
  int32_t m_growth = 10;
  QTimer m_growthTimer;
  int32_t m_listenerId = 0;
};
