#include "velorit/ui/dialogs/ConfirmedEdit.h"

#include <QApplication>
#include <QTimer>

#include "CPDlgThread.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/VeloritHubCodes.h"
#include "XMessageBox.h"
#include "utLangString.h"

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
  const char16_t* format =
      reopen
          ? u"The change could not be saved to %s: %s. The change is lost: the activities of that file show "
            u"again what it held at its last save, and can be edited again."
      : failure.changesLost
          ? u"The change could not be saved to %s: %s. The changes to that file since it was last saved "
            u"cannot be "
            u"stored in this run; the file keeps what it held then."
          : u"The change could not be saved to %s: %s. Velorit keeps it and tries again with the next save.";
  const utWString_C text =
      FormatLangString(format, {failure.Failed() ? failure.file : utWString_C(u"the sport database"),
                                failure.Failed() ? failure.reason : utWString_C(u"the save failed")});
  XMessageBox(owner, text.GetStr(), u"Velorit", XMB::kOk | XMB::kIconStop);
  if (reopen) ReopenLostTrackFilesWhenIdle(0);
  return false;
}

}  // namespace

bool StoreConfirmedEdit(QWidget* owner) { return TellSaveResult(owner, CSportDB::Instance().SaveAll()); }

bool TellSaveResult(QWidget* owner, int32_t result) { return Tell(owner, result, true); }
