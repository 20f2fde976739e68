/*
 * Runs logger work behind a progress window and reports its failure. The overloads of
 * RunLoggerOperation narrow down to RunLoggerProgress, which runs the work, closes the window and
 * passes a failing result to ShowDeviceError. The link settings are kept in the options key and
 * read again for each operation that is not given its own.
 */
#include "LoggerOperation.h"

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
  // The member initialisers serve as the fallbacks, so the defaults (auto scan on, port 2) are
  // stated in one place.
  const LoggerLinkSettings defaults;
  return LoggerLinkSettings{Options().GetBool(u"GPSAutoScan", defaults.autoScan),
                            Options().GetInt(u"GPSComPort", defaults.comPort)};
}

void LoggerLinkSettings::Write() const {
  Options().SetBool(u"GPSAutoScan", autoScan);
  Options().SetInt(u"GPSComPort", comPort);
}

int32_t RunLoggerProgress(QWidget* parent, const char16_t* title,
                          const std::function<int32_t(const LoggerWorkProgress&)>& work) {
  // A port refused in an earlier run is not this run's error.
  TakeSerialAccessRefusal();
  CPDlgThread progress;
  progress.SetTitle(title);
  progress.SetCancelText(LoggerDialogString(LoggerDialogText::kCancel).GetStr());
  progress.SetText(1, title);
  progress.SetPosRange(0, 100);
  // The reports point into the local progress object, so work must not keep them after it returns.
  const LoggerWorkProgress reports{LoggerDialogProgress, &progress, progress.CancelFlag()};
  const int32_t result = progress.Run([&] { return work(reports); });
  // The window goes before the error box is shown, so the two are not on screen together.
  progress.Collapse();
  if (result != LoggerResult::kOk) ShowDeviceError(parent, result);
  return result;
}

int32_t RunLoggerOperation(QWidget* parent, const LoggerLinkSettings& link,
                           const std::function<int32_t(CParamLoggerSession&)>& operation) {
  return RunLoggerProgress(parent, LoggerDialogString(LoggerDialogText::kConnecting).GetStr(),
                           [&](const LoggerWorkProgress& reports) {
                             // The session is local to the work, so it is opened, used and
                             // destroyed within the run, before any error is shown.
                             CParamLoggerSession session(LoggerLinkSettings::kSubtype, link.autoScan,
                                                         link.comPort, reports.callback, reports.userData,
                                                         reports.cancel);
                             return operation(session);
                           });
}

int32_t RunLoggerOperation(QWidget* parent, const std::function<int32_t(CParamLoggerSession&)>& operation) {
  return RunLoggerOperation(parent, LoggerLinkSettings::Read(), operation);
}

int32_t ShowDeviceError(QWidget* parent, int32_t code) {
  const std::u16string message = LoggerErrorText(code);
  // A code without a text shows no box, but the caller still gets it back.
  if (message.empty()) return code;
  const uint32_t icon = IsLoggerWarningResult(code) ? XMB::kIconExclamation : XMB::kIconStop;
  XMessageBox(parent, message.c_str(), LoggerResultCaption(), XMB::kOk | icon, nullptr);
  return code;
}
