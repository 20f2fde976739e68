#include "velorit/ui/wizards/ImportLogReader.h"

#include "velorit/ui/commands/CGPSCmdObj.h"

ImportLogReader::~ImportLogReader() {
  Cancel();
  Wait();
}

void ImportLogReader::Start(utList_C<vrkLine_C*>* lines, utWString_C* projectName) {
  if (IsBusy()) return;
  Wait();
  // The worker reads copies only: the user, the workspace and the settings are this thread's.
  m_worker.Start([this, lines, projectName, read = CGPSCmdObj::PrepareReadDeviceLog()](const std::atomic<bool>& stop) {
    int32_t result = 0;
    int32_t loggerResult = 0;
    CGPSCmdObj::Instance().ReadDeviceLog(
        read, *lines, *projectName,
        [this](int32_t percent, const utWString_C& text) { return OnReadProgress(percent, text); }, &stop, result,
        loggerResult, [this](std::function<void()> task) { m_handedOver.Hand(std::move(task)); });
    m_result = result;
    m_loggerResult = loggerResult;
  });
}

void ImportLogReader::Wait() {
  m_worker.Join();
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
  if (IsCancelled()) return false;
  m_progress.Hand([this, percent, text = QString::fromUtf16(text.GetStr(), text.GetLength())] {
    emit Progress(percent, text);
  });
  return true;
}
