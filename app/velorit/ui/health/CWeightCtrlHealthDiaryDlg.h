#pragma once

#include <QDialog>

#include <functional>

class CSportDateRecord;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The health diary of one day: weight, body fat, waist, intake calories, blood pressure, heart
// rate and diary text in the unit settings. OK writes every field back (a shown estimate becomes
// the day's weight), sends hub code 302 and ends with OK; "..." opens the day's diet record table.
class CWeightCtrlHealthDiaryDlg : public QDialog {
 public:
  CWeightCtrlHealthDiaryDlg(CSportDateRecord* record, QWidget* parent = nullptr);

  // Runs after the diet table ended with OK (the calendar's refresh).
  void SetAfterDietFn(std::function<void()> after) { m_afterDiet = std::move(after); }
  // What "..." runs for the record; by default the modal diet record table. True for OK.
  void SetDietTableFn(std::function<bool(CSportDateRecord*)> run) { m_dietTable = std::move(run); }

  QLineEdit* weightEdit() const { return m_fields[kWeight]; }
  QLineEdit* bodyFatEdit() const { return m_fields[kBodyFat]; }
  QLineEdit* waistEdit() const { return m_fields[kWaist]; }
  QLineEdit* intakeEdit() const { return m_fields[kIntake]; }
  QLineEdit* highPressureEdit() const { return m_fields[kHigh]; }
  QLineEdit* lowPressureEdit() const { return m_fields[kLow]; }
  QLineEdit* heartRateEdit() const { return m_fields[kRate]; }
  QPlainTextEdit* diaryEdit() const { return m_diary; }
  QPushButton* dietButton() const { return m_dietButton; }
  QPushButton* okButton() const { return m_ok; }

 private:
  enum Field_E { kWeight, kBodyFat, kWaist, kIntake, kHigh, kLow, kRate, kFieldCount };
  static constexpr int kRealCount = kHigh;  // the fields before kHigh hold real numbers
  // A real field's text as filled in and the stored value (kg, %, cm, kcal) it was made from.
  struct Shown_S {
    QString text;
    double value = 0;
  };

  void Fill();
  void OnOK();
  void OnDietRecord();

  CSportDateRecord* m_record;
  int m_weightUnit;
  int m_heightUnit;
  QLineEdit* m_fields[kFieldCount];
  Shown_S m_shown[kRealCount];
  QPlainTextEdit* m_diary;
  QPushButton* m_dietButton;
  QPushButton* m_ok;
  std::function<void()> m_afterDiet;
  std::function<bool(CSportDateRecord*)> m_dietTable;
};
