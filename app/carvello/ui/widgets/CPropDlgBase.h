#pragma once

#include <QDialog>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The frame both property dialogs share: the name row, an "Info" group that each fills, the
// description, a separator line and OK and Cancel. OK calls CollectValues before it closes.
class CPropDlgBase : public QDialog {
  Q_OBJECT

 public:
  QLineEdit* NameEdit() const { return m_name; }
  QPlainTextEdit* DescriptionEdit() const { return m_description; }

  void accept() override;

 protected:
  // className names the dialog's saved place.
  CPropDlgBase(const char16_t* className, QWidget* parent);
  // Captions and label texts of the shared part in the display language.
  void SetSharedTexts();
  virtual void CollectValues() = 0;

  // The grid below the name row (rows from 0) and the grid of the Info group.
  QGridLayout* TopGrid() const { return m_top; }
  QGridLayout* InfoGrid() const { return m_info; }
  static QLabel* Label(int id, QWidget* parent);

 private:
  QLabel* m_nameLabel;
  QLineEdit* m_name;
  QGridLayout* m_top;
  QGroupBox* m_infoGroup;
  QGridLayout* m_info;
  QLabel* m_descriptionLabel;
  QPlainTextEdit* m_description;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};
