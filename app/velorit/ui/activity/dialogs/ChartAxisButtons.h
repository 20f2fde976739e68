#pragma once

#include <QObject>

#include <functional>

class CGraphWnd;
class QRadioButton;

// The "Time" and "Distance" radio buttons of a chart's x axis: exactly one is checked, and
// checking one sets the chart's axis and then runs the owner's follow-up.
class ChartAxisButtons : public QObject {
 public:
  ChartAxisButtons(CGraphWnd* chart, QWidget* parent, std::function<void()> switched = {});

  // Checks the button of the chart's axis.
  void Sync();
  void ReloadTexts();
  QRadioButton* TimeButton() const { return m_time; }
  QRadioButton* DistanceButton() const { return m_distance; }

 private:
  void OnToggled(bool timeAxis);

  CGraphWnd* m_chart;
  QRadioButton* m_time;
  QRadioButton* m_distance;
  std::function<void()> m_switched;
};
