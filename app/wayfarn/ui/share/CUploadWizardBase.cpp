/*
 * Holds the upload list that the pages share and runs it on a worker thread. RunUploads copies the
 * list into jobs, connects the run's hooks to the progress dialog, and blocks until the run is
 * over, so the caller's callbacks and locals may be captured by reference.
 */
#include "wayfarn/ui/share/CUploadWizardBase.h"

#include <QDir>
#include <vector>

#include "CPDlgThread.h"
#include "CPhoto.h"
#include "LangText.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"

CUploadWizardBase::CUploadWizardBase(const QString& title, QWidget* parent) : CTripWizard(title, parent) {
  resize(720, 520);
}

CUploadWizardBase* CUploadWizardBase::Of(const CTripWizardPage* page) {
  return dynamic_cast<CUploadWizardBase*>(page->Wizard());
}

void CUploadWizardBase::ApplyChoices(const UploadPrivacy_S& privacy, int largestEdge) {
  for (CUploadPhotoItem& item : m_items) {
    item.info.isPublic = privacy.isPublic;
    item.info.friends = privacy.friends;
    item.info.family = privacy.family;
  }
  m_largestEdge = largestEdge;
}

PhotoUploadResult_S CUploadWizardBase::RunUploads(uint32_t titleId, const Upload& upload,
                                                  const Finished& finished) {
  WaitCursor wait;
  // The jobs are copies for the worker, while the pointers beside them lead back to the live items
  // for the GUI thread; both have the same index.
  std::vector<PhotoUploadJob_S> jobs;
  std::vector<CUploadPhotoItem*> items;
  for (CUploadPhotoItem& item : m_items) {
    jobs.push_back({item.photo->GetWorkingPath(), item.photo->GetFileName(), item.info});
    items.push_back(&item);
  }
  const utWString_C title = LoadLangString(titleId);
  CPDlgThread progress;
  progress.SetTitle(title.GetStr());
  progress.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
  progress.SetText(1, title.GetStr());
  progress.SetPosRange(0, static_cast<int>(jobs.size()));
  PhotoUploadHooks_S hooks;
  hooks.cancelled = [&] { return progress.IsCancelled(); };
  // For the third of twelve photos the first line reads the title followed by " (3/12)", and the
  // second names the work file.
  hooks.progress = [&](int n, int count, const std::u16string& workFile) {
    const QString line = LangQString(title) + QStringLiteral(" (%1/%2)").arg(n).arg(count);
    progress.SetText(1, line.toStdU16String().c_str());
    progress.SetText(2, workFile.c_str());
    progress.SetPos(n);
  };
  hooks.upload = upload;
  hooks.done = [&](size_t index, int result) {
    // Item, index and result are captured by value because the callback runs after this hook has
    // returned; only finished, which outlives the run, is held by reference.
    progress.AfterWork([&finished, item = items[index], index, result] { finished(*item, index, result); });
  };
  const std::u16string tempRoot = QDir::tempPath().toStdU16String();
  const PhotoUploadResult_S result =
      progress.Run([&] { return RunPhotoUploads(jobs, m_largestEdge, hooks, tempRoot); });
  progress.Close();
  return result;
}
