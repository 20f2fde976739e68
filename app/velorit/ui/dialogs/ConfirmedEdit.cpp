#include "velorit/ui/dialogs/ConfirmedEdit.h"

#include <QApplication>
#include <QTimer>

#include "CPDlgThread.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/VeloritHubCodes.h"
#include "XMessageBox.h"
#include "utLangString.h"
#include "velorit/VeloritStrings.h"

namespace {

// A dialog holds objects of the track files while it is open; a retry waits this long.
constexpr int kReopenRetryMs = 200;

bool Tell(QWidget* owner, int32_t result, bool reopenLost);

// Opens the track files again that a save found rolled back, once no dialog is open and no progress
// run is under way (its work may be at the project's files before its window shows), and has the
// views show them anew.
void ReopenLostTrackFilesWhenIdle(int delayMs) {
  static bool scheduled = false;
  if (scheduled) return;
  scheduled = true;
  QTimer::singleShot(delayMs, QCoreApplication::instance(), [] {
    scheduled = false;
    if (QApplication::activeModalWidget() || CPDlgThread::Running()) {
      ReopenLostTrackFilesWhenIdle(kReopenRetryMs);
      return;
    }
    if (!CSportTrack::HasLostTrackFiles()) return;
    const int32_t result = CSportDB::Instance().ReopenLostTrackFiles();
    // Anything of those activities may have changed.
    const SportDataChange_S change;
    GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, change);
    // A file still refused is opened again after the next edit, not in a row of boxes.
    Tell(QApplication::activeWindow(), result, false);
  });
}

bool Tell(QWidget* owner, int32_t result, bool reopenLost) {
  if (result == 0) return true;
  const SportSaveFailure_S& failure = CSportDB::Instance().GetSaveFailure();
  const bool reopen = reopenLost && CSportTrack::HasLostTrackFiles();
  const uint32_t format = reopen ? IDS_EDIT_LOST_REOPENED : failure.changesLost ? IDS_EDIT_CHANGES_LOST : IDS_EDIT_KEPT;
  const utWString_C text =
      FormatLangString(LoadLangString(format).GetStr(),
                       {failure.Failed() ? failure.file : LoadLangString(IDS_THE_SPORT_DATABASE),
                        failure.Failed() ? failure.reason : LoadLangString(IDS_SAVE_FAILED_REASON)});
  XMessageBox(owner, text.GetStr(), u"Velorit", XMB::kOk | XMB::kIconStop);
  if (reopen) ReopenLostTrackFilesWhenIdle(0);
  return false;
}

}  // namespace

bool StoreConfirmedEdit(QWidget* owner) { return TellSaveResult(owner, CSportDB::Instance().SaveAll()); }

bool TellSaveResult(QWidget* owner, int32_t result) { return Tell(owner, result, true); }
