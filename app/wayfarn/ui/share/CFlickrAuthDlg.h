#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The Flickr sign-in in three presses of the main button: "Authorize..." fetches a frob and opens
// the service's sign-in page, "Continue" fetches the token, stores the account as the active one
// and opens the user's map page, "Complete" ends with Accepted. Each call to the service runs
// behind a progress dialog with Cancel; a cancelled call leaves the dialog at its step, a failed
// call shows its message and ends the dialog with -1.
class CFlickrAuthDlg : public QDialog {
 public:
  static constexpr int kFailed = -1;

  explicit CFlickrAuthDlg(QWidget* parent = nullptr);

  void SetTexts();
  void OnBnClickedOk();

  QLabel* Prompt() const { return m_prompt; }
  QLabel* Note() const { return m_note; }
  QPushButton* MainButton() const { return m_main; }
  QPushButton* CancelButton() const { return m_cancel; }

 private:
  void Fail(int code);

  QLabel* m_prompt;
  QLabel* m_note;
  QPushButton* m_main;
  QPushButton* m_cancel;
  bool m_browserDone = false;
  bool m_mapDone = false;
};
