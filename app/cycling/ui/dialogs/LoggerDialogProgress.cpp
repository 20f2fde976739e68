#include "LoggerDialogProgress.h"

#include <cstdarg>

#include "CPDlgThread.h"
#include "LoggerProgress.h"
#include "LoggerStageText.h"
#include "utWString.h"

bool LoggerDialogProgress(int percent, void* userData, int stage, ...) {
  auto* progress = static_cast<CPDlgThread*>(userData);
  if (!progress || progress->IsCancelled()) return false;
  if (stage < LoggerStage::kFirmwareUpdate || stage > LoggerStage::kUploadDestinations) return false;
  // The stage texts are filled by FormatLoggerText, which reads no more arguments than the stage
  // comes with, whatever conversions a text holds.
  utWString_C line;
  va_list args;
  va_start(args, stage);
  if (stage == LoggerStage::kText) {
    line = FormatLoggerText(u"%s", {va_arg(args, const char16_t*)});
  } else {
    line = FormatLoggerStage(LoggerStageText(stage), stage, args);
  }
  va_end(args);
  progress->SetText(2, line.GetStr());
  progress->SetPos(percent);
  return true;
}
