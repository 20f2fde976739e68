#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class ProfileUserForm;
class QPushButton;

// A user profile dialog: the shared form over OK and Cancel. A rejected field is reported through
// the message function, by default a message box with OK over the dialog.
class CProfileFormDlg : public QDialog {
 public:
  using MessageFn = std::function<void(uint32_t messageId)>;

  ProfileUserForm* form() const { return m_form; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }
  void SetMessageFn(MessageFn showMessage) { m_showMessage = std::move(showMessage); }

 protected:
  explicit CProfileFormDlg(QWidget* parent);
  // OK: runs the checks and, when they pass, whatever the dialog does then.
  virtual void OnOk() = 0;
  const MessageFn& showMessage() const { return m_showMessage; }

 private:
  ProfileUserForm* m_form;
  QPushButton* m_ok;
  QPushButton* m_cancel;
  MessageFn m_showMessage;
};
