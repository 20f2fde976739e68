/*
 * Shows the current photo beside its property grid and removes the photos selected in another
 * window's grid. Data passes through the photo manager: ShowPhoto stores the photo there, then
 * redraws the viewer and fills the grid once the page may change what it shows. Refresh only picks
 * the photo and leaves the rest to ShowPhoto. Removal does nothing until SetPhotoGrid has supplied
 * the grid whose selection it reads.
 */
#include "wayfarn/ui/photos/CPhotoPropDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>
#include <QVBoxLayout>

#include "wayfarn/ui/photos/CImgViewer.h"
#include "wayfarn/ui/photos/CPhotoGridListWnd.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/photos/CPhotoPropGridWnd.h"
#include "LangText.h"
#include "wayfarn/ui/photos/PhotoIcon.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"

namespace {

constexpr int kGridWidth = 260;

}  // namespace

CPhotoPropDlg::CPhotoPropDlg(QWidget* parent)
    : CPhotoPageWnd(parent), m_viewer(new CImgViewer(this)), m_grid(new CPhotoPropGridWnd(this)),
      m_remove(new QToolButton(this)) {
  m_viewer->SetBackColor(Qt::black);
  m_remove->setIcon(PhotoIcon("edit-delete"));
  m_remove->setIconSize(QSize(20, 20));
  // The grid's constructor has already made the rows, so the header length is the height of them
  // all; the frame is added for top and bottom.
  m_grid->setFixedSize(kGridWidth, m_grid->verticalHeader()->length() + 2 * m_grid->frameWidth());
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->addWidget(m_viewer, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(m_remove, 0, Qt::AlignRight);
  right->addWidget(m_grid);
  right->addStretch(1);
  layout->addLayout(right);
  connect(m_remove, &QToolButton::clicked, this, &CPhotoPropDlg::RemoveSelectedPhotos);
  m_grid->ShowPhoto(CPhotoManager::GetInstance().GetCurrentPhoto());
  UpdateLocalizedTexts();
  UpdateRemoveButton();
}

void CPhotoPropDlg::ShowPhoto(CPhoto* photo, bool force) {
  WaitCursor wait;
  // Set before the gate check, so a hidden page still changes the current photo and only the
  // drawing waits.
  CPhotoManager::GetInstance().SetCurrentPhoto(photo);
  if (DeferShow(force)) return;
  m_viewer->Redraw();
  m_grid->ShowPhoto(photo);
  UpdateRemoveButton();
}

void CPhotoPropDlg::Refresh(bool force) {
  if (DeferRefresh(force)) return;
  // Not forced, so a forced refresh of a hidden page updates the current photo but leaves the show
  // pending.
  ShowPhoto(CurrentOrFirstPhoto(), false);
  UpdateRemoveButton();
}

void CPhotoPropDlg::ClearView() { m_viewer->Redraw(); }

void CPhotoPropDlg::UpdateLocalizedTexts() {
  m_grid->UpdateRowCaptions();
  m_remove->setToolTip(LangText(IDS_REMOVE_SELECTED));
}

void CPhotoPropDlg::UpdateRemoveButton() {
  if (m_photoGrid != nullptr) m_remove->setEnabled(!m_photoGrid->GetSelectedPhotos().empty());
}

void CPhotoPropDlg::RemoveSelectedPhotos() {
  if (m_photoGrid == nullptr) return;
  const std::vector<CPhoto*> photos = m_photoGrid->GetSelectedPhotos();
  if (photos.empty()) return;
  std::vector<utWString_C> names;
  for (const CPhoto* photo : photos) names.emplace_back(photo->GetFileName().c_str());
  if (!AskDeleteNamed(names)) return;
  for (CPhoto* photo : photos) CPhotoManager::GetInstance().RemovePhoto(photo);
  // The hub does not give the page its own messages, so it refreshes itself before telling the
  // others.
  Refresh(false);
  ObjectChangedMsg::Send(HubId(), {kTripObjectEdited, nullptr, 0});
  PhotosChangedMsg::Send(HubId(), kPhotosRemoved);
  TripMgr::Instance().SetDocumentModified(true);
}
