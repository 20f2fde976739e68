#include "velorit/ui/wizards/ImportLogReader.h"

#include "velorit/ui/commands/CGPSCmdObj.h"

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
  // Only the latest report counts: the earlier ones are over.
  const std::vector<std::function<void()>> reports = m_progress.TakeAll();
  if (!reports.empty()) reports.back()();
}

bool ImportLogReader::OnReadProgress(int32_t percent, const utWString_C& text) {
  if (m_cancel) return false;
  m_progress.Hand([this, percent, text = QString::fromUtf16(text.GetStr(), text.GetLength())] {
    emit Progress(percent, text);
  });
  return true;
}
