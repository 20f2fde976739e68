/*
 * Connects the photo manager, the trip manager and the command objects to windows they do not know
 * themselves, by handing them callbacks. It runs once the application object exists; the callbacks
 * hold a reference to it, so it must outlive them.
 */
#include "wayfarn/ui/shell/ProgramHooks.h"

#include <vector>

#include "wayfarn/ui/shell/CMainFrame.h"
#include "CPDlgThread.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/trip/CSelectTrackDlg.h"
#include "wayfarn/ui/shell/CTorvaneApp.h"
#include "wayfarn/commands/PhotoRunner.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/commands/TripPageExport.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"
#include "wayfarn/commands/gpsCmdObj.h"
#include "wayfarn/commands/prjCmdObj.h"

void InstallProgramHooks(CTorvaneApp& app) {
  // The frame is fetched when the hook runs, not when it is installed, so the hook follows
  // whichever frame the application has by then.
  app.SetImportWizard([&app] { app.Frame()->RunCommand(33036); });
  // What the photo runs could not do is told over the main window.
  CPhotoManager::GetInstance().SetMessageHook([&app](const std::u16string& text) {
    XMessageBox(app.Frame(), text.c_str(), kWayfarnAppName, XMB::kOk | XMB::kIconStop, nullptr);
  });
  // Photo files are read, trips opened, saves stored and folders deleted, on a worker behind the
  // progress window.
  CPhotoManager::GetInstance().SetPhotoRun(OnOwnPhotoRunner());
  TripMgr::Instance().SetOpenRun(CPDlgThread::StoreRun(LoadLangString(IDS_OPENING_TRIP).GetStr()));
  TripMgr::Instance().SetDeleteRun(CPDlgThread::StoreRun(LoadLangString(IDS_REMOVING_FILES).GetStr()));
  TripMgr::Instance().SetStoreRun(
      CPDlgThread::StoreRun(LoadLangString(IDS_SAVE_TRIP).GetStr(), LoadLangString(IDS_SAVE_WAITS_FOR_LOCK).GetStr()));
  prjCmdObj_C::Instance().SetPageWriter(&WriteTripPage);
  // A cancelled dialog returns false before the tick list is touched. After OK the list is rebuilt
  // with one entry per grid row, in row order, so stale ticks cannot remain.
  gpsCmdObj_C::Instance().SetTrackChooser([](utList_C<vrkLine_C*>& lines, std::vector<bool>& ticked) {
    CSelectTrackDlg dialog(&lines);
    dialog.SetLabelString(IDS_GPS_SELECT_TRACKS);
    if (dialog.exec() != QDialog::Accepted) return false;
    ticked.clear();
    for (int row = 0; row < dialog.Grid()->RowCount(); ++row) ticked.push_back(dialog.Grid()->RowTicked(row));
    return true;
  });
}
