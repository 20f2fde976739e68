#include "LoggerDialogProgress.h"

#include "CPDlgThread.h"
#include "LoggerProgress.h"
#include "LoggerStageText.h"
#include "LoggerTextNumbers.h"

bool LoggerStageLine(int stage, va_list args, utWString_C& line) {
  if (stage < LoggerStage::kFirmwareUpdate || stage > LoggerStage::kUploadDestinations) return false;
  // The stage texts are filled by FormatLangString, which reads no more arguments than the stage
  // comes with, whatever conversions a text holds.
  if (stage == LoggerStage::kText) {
    line = FormatLangString(u"%s", {va_arg(args, const char16_t*)});
  } else {
    line = FormatLoggerStage(LoggerStageString(stage).GetStr(), stage, args);
  }
  return true;
}

bool LoggerDialogProgress(int percent, void* userData, int stage, ...) {
  auto* progress = static_cast<CPDlgThread*>(userData);
  if (!progress || progress->IsCancelled()) return false;
  utWString_C line;
  va_list args;
  va_start(args, stage);
  const bool known = LoggerStageLine(stage, args, line);
  va_end(args);
  if (!known) return false;
  progress->SetText(2, line.GetStr());
  progress->SetPos(percent);
  return true;
}
