#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

#include "utMsgHub.h"

class CGoalWnd;
class QComboBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QRadioButton;
class QTabWidget;

// The workout goal work area: a year, optionally a month and a week, and a goal type; shows the
// achievement with its percentage and bar and hands the same choice to the goal chart. Refreshes
// lazily like the other work areas of the weight control page.
class CWeightCtrlGoalDlg : public QWidget {
 public:
  explicit CWeightCtrlGoalDlg(QWidget* parent = nullptr);
  ~CWeightCtrlGoalDlg() override;

  void SetHostTabWindow(QTabWidget* host) { m_host = host; }
  void SetOwnTabIndex(int index) { m_ownIndex = index; }
  void Refresh(bool forced);
  void ReloadTexts();
  void SetGoalType(int32_t type);

  bool IsRefreshPending() const { return m_pending; }
  QComboBox* YearList() const { return m_years; }
  QComboBox* MonthList() const { return m_months; }
  QComboBox* WeekList() const { return m_weeks; }
  QLabel* AchievementText() const { return m_text; }
  QProgressBar* AchievementBar() const { return m_bar; }
  CGoalWnd* Chart() const { return m_chart; }
  // Fills the month list for a year (empty for a future year) and the week list for a month.
  void FillMonths(int32_t year);
  void FillWeeks(int32_t year, int32_t month);

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void ShowAchievement();
  void ShowChart();
  void UpdateStates();
  void Changed();

  QLabel* m_labels[3];
  QComboBox* m_years;
  QComboBox* m_months;
  QComboBox* m_weeks;
  std::array<QRadioButton*, 5> m_types{};
  QGroupBox* m_group;
  QLabel* m_text;
  QProgressBar* m_bar;
  CGoalWnd* m_chart;
  QTabWidget* m_host = nullptr;
  int m_ownIndex = -1;
  bool m_pending = true;
  int32_t m_goalType = 0;
  int32_t m_listenerId = 0;
};
