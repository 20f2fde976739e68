#pragma once

#include <QDialog>

#include <atomic>
#include <functional>

#include "HandOverQueue.h"
#include "utWString.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The shared progress dialog: a caption, two text lines, a progress bar, a Cancel button and, once
// input for another window was refused, a line that says so.
// Cancel only raises the cancel-pressed flag and re-captions the button; the dialog stays open
// until its runner closes it. The widget and its texts live on the GUI thread; other threads hand
// it changes of the texts (Store) and set its numbers and flags, which the GUI thread's refresh
// timer takes: no other thread calls into the widget or posts to it.
class CPDlg : public QDialog {
  Q_OBJECT

 public:
  // How often the GUI thread looks for stored changes.
  static constexpr int kRefreshMs = 50;

  CPDlg();

  // Texts as the runner's caller set them; change them only through Store.
  struct Texts {
    utWString_C title{u"Please wait..."};
    utWString_C cancelText{u"Cancel"};
    utWString_C line1;
    utWString_C line2;
  };
  // Any thread, never waits: hands a change of the texts to the GUI thread, which makes it and
  // shows the texts at its next refresh, the changes in the order handed over. The change owns
  // what it stores.
  void Store(std::function<void(Texts&)> change);
  // Any thread: has the GUI thread hide the dialog at its next refresh (it stays alive).
  void AskHide() { m_hideAsked.store(true); }
  // GUI thread: makes the changes handed over and brings the controls up to the texts, range,
  // position and Cancel state.
  void Refresh();

  std::atomic<bool> cancelPressed{false};
  // The runner's work is alive.
  std::atomic<bool> running{false};
  // The dialog may be shown.
  std::atomic<bool> showWanted{false};
  std::atomic<int> position{0};
  std::atomic<int> range{100};
  std::atomic<bool> hideCancel{false};

  QLabel* textLine1() const { return m_line1; }
  QLabel* textLine2() const { return m_line2; }
  QProgressBar* progressBar() const { return m_bar; }
  QPushButton* cancelButton() const { return m_cancel; }
  QLabel* refusedNote() const { return m_refused; }

  // GUI thread: says under the texts that a key or click meant for another window was not taken
  // while the work runs.
  void TellInputRefused();

  // Escape and the close box act as the Cancel button.
  void reject() override;

 protected:
  // Once the run ended the dialog only lingers for reading: a close (the program's quit closes every
  // window) ends it rather than counting as Cancel, which would refuse the quit.
  void closeEvent(QCloseEvent* event) override;

 private:
  void OnCancel();
  void OnRefreshTick();
  std::atomic<bool> m_stale{false};
  std::atomic<bool> m_hideAsked{false};

  HandOverQueue m_changes;
  // GUI thread.
  Texts m_texts;
  QLabel* m_line1;
  QLabel* m_line2;
  QProgressBar* m_bar;
  QPushButton* m_cancel;
  QLabel* m_refused;
};
