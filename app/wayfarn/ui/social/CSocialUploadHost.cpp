/*
 * Connects an upload step running on a worker with the windows of the user-interface thread.
 * RunWithProgress lends its local runner to the other methods through m_runner for the length of
 * one step, so steps must not be nested.
 */
#include "wayfarn/ui/social/CSocialUploadHost.h"

#include <QApplication>
#include <QDesktopServices>
#include <QThread>
#include <QUrl>

#include "CPDlgThread.h"
#include "LangText.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnStrings.h"
#include "XMessageBox.h"

CSocialUploadHost::CSocialUploadHost(QWidget* owner)
    : m_owner(owner), m_open([](const std::u16string& address) {
        QDesktopServices::openUrl(QUrl(QString::fromStdU16String(address)));
      }) {}

void CSocialUploadHost::OnGuiThread(const std::function<void()>& work) {
  // A worker is the runner's of RunWithProgress.
  if (QThread::currentThread() == qApp->thread())
    work();
  else
    m_runner->AfterWork(work);
}

void CSocialUploadHost::ShowMessage(const std::u16string& text) {
  // A step the user cancelled ends without its failure boxes.
  if (m_runner && m_runner->IsCancelled()) return;
  // The text is captured by value because the box may open after the caller's string is gone.
  OnGuiThread([this, text] {
    if (m_runner) m_runner->Collapse();
    XMessageBox(m_owner, text.c_str(), kWayfarnAppName, XMB::kOk | XMB::kIconExclamation, nullptr);
  });
}

void CSocialUploadHost::SetProgress(int position, int range, const std::u16string& text) {
  if (m_runner == nullptr) return;
  m_runner->SetPosRange(position, range);
  m_runner->SetText(2, text.c_str());
}

void CSocialUploadHost::OpenAddress(const std::u16string& address) {
  OnGuiThread([this, address] { m_open(address); });
}

bool CSocialUploadHost::RunWithProgress(const char16_t* title, const std::function<bool()>& work) {
  CPDlgThread runner;
  runner.SetTitle(title);
  runner.SetText(1, title);
  runner.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
  m_runner = &runner;
  const bool done = runner.Run(work);
  // Reset before the runner goes out of scope, so a later SetProgress returns early and does not
  // reach a dead object.
  m_runner = nullptr;
  // Copied because the runner ends with this call, while LastRunCancelled is asked afterwards.
  m_lastCancelled = runner.IsCancelled();
  return done;
}
