#pragma once

#include <QDate>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "velorit/ui/commands/CProfileCmdObj.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The leading decimal number of a text, as a C string read would take it ("70kg" is 70); 0 for a
// text that does not start with one and for a number too large to hold.
double LeadingNumber(const QString& text);
// The leading whole number of a text ("5.5" is 5); 0 when there is none.
int32_t LeadingInteger(const QString& text);
// The text starts with a number that LeadingNumber reads as itself ("89.9 EUR" does, "abc" not).
bool StartsWithNumber(const QString& text);

// The shared form of the two user profile dialogs: name, gender, birth date, and height and weight
// typed in the units of the settings. Choosing another unit stores the setting at once and converts
// the numbers already typed, so that a switch never reads 180 cm as 180 ft.
class ProfileUserForm : public QWidget {
 public:
  explicit ProfileUserForm(QWidget* parent);

  // The texts of the display language, and the unit lists on the unit settings.
  void LoadTexts();
  void SetMale(bool male);
  void SetBirthDate(const QDate& date);
  // Writes the values in the units of the settings.
  void SetHeightCm(double cm);
  void SetWeightKg(double kg);
  // Enables or disables the personal fields; the height and the unit lists stay usable.
  void SetFieldsEnabled(bool enabled);

  // The five checks in order, giving the values in centimetres and kilograms; the first that fails shows its message through showMessage, puts the
  // focus where the check says and gives nothing.
  std::optional<ProfileUserData_S> Check(const std::function<void(uint32_t messageId)>& showMessage);

  QLineEdit* nameEdit() const { return m_name; }
  QRadioButton* maleButton() const { return m_male; }
  QRadioButton* femaleButton() const { return m_female; }
  QDateEdit* birthDateEdit() const { return m_birthDate; }
  QLineEdit* heightEdit() const { return m_height; }
  QComboBox* heightUnitList() const { return m_heightUnit; }
  QLineEdit* inchesEdit() const { return m_inches; }
  QLabel* inchesLabel() const { return m_inchesLabel; }
  QLineEdit* weightEdit() const { return m_weight; }
  QComboBox* weightUnitList() const { return m_weightUnit; }

 private:
  int32_t HeightUnit() const;
  int32_t WeightUnit() const;
  // The typed height in centimetres in the given unit; nothing when the fields hold no number.
  std::optional<double> TypedHeightCm(int32_t unit) const;
  void WriteHeight(double cm, int32_t unit);
  void OnHeightUnitChosen(int index);
  void OnWeightUnitChosen(int index);
  void ShowInches(bool show);

  QGroupBox* m_frame;
  QLabel* m_nameLabel;
  QLineEdit* m_name;
  QLabel* m_genderLabel;
  QRadioButton* m_male;
  QRadioButton* m_female;
  QLabel* m_birthDateLabel;
  QDateEdit* m_birthDate;
  QLabel* m_heightLabel;
  QLineEdit* m_height;
  QComboBox* m_heightUnit;
  QLineEdit* m_inches;
  QLabel* m_inchesLabel;
  QLabel* m_weightLabel;
  QLineEdit* m_weight;
  QComboBox* m_weightUnit;
  // The units the typed numbers are in, to convert them when another unit is chosen.
  int32_t m_shownHeightUnit = 0;
  int32_t m_shownWeightUnit = 0;
};
