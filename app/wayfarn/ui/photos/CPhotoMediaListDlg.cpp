/*
 * Routes photos and media items through ShowItem, which sets the manager's current record, then
 * the grid row and the pane's page. The inherited Refresh ends in the virtual ShowPhoto, so a
 * refill takes this path too.
 */
#include "wayfarn/ui/photos/CPhotoMediaListDlg.h"

#include <QTabWidget>

#include "CMediaFile.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/photos/CPhotoMediaPropPane.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"

CPhotoMediaListDlg::CPhotoMediaListDlg(QWidget* parent) : CPhotoMediaListDlg(new CPhotoMediaGridListWnd, parent) {}

// The grid is fully constructed before the base constructor fills it, so its overrides already
// apply.
CPhotoMediaListDlg::CPhotoMediaListDlg(CPhotoMediaGridListWnd* grid, QWidget* parent)
    : CPhotoListDlg(grid, parent), m_mediaGrid(grid) {}

void CPhotoMediaListDlg::ShowPhoto(CPhoto* photo, bool force) { ShowItem({photo, true}, force); }

void CPhotoMediaListDlg::ShowItem(const CPhotoMediaObj& item, bool force) {
  WaitCursor wait;
  CPhotoManager& manager = CPhotoManager::GetInstance();
  if (item.isPhoto) {
    manager.SetCurrentPhoto(static_cast<CPhoto*>(item.object));
  } else {
    manager.SetCurrentMedia(static_cast<CMediaFile*>(item.object));
  }
  // A deferred show leaves both the row and the pane's page as they are.
  if (DeferShow(force)) return;
  m_mediaGrid->SelectItem(item);
  if (m_pane != nullptr) m_pane->PropertyContainer()->setCurrentIndex(item.isPhoto ? 0 : 1);
}

void CPhotoMediaListDlg::OnHubMessage(int32_t code, utHubParam_C param) {
  switch (code) {
    case kHubMediaChanged:
      Refresh(false);
      return;
    case kHubMediaPicked:
      ShowItem({MediaPickedMsg::Read(param), false}, false);
      return;
    default:
      CPhotoPageWnd::OnHubMessage(code, param);
      return;
  }
}
