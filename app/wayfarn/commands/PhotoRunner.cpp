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

CPhotoManager::Offload_F OnPhotoRunner(CPDlgThread& runner) {
  return [&runner](const std::function<bool()>& part) { return runner.Run(part); };
}

CPhotoManager::ReadRun_F ReadOnPhotoRunner() {
  return [](const CPhotoManager::Read_F& read) {
    CPDlgThread runner;
    StartPhotoRunner(runner, IDS_PHOTO_ADDING);
    runner.Run([&runner, &read] {
      read(runner.TextProgress(),
           [&runner](std::function<void()> block) { runner.HandOver(std::move(block)); });
    });
    return !runner.IsCancelled();
  };
}
