#pragma once

#include <QDialog>
#include <cstdint>
#include <initializer_list>
#include <map>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;

// Base of Dokka's option and program-selection dialogs: a column of radio buttons known by their
// control ids (also their object names), an etched line, and OK (id 1) and Cancel (id 2) buttons.
// Texts come from the string table in the display language. It opens centred on the screen.
class DokkaChoiceDlg : public QDialog {
  Q_OBJECT
 public:
  // Opens in the middle of the screen: the hidden main dialog it belongs to gives no place.
  void setVisible(bool visible) override;
  // The radio button of a control id; null for another id.
  QRadioButton* Choice(int id) const;

 protected:
  // Radio buttons in the order given, below a label when labelId is not 0.
  DokkaChoiceDlg(QWidget* parent, int labelId, std::initializer_list<int> choiceIds);

  // Title, label and button texts from the string table; texts maps control ids to string numbers.
  void SetTexts(uint32_t titleId, uint32_t labelTextId, const std::map<int, uint32_t>& texts);
  // Checks the choice of the id and unchecks every other one; no choice is checked for 0.
  void CheckOnly(int id);
  // The first checked one of the ids, in that order; 0 when none is checked.
  int FirstChecked(std::initializer_list<int> ids) const;

 private:
  QLabel* m_label = nullptr;
  QButtonGroup* m_group;
  std::map<int, QRadioButton*> m_choices;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};
