/*
 * Ties two radio buttons to a chart's x axis in both directions. A user's switch goes through
 * OnToggled to the chart and then to the owner's callback, while Sync takes the axis from the
 * chart.
 */
#include "velorit/ui/activity/dialogs/ChartAxisButtons.h"

#include <QButtonGroup>
#include <QRadioButton>

#include "CGraphWnd.h"
#include "LangText.h"
#include "velorit/SummaryPageStrings.h"

ChartAxisButtons::ChartAxisButtons(CGraphWnd* chart, QWidget* parent, std::function<void()> switched)
    : QObject(parent),
      m_chart(chart),
      m_time(new QRadioButton(parent)),
      m_distance(new QRadioButton(parent)),
      m_switched(std::move(switched)) {
  auto* group = new QButtonGroup(this);
  group->addButton(m_time);
  group->addButton(m_distance);
  // A switch toggles both buttons, one off and one on; acting on the one turned on sets the axis
  // once.
  connect(m_time, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OnToggled(true);
  });
  connect(m_distance, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OnToggled(false);
  });
  ReloadTexts();
  Sync();
}

void ChartAxisButtons::Sync() {
  // Without the blockers, setChecked would run OnToggled and the owner's callback.
  const QSignalBlocker blockTime(m_time);
  const QSignalBlocker blockDistance(m_distance);
  (m_chart->IsTimeAxis() ? m_time : m_distance)->setChecked(true);
}

void ChartAxisButtons::ReloadTexts() {
  m_time->setText(LangText(IDS_TAB_TIME));
  m_distance->setText(LangText(IDS_TAB_DISTANCE));
}

void ChartAxisButtons::OnToggled(bool timeAxis) {
  if (timeAxis)
    m_chart->SetTimeAxis();
  else
    m_chart->SetDistanceAxis();
  m_chart->update();
  if (m_switched) m_switched();
}
