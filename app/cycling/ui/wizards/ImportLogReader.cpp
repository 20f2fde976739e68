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

uint8_t ImportLogReader::OnReadProgress(int32_t percent, utWString_C text, void* data) {
  auto* self = static_cast<ImportLogReader*>(data);
  if (self->m_cancel) return 0;
  emit self->Progress(percent, QString::fromStdU16String(text.GetStr()));
  return 1;
}
