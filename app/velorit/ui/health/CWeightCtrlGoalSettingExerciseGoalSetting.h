#pragma once

#include <array>

#include "velorit/ui/health/CWeightCtrlGoalSettingWizard.h"

class CFilledValueEdit;
class CSportGoal;
class QCheckBox;
class QLabel;

// The wizard's workout plan page: time, distance, calories, ascent and frequency goals per year,
// month and week, and the sport types that count (type 7 has no box and keeps its flag).
class CWeightCtrlGoalSettingExerciseGoalSetting : public CGoalWizardPage {
 public:
  // Rows of the goal grid.
  enum Row_E { kTime = 0, kDistance, kCalories, kAscent, kFrequency, kRowCount };
  static constexpr int kPeriodCount = 3;

  CWeightCtrlGoalSettingExerciseGoalSetting();
  int32_t ButtonMask() const override;
  void initializePage() override;

  // A row's goal of a period (0 year, 1 month, 2 week) in the stored unit (hours, km, kcal, m,
  // workouts); false when the row is not ticked, the edit is empty or the period is above 2.
  bool GetGoal(int32_t row, int32_t period, double& value) const;
  bool GetSportTypeFlag(int32_t type) const;
  // Writes the goals and the sport types (all but 7) into the goal record.
  void WriteGoals(CSportGoal& goal) const;

  QCheckBox* RowBox(int row) const { return m_rows[row]; }
  CFilledValueEdit* Edit(int row, int period) const { return m_edits[row][period]; }
  QCheckBox* TypeBox(int type) const;

 private:
  void Fill();
  void UpdateEnabling();

  bool m_filled = false;
  int32_t m_distanceUnit = 0;
  std::array<QCheckBox*, kRowCount> m_rows{};
  std::array<std::array<CFilledValueEdit*, kPeriodCount>, kRowCount> m_edits{};
  std::array<QCheckBox*, 8> m_types{};
  QLabel* m_distanceUnitLabel = nullptr;
  QLabel* m_ascentUnitLabel = nullptr;
};
