#pragma once

#include <QDialog>

#include <cstdint>
#include <initializer_list>

class CSportDate;
class EquipNumberEdit;
class QComboBox;
class QDate;
class QDateEdit;
class QFrame;
class QHBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The shared form of the item and record dialogs: the name first, the dialog's own rows, the
// multi-line note, a separator and OK and Cancel at the bottom right. OK runs the dialog's OnOK;
// Cancel closes without a change.
class EquipInfoDlg : public QDialog {
 public:
  EquipInfoDlg(uint32_t captionId, QWidget* parent);

  QLineEdit* nameEdit() const { return m_name; }
  QPlainTextEdit* noteEdit() const { return m_note; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }

 protected:
  virtual void OnOK() = 0;
  // A row of the form: the label, the field, and a unit field at the right (or none).
  void AddRow(QLabel* label, QWidget* field, QWidget* unit = nullptr);
  // A row across the form (a check box, a group).
  void AddWide(QWidget* widget);
  // The caption, the name label of the number, "Note:", "OK" and "Cancel".
  void SetFrameTexts(uint32_t nameLabelId);
  // An empty name shows "You must give a name." and puts the focus into the name box.
  bool ValidateName();

  QGridLayout* form() const { return m_form; }

 private:
  uint32_t m_captionId;
  QGridLayout* m_form;
  QLabel* m_nameLabel;
  QLineEdit* m_name;
  QLabel* m_noteLabel;
  QPlainTextEdit* m_note;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};

// The helpers of the dialogs' fields.
namespace EquipFields {
// The sunken line above a dialog's buttons.
QFrame* NewSeparator(QWidget* parent);
// The buttons at the right of a row.
QHBoxLayout* NewButtonRow(std::initializer_list<QWidget*> buttons);
// A date box that shows the day only and starts today.
QDateEdit* NewDateEdit(QWidget* parent);
QDate ToQDate(const CSportDate& date);
CSportDate FromQDate(const QDate& date);
// A drop-down list of "Year", "Month", "Week" and "day(s)" (index = unit code) on "Month".
QComboBox* NewUnitList(QWidget* parent);
// The chosen index of a list, or the stored value when nothing is chosen.
int32_t ChosenIndex(const QComboBox* list, int32_t stored);
// Shows a stored km value in the display unit of the settings (empty for 0) and the unit's name
// beside it.
void ShowDistance(EquipNumberEdit* edit, QLabel* unit, double km);
// The typed distance in km, read in the display unit of the settings.
double TypedDistanceKm(const EquipNumberEdit* edit);
}  // namespace EquipFields
