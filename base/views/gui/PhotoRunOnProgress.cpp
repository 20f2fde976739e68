/*
 * Wraps a dialog runner as the photo manager's run function, which keeps a reference, so the
 * runner must outlive it.
 */
#include "PhotoRunOnProgress.h"

#include "CPDlgThread.h"

CPhotoManager::PhotoRun_F OnPhotoRunner(CPDlgThread& runner) {
  return [&runner](const CPhotoManager::PhotoWork_F& work) {
    const PhotoProgress_F progress = runner.TextProgress();
    const CPhotoManager::HandOver_F handOver = [&runner](std::function<void()> block) {
      runner.HandOver(std::move(block));
    };
    return runner.Run([&] { return work(progress, handOver); });
  };
}
