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
    CGPSCmdObj::Instance().ReadDeviceLog(read, *lines, *projectName, &ImportLogReader::OnReadProgress, this,
                                         &m_cancel, result, loggerResult,
                                         [this](std::function<void()> task) { m_handedOver.Hand(std::move(task)); });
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

uint8_t ImportLogReader::OnReadProgress(int32_t percent, utWString_C text, void* data) {
  auto* self = static_cast<ImportLogReader*>(data);
  if (self->m_cancel) return 0;
  std::lock_guard<std::mutex> hold(self->m_progressLock);
  self->m_progressPending = true;
  self->m_percent = percent;
  self->m_progressText = text.IsEmpty() ? std::u16string() : std::u16string(text.GetStr());
  return 1;
}
