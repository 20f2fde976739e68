#include "ImportLogReader.h"

#include "CGPSCmdObj.h"

ImportLogReader::~ImportLogReader() {
  Cancel();
  Wait();
}

void ImportLogReader::Start(utList_C<vrkLine_C*>* lines, utWString_C* projectName) {
  if (m_busy) return;
  Wait();
  m_busy = true;
  // The worker reads copies only: the user, the workspace and the settings are this thread's.
  m_worker = std::thread([this, lines, projectName, read = CGPSCmdObj::PrepareReadDeviceLog()] {
    int32_t result = 0;
    int32_t loggerResult = 0;
    CGPSCmdObj::Instance().ReadDeviceLog(
        read, *lines, *projectName,
        [this](int32_t percent, const utWString_C& text) { return OnReadProgress(percent, text); }, &m_cancel,
        result, loggerResult, [this](std::function<void()> task) { m_handedOver.Hand(std::move(task)); });
    m_result = result;
    m_loggerResult = loggerResult;
    m_busy = false;
  });
}

void ImportLogReader::Wait() {
  if (m_worker.joinable()) m_worker.join();
  // The worker has ended: nothing is handed over any more.
  while (m_handedOver.RunNext()) {
  }
}

void ImportLogReader::DeliverProgress() {
  int percent = 0;
  std::u16string text;
  {
    std::lock_guard<std::mutex> hold(m_progressLock);
    if (!m_progressPending) return;
    m_progressPending = false;
    percent = m_percent;
    text = m_progressText;
  }
  emit Progress(percent, QString::fromStdU16String(text));
}

bool ImportLogReader::OnReadProgress(int32_t percent, const utWString_C& text) {
  if (m_cancel) return false;
  std::lock_guard<std::mutex> hold(m_progressLock);
  m_progressPending = true;
  m_percent = percent;
  m_progressText = text.IsEmpty() ? std::u16string() : std::u16string(text.GetStr());
  return true;
}
