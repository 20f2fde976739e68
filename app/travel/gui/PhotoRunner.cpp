#include "PhotoRunner.h"

#include "CPDlgThread.h"

void StartPhotoRunner(CPDlgThread& runner, const char16_t* text) {
  runner.SetTitle(text);
  runner.SetText(1, text);
  runner.SetCancelText(u"Cancel");
  runner.SetPosRange(0, 100);
}

bool PhotoRunnerProgress(int32_t percent, const char16_t* text, void* runner) {
  auto* progress = static_cast<CPDlgThread*>(runner);
  if (progress->IsCancelled()) return false;
  progress->SetText(2, text);
  progress->SetPos(percent);
  return true;
}
