#pragma once

#include <QWidget>

#include <cstdint>

#include "utMsgHub.h"

class CTabPageWnds;
class CWeightCtrlCalenderDlg;
class CWeightCtrlCmdDlg;
class CWeightCtrlGoalDlg;
class CWeightCtrlPaneWebInfo;
class CWeightCtrlStatusDlg;

// The weight control page ("Health Management"): the goal information pane in the navigator, the
// command pane under it and the work area of three tabs, "Calendar", "Workout Status Tracking" and
// "Fitness Status Tracking". Each time the page is shown for a user without a weight goal the goal
// setting wizard opens.
class CWeightCtrlPageDlg : public QWidget {
 public:
  explicit CWeightCtrlPageDlg(QWidget* parent = nullptr);
  ~CWeightCtrlPageDlg() override;

  // Builds the work-area tabs as a child of the parent; true when all were made.
  bool CreatePage(QWidget* parent);
  // Opens the wizard (all pages) while the active user has no weight goal.
  void RefreshGoalPlan();

  CWeightCtrlCmdDlg* CommandPane() const { return m_cmd; }
  CTabPageWnds* WorkArea() const { return m_workArea; }
  CWeightCtrlPaneWebInfo* PaneInfo() const { return m_pane; }
  CWeightCtrlCalenderDlg* Calendar() const { return m_calendar; }
  CWeightCtrlGoalDlg* GoalArea() const { return m_goal; }
  CWeightCtrlStatusDlg* StatusArea() const { return m_status; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static int32_t HubCallback(int32_t sender, int32_t code, utHubParam_C param, void* user);

  CTabPageWnds* m_paneTabs;
  CWeightCtrlPaneWebInfo* m_pane;
  CWeightCtrlCmdDlg* m_cmd;
  CTabPageWnds* m_workArea = nullptr;
  CWeightCtrlCalenderDlg* m_calendar = nullptr;
  CWeightCtrlGoalDlg* m_goal = nullptr;
  CWeightCtrlStatusDlg* m_status = nullptr;
  int32_t m_listenerId = 0;
};
