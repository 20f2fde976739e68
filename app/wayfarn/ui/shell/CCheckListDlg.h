#pragma once

#include <QDialog>
#include <QStringList>
#include <vector>

class QListWidget;
class QPushButton;

// A modal list of items with check boxes under a prompt, OK and Cancel: the base of the destination
// item picker.
class CCheckListDlg : public QDialog {
  Q_OBJECT

 public:
  CCheckListDlg(const QString& caption, const QString& prompt, const QStringList& items, QWidget* parent = nullptr);

  // The rows ticked, in list order.
  std::vector<int> Checked() const;
  QListWidget* List() const { return m_list; }
  QPushButton* OkButton() const { return m_ok; }

 protected:
  QListWidget* m_list;
  QPushButton* m_ok;
};
