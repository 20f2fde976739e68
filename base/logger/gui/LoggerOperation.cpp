#include "LoggerOperation.h"

#include <QApplication>
#include <QThread>

#include "CPDlgThread.h"
#include "CParamLoggerSession.h"
#include "CSettingKey.h"
#include "LoggerDialogProgress.h"
#include "LoggerResult.h"
#include "LoggerTextNumbers.h"
#include "SerialAccessRefusal.h"
#include "XMessageBox.h"

namespace {

// The options key that the suite's programs share.
CSettingKey Options() {
  return CSettingKey(u"Software\\Kestav Applications\\Velorit\\OptionsSetting",
                     platform::RegKey::currentUser());
}

}  // namespace

LoggerLinkSettings LoggerLinkSettings::Read() {
  const LoggerLinkSettings defaults;
  return LoggerLinkSettings{Options().GetBool(u"GPSAutoScan", defaults.autoScan),
                            Options().GetInt(u"GPSComPort", defaults.comPort)};
}

void LoggerLinkSettings::Write() const {
  Options().SetBool(u"GPSAutoScan", autoScan);
  Options().SetInt(u"GPSComPort", comPort);
}

int32_t RunLoggerProgress(QWidget* parent, const char16_t* title,
                          const std::function<int32_t(LoggerProgressCallback, void*)>& work) {
  // A port refused in an earlier run is not this run's error.
  TakeSerialAccessRefusal();
  CPDlgThread progress;
  progress.SetTitle(title);
  progress.SetCancelText(LoggerDialogString(LoggerDialogText::kCancel).GetStr());
  progress.SetText(1, title);
  progress.SetPosRange(0, 100);
  const int32_t result = progress.Run([&] { return work(LoggerDialogProgress, &progress); });
  progress.Collapse();
  if (result != LoggerResult::kOk) ShowDeviceError(parent, result);
  return result;
}

int32_t RunLoggerOperation(QWidget* parent, const LoggerLinkSettings& link,
                           const std::function<int32_t(CParamLoggerSession&)>& operation) {
  return RunLoggerProgress(parent, LoggerDialogString(LoggerDialogText::kConnecting).GetStr(),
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
