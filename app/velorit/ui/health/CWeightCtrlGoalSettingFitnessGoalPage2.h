#pragma once

#include "velorit/ui/health/CWeightCtrlGoalSettingWizard.h"

class CWeightWnd;
class QComboBox;
class QLabel;

// The wizard's second fitness goal page: the weight to lose, the weeks of the plan, the daily
// calorie need and allowance for the activity level, and the plan curve.
class CWeightCtrlGoalSettingFitnessGoalPage2 : public CGoalWizardPage {
 public:
  CWeightCtrlGoalSettingFitnessGoalPage2();
  int32_t ButtonMask() const override;
  void initializePage() override;

  QComboBox* LevelList() const { return m_level; }
  // The texts of the weeks, daily need and allowance labels.
  QString WeeksText() const;
  QString NeedText() const;
  QString AllowanceText() const;
  CWeightWnd* Curve() const { return m_curve; }

 private:
  void UpdateAnalysis();

  QLabel* m_start;
  QLabel* m_remaining;
  QLabel* m_units[2];
  QLabel* m_weeks;
  QComboBox* m_level;
  QLabel* m_need;
  QLabel* m_allowance;
  QLabel* m_planLabels[4];
  CWeightWnd* m_curve;
};
