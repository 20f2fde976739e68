#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "wayfarn/FacebookUploader.h"

class CPDlgThread;

// The windows' side of a social upload: message boxes over the owner, work handed to the
// user-interface thread when called from the worker of RunWithProgress (without waiting: it runs
// there once the step's worker ended, CPDlgThread::AfterWork), the progress lines of the runner of
// the current step, and addresses opened in the user's browser.
class CSocialUploadHost : public SocialUploadHost_I {
 public:
  using Open_F = std::function<void(const std::u16string& address)>;

  explicit CSocialUploadHost(QWidget* owner = nullptr);

  void SetOwner(QWidget* owner) { m_owner = owner; }
  // By default addresses open through the desktop's browser.
  void SetOpener(Open_F open) { m_open = std::move(open); }

  void ShowMessage(const std::u16string& text) override;
  void OnGuiThread(const std::function<void()>& work) override;
  void SetProgress(int position, int range, const std::u16string& text) override;
  void OpenAddress(const std::u16string& address) override;

  // Runs work on a worker while a progress dialog with the title shows; its result. Cancel ends
  // the work's requests at once (the step fails without a message).
  bool RunWithProgress(const char16_t* title, const std::function<bool()>& work);
  // True when the last RunWithProgress ended by Cancel or a quit.
  bool LastRunCancelled() const { return m_lastCancelled; }

 private:
  QPointer<QWidget> m_owner;
  CPDlgThread* m_runner = nullptr;
  bool m_lastCancelled = false;
  Open_F m_open;
};
