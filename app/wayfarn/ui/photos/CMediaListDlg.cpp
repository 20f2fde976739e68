/*
 * Fills the media grid and keeps its selection on the photo manager's current item, which is set
 * even when the page may not show it yet.
 */
#include "wayfarn/ui/photos/CMediaListDlg.h"

#include <QVBoxLayout>

#include "wayfarn/ui/photos/CMediaGridListWnd.h"
#include "CPhotoManager.h"
#include "WaitCursor.h"

CMediaListDlg::CMediaListDlg(QWidget* parent) : CMediaPageWnd(parent), m_grid(new CMediaGridListWnd(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 2, 1, 2);
  layout->addWidget(m_grid);
  m_grid->FillMedia();
  m_grid->UpdateColumnCaptions();
}

void CMediaListDlg::ShowMedia(CMediaFile* item, bool force) {
  WaitCursor wait;
  CPhotoManager::GetInstance().SetCurrentMedia(item);
  if (!DeferShow(force)) m_grid->SelectMedia(item);
}

void CMediaListDlg::Refresh(bool force) {
  if (DeferRefresh(force)) return;
  m_grid->FillMedia();
  // Selecting comes after the fill because it needs the new rows. With no current item, the first
  // one becomes current here.
  ShowMedia(CurrentOrFirstMedia(), false);
}

void CMediaListDlg::ClearList() { m_grid->ClearGrid(true); }
