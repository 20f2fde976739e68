#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

#include "velorit/CSportDate.h"
#include "velorit/HealthChartScales.h"
#include "utMsgHub.h"

// The weight and health curves of the active user's daily records: the weight against the left
// scale and one more series (the curve type) against the right, with the goal weight line; each
// point the average of a day, week or month. In plan mode the weight follows the straight plan
// from the start to the goal weight. Recomputes and repaints on hub codes 300, 302 and 308.
class CWeightWnd : public QWidget {
 public:
  // Series: 0 weight, 1 burned calories, 2 heart rate, 3 blood pressure, 4 body fat %, 5 body fat
  // mass, 6 waist, 7 intake calories.
  static constexpr int kSeriesCount = 8;
  enum PeriodKind_E : int32_t { kDays = 0, kWeeks = 1, kMonths = 2 };

  explicit CWeightWnd(QWidget* parent = nullptr);
  ~CWeightWnd() override;

  void SetCurveType(int32_t type);
  void SetPlan(const CSportDateSpan& span, double startKg, double goalKg);
  // Rebuilds the series from the active user's records; without an active user the data stay,
  // without an open project there are none.
  void Recalc();

  int32_t GetPeriodCount() const { return static_cast<int32_t>(m_series[0].size()); }
  const std::vector<double>& GetSeries(int32_t s) const { return m_series[s]; }
  WeightScale_S GetScale(int32_t s) const { return m_scales[s]; }
  CSportDateSpan GetSpan() const { return m_span; }
  int32_t GetPeriodKind() const { return m_kind; }
  QString GetPeriodLabel(int32_t period) const;
  QString FormatValue(bool right, double value) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  CSportDateSpan PeriodSpan(int32_t period) const;
  QRect PlotRect() const;

  int32_t m_listenerId = 0;
  int32_t m_hover = -1;
  std::array<std::vector<double>, kSeriesCount> m_series;
  std::array<WeightScale_S, kSeriesCount> m_scales{};
  int32_t m_first = 0;
  int32_t m_curveType = 0;
  int32_t m_kind = kDays;
  CSportDateSpan m_span;
  QString m_weightUnit, m_valueUnit;
  double m_startWeight = 0, m_goalWeight = 0;
  bool m_planMode = false;
  bool m_typeSet = false;
};
