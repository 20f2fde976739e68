#pragma once

#include <QDialog>

#include <atomic>
#include <functional>

#include "utWString.h"

class QLabel;
class QProgressBar;
class QPushButton;

// The shared progress dialog: a caption, two text lines, a progress bar and a Cancel button.
// Cancel only raises the cancel-pressed flag and re-captions the button; the dialog stays open
// until its runner closes it. The widget lives on the GUI thread; other threads change only its
// stored texts and numbers (Store) and flags, which the GUI thread's refresh timer reads: no other
// thread calls into the widget or posts to it.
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
  // Any thread: changes the stored texts under the busy handshake and has the GUI thread show
  // them at its next refresh.
  void Store(const std::function<void(Texts&)>& change);
  // Any thread: has the GUI thread hide the dialog at its next refresh (it stays alive).
  void AskHide() { m_hideAsked.store(true); }
  // GUI thread: brings the controls up to the stored texts, range, position and Cancel state.
  // When another thread holds busy, the refresh timer tries again.
  void Refresh();

  std::atomic<bool> cancelPressed{false};
  // A thread is changing the stored texts.
  std::atomic_flag busy;
  // The runner's work is alive.
  std::atomic<bool> running{false};
  // The dialog may be shown.
  std::atomic<bool> showWanted{false};
  std::atomic<int> position{0};
  std::atomic<int> range{100};
  std::atomic<bool> hideCancel{false};

  // Takes busy, which is held only while texts are copied.
  void TakeBusy();
  void ReleaseBusy() { busy.clear(std::memory_order_release); }

  QLabel* textLine1() const { return m_line1; }
  QLabel* textLine2() const { return m_line2; }
  QProgressBar* progressBar() const { return m_bar; }
  QPushButton* cancelButton() const { return m_cancel; }

  // Escape and the close box act as the Cancel button.
  void reject() override;

 private:
  void OnCancel();
  void OnRefreshTick();
  std::atomic<bool> m_stale{false};
  std::atomic<bool> m_hideAsked{false};

  Texts m_texts;
  QLabel* m_line1;
  QLabel* m_line2;
  QProgressBar* m_bar;
  QPushButton* m_cancel;
};
