#include "wayfarn/commands/ReportLoggerProgress.h"

#include <cstdarg>

#include "CPDlgThread.h"
#include "LoggerProgress.h"
#include "LoggerStageText.h"
#include "LoggerTextNumbers.h"

bool ReportLoggerProgress(int percent, void* userData, int stage, ...) {
  auto* progress = static_cast<CPDlgThread*>(userData);
  if (!progress || progress->IsCancelled()) return false;
  if (stage < LoggerStage::kFirmwareUpdate || stage > LoggerStage::kUploadDestinations) return false;
  // Only the arguments the stage comes with are taken from the list; the text may be a
  // translation, so it is filled by FormatLangString, which never reads more than it is given.
  utWString_C line;
  va_list args;
  va_start(args, stage);
  if (stage == LoggerStage::kText) {
    line = FormatLangString(u"%S", {va_arg(args, const char*)});
  } else {
    line = FormatLoggerStage(LoggerStageString(stage).GetStr(), stage, args);
  }
  va_end(args);
  progress->SetText(2, line.GetStr());
  progress->SetPos(percent);
  return true;
}
