#include "LoggerOperation.h"

#include <QApplication>
#include <QThread>

#include "CPDlgThread.h"
#include "CParamLoggerSession.h"
#include "CRegistry.h"
#include "CRegistrySetting.h"
#include "LoggerDialogProgress.h"
#include "LoggerResult.h"
#include "SerialAccessRefusal.h"
#include "XMessageBox.h"

LoggerLinkSettings LoggerLinkSettings::Read() {
  return LoggerLinkSettings{CRegistrySetting::g_GetGPSAutoScan(), CRegistrySetting::g_GetGPSComPort()};
}

void LoggerLinkSettings::Write() const {
  CRegistry registry(CRegistry::kCreate);
  if (!registry.Open(CRegistrySetting::kKeyPath, platform::RegKey::currentUser(),
                     platform::kKeyRead | platform::kKeyWrite))
    return;
  registry[u"GPSAutoScan"].SetBool(autoScan);
  registry[u"GPSComPort"].SetInt(comPort);
}

int32_t RunLoggerProgress(QWidget* parent, const char16_t* title,
                          const std::function<int32_t(LoggerProgressCallback, void*)>& work) {
  // A port refused in an earlier run is not this run's error.
  TakeSerialAccessRefusal();
  CPDlgThread progress;
  progress.SetTitle(title);
  progress.SetCancelText(u"Cancel");
  progress.SetText(1, title);
  progress.SetPosRange(0, 100);
  const int32_t result = progress.Run([&] { return work(LoggerDialogProgress, &progress); });
  progress.Collapse();
  if (result != LoggerResult::kOk) ShowDeviceError(parent, result);
  return result;
}

int32_t RunLoggerOperation(QWidget* parent, const LoggerLinkSettings& link,
                           const std::function<int32_t(CParamLoggerSession&)>& operation) {
  return RunLoggerProgress(parent, u"Connecting to GPS module...",
                           [&](LoggerProgressCallback callback, void* userData) {
                             CParamLoggerSession session(LoggerLinkSettings::kSubtype, link.autoScan,
                                                         link.comPort, callback, userData);
                             return operation(session);
                           });
}

int32_t RunLoggerOperation(QWidget* parent, const std::function<int32_t(CParamLoggerSession&)>& operation) {
  return RunLoggerOperation(parent, LoggerLinkSettings::Read(), operation);
}

int32_t ShowDeviceError(QWidget* parent, int32_t code) {
  const std::u16string message = LoggerErrorText(code);
  if (message.empty()) return code;
  if (QThread::currentThread() != qApp->thread()) {
    // The parent belongs to the GUI thread; the box is owned by no window there.
    QMetaObject::invokeMethod(
        qApp,
        [&message] { XMessageBox(nullptr, message.c_str(), u"Error", XMB::kOk | XMB::kIconStop, nullptr); },
        Qt::BlockingQueuedConnection);
    return code;
  }
  XMessageBox(parent, message.c_str(), u"Error", XMB::kOk | XMB::kIconStop, nullptr);
  return code;
}
