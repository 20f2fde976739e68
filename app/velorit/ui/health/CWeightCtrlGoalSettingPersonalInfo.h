#pragma once

#include <cstdint>

#include "velorit/CSportDate.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingWizard.h"

class CFilledValueEdit;
class QComboBox;
class QDateEdit;
class QLabel;
class QRadioButton;

// The wizard's personal information page: name, birth date, gender, height, start date, start
// weight and body fat of the active user. Changing a unit converts the shown height or weight;
// the new units are written by the wizard's Finish.
class CWeightCtrlGoalSettingPersonalInfo : public CGoalWizardPage {
 public:
  CWeightCtrlGoalSettingPersonalInfo();

  int32_t ButtonMask() const override;
  void initializePage() override;

  double GetHeightCm() const;
  double GetStartWeightKg() const;
  double GetBodyFat() const;
  int32_t GetGender() const;
  bool GetBirthDate(CSportDate& date) const;
  bool GetStartDate(CSportDate& date) const;
  // The current year minus the birth year; -1 without a birth date.
  int32_t GetAge() const;
  bool Validate();

  QComboBox* HeightUnitList() const { return m_heightUnit; }
  QComboBox* WeightUnitList() const { return m_weightUnit; }
  CFilledValueEdit* HeightEdit() const { return m_height; }
  CFilledValueEdit* InchesEdit() const { return m_inches; }
  CFilledValueEdit* StartWeightEdit() const { return m_weight; }

 private:
  void Fill();
  void OnHeightUnit();
  void OnWeightUnit();
  void ShowInches();

  bool m_filled = false;
  QLabel* m_name;
  QDateEdit* m_birth;
  QRadioButton* m_male;
  QRadioButton* m_female;
  CFilledValueEdit* m_height;
  QComboBox* m_heightUnit;
  CFilledValueEdit* m_inches;
  QLabel* m_inchesLabel;
  QDateEdit* m_start;
  CFilledValueEdit* m_weight;
  QComboBox* m_weightUnit;
  CFilledValueEdit* m_fat;
  double m_storedHeight = 0;
  int32_t m_shownHeightUnit = 0;
  int32_t m_shownWeightUnit = 0;
};

// A date edit of the wizard whose lowest date stands for "no date".
QDateEdit* NewWizardDateEdit(QWidget* parent);
bool ReadWizardDate(const QDateEdit* edit, CSportDate& date);
void SetWizardDate(QDateEdit* edit, const CSportDate& date);
