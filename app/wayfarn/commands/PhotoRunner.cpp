/*
 * Prepares a progress runner and wraps photo work to run on one.
 */
#include "wayfarn/commands/PhotoRunner.h"

#include "CPDlgThread.h"
#include "wayfarn/WayfarnStrings.h"

void StartPhotoRunner(CPDlgThread& runner, uint32_t textId) {
  const utWString_C text = LoadLangString(textId);
  runner.SetTitle(text.GetStr());
  runner.SetText(1, text.GetStr());
  runner.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
  runner.SetPosRange(0, 100);
}

CPhotoManager::PhotoRun_F OnOwnPhotoRunner() {
  return [](const CPhotoManager::PhotoWork_F& work) {
    // Local to the lambda, so each call has a fresh runner, destroyed when the call returns.
    CPDlgThread runner;
    StartPhotoRunner(runner, IDS_PHOTO_ADDING);
    return OnPhotoRunner(runner)(work);
  };
}
