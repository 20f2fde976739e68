#pragma once

#include <QDialog>

#include "velorit/ui/health/DietRecordFoods.h"

class CDietRecordGridListWnd;
class CSportDateRecord;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The diet record table of one day: the foods eaten, a new food's meal, name, quantity and
// calories, and the day's total intake. Add and Delete change the record at once; Close stores
// the total as the day's intake and ends with OK, while Cancel and the close box keep the old intake.
class CWeightCtrlDietRecordTableDlg : public QDialog {
 public:
  explicit CWeightCtrlDietRecordTableDlg(CSportDateRecord* record, QWidget* parent = nullptr);

  CDietRecordGridListWnd* grid() const { return m_grid; }
  QComboBox* mealBox() const { return m_meal; }
  QComboBox* nameBox() const { return m_name; }
  QLineEdit* quantityEdit() const { return m_quantity; }
  QLineEdit* caloriesEdit() const { return m_calories; }
  QLineEdit* totalEdit() const { return m_total; }
  QPushButton* addButton() const { return m_add; }
  QPushButton* deleteButton() const { return m_delete; }
  QPushButton* closeButton() const { return m_close; }

 private:
  void FillNameList();
  void ShowFoods(int focusRow);
  void OnAdd();
  void OnDelete();
  void OnClose();
  void OnSelchangeName(int index);
  void OnChangeQuantity(const QString& text);

  CSportDateRecord* m_record;
  DietRecordFoods m_foods;
  QComboBox* m_meal;
  QComboBox* m_name;
  QLineEdit* m_quantity;
  QLineEdit* m_calories;
  QLineEdit* m_total;
  QPushButton* m_add;
  QPushButton* m_delete;
  QPushButton* m_close;
  CDietRecordGridListWnd* m_grid;
};
