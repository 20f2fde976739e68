/*
 * Gives a progress window one text as both title and first line, and adapts its Run to the
 * callback type the photo manager takes.
 */
#include "PhotoRunner.h"

#include "CPDlgThread.h"
#include "WayfarnStrings.h"

void StartPhotoRunner(CPDlgThread& runner, uint32_t textId) {
  const utWString_C text = LoadLangString(textId);
  runner.SetTitle(text.GetStr());
  runner.SetText(1, text.GetStr());
  runner.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
  runner.SetPosRange(0, 100);
}

// The returned function holds the runner by reference, so the runner must outlive it.
CPhotoManager::Offload_F OnPhotoRunner(CPDlgThread& runner) {
  return [&runner](const std::function<bool()>& part) { return runner.Run(part); };
}
