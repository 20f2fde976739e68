#pragma once

#include "velorit/CSportDate.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingWizard.h"

class CBMIBarWnd;
class CFilledValueEdit;
class QCheckBox;
class QDateEdit;
class QLabel;
class QRadioButton;

// The wizard's first fitness goal page: the weight goal and its schedule by weekly loss, by weeks
// or by completion date, with the schedule line of the chosen kind and the body-mass bars.
class CWeightCtrlGoalSettingFitnessGoalPage1 : public CGoalWizardPage {
 public:
  CWeightCtrlGoalSettingFitnessGoalPage1();
  int32_t ButtonMask() const override;
  void initializePage() override;

  double GetWeightGoalKg() const;
  // False without a schedule; else the kind (CSportGoal::Schedule_E) and the schedule.
  bool GetPlan(int32_t& kind, double& weeklyLoss, int32_t& weeks, CSportDate& date) const;
  QString ScheduleText() const;

  CFilledValueEdit* WeightGoalEdit() const { return m_goal; }
  CFilledValueEdit* WeeklyLossEdit() const { return m_weekly; }
  CFilledValueEdit* WeeksEdit() const { return m_weeks; }
  QCheckBox* ScheduleBox() const { return m_schedule; }
  QRadioButton* KindButton(int kind) const { return m_kinds[kind]; }
  QDateEdit* DateEdit() const { return m_date; }

 private:
  void Fill();
  void ReshowWeights();
  void UpdateControls();
  void UpdateScheduleText();
  int32_t Kind() const;

  bool m_filled = false;
  int32_t m_shownUnit = 0;
  CBMIBarWnd* m_bars;
  CFilledValueEdit* m_goal;
  QLabel* m_unit;
  QCheckBox* m_schedule;
  QRadioButton* m_kinds[3];
  CFilledValueEdit* m_weekly;
  QLabel* m_perWeek;
  CFilledValueEdit* m_weeks;
  QDateEdit* m_date;
  QLabel* m_lines[3];
};
