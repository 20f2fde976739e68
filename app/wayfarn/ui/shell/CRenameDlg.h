#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QLineEdit;

// The "Rename" dialog: the old name and an edit for the new one. OK refuses an empty name and the
// placeholder "<Enter Name>" with a message and stays open.
class CRenameDlg : public QDialog {
  Q_OBJECT

 public:
  // Shows the refusal; by default a message box.
  using Tell = std::function<void(const QString& text)>;

  CRenameDlg(const QString& oldName, uint32_t captionId, QWidget* parent = nullptr, Tell tell = {});

  QString NewName() const { return m_newName; }
  QLineEdit* Edit() const { return m_edit; }
  void accept() override;

 private:
  QLineEdit* m_edit;
  QString m_newName;
  Tell m_tell;
};
