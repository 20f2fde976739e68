/*
 * Keeps the grid in step with the photo manager: the constructor and each refresh that is not
 * deferred fill it, and showing a photo then selects its row.
 */
#include "wayfarn/ui/photos/CPhotoListDlg.h"

#include <QVBoxLayout>

#include "wayfarn/ui/photos/CPhotoGridListWnd.h"
#include "CPhotoManager.h"
#include "WaitCursor.h"

CPhotoListDlg::CPhotoListDlg(QWidget* parent) : CPhotoListDlg(new CPhotoGridListWnd, parent) {}

CPhotoListDlg::CPhotoListDlg(CPhotoGridListWnd* grid, QWidget* parent) : CPhotoPageWnd(parent), m_grid(grid) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 2, 1, 2);
  layout->addWidget(m_grid);
  m_grid->FillPhotos();
  UpdateColumnCaptions();
}

void CPhotoListDlg::ShowPhoto(CPhoto* photo, bool force) {
  WaitCursor wait;
  // The manager's current photo is set before the deferral test, because CatchUp later shows
  // whatever the manager holds as current.
  CPhotoManager::GetInstance().SetCurrentPhoto(photo);
  if (!DeferShow(force)) m_grid->SelectPhoto(photo);
}

void CPhotoListDlg::Refresh(bool force) {
  if (DeferRefresh(force)) return;
  m_grid->FillPhotos();
  ShowPhoto(CurrentOrFirstPhoto(), false);
}

void CPhotoListDlg::ClearList() { m_grid->ClearGrid(true); }

void CPhotoListDlg::UpdateColumnCaptions() { m_grid->UpdateColumnCaptions(); }
