#pragma once

#include <QDialog>

class QLineEdit;

// Keeps the optional map interface key: the edit box shows the stored key; OK stores the text
// (empty too) in its protected setting. The key never goes into a page, log or journal.
class CGoogleMapKeyDlg : public QDialog {
 public:
  explicit CGoogleMapKeyDlg(QWidget* parent = nullptr);

  void accept() override;
  QLineEdit* KeyEdit() const { return m_key; }

 private:
  QLineEdit* m_key;
};
