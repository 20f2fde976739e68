/*
 * Joins the player, the property grid and the two buttons into one page. ShowMedia makes an item
 * current and, if the page may show, hands it to the player and the grid; the player later sends
 * the size and duration back through SetMediaInfo. The remove button acts on the selection of
 * another page's grid, which must be handed over with SetMediaGrid before the button can do
 * anything.
 */
#include "wayfarn/ui/photos/CMediaPropDlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "CMediaFile.h"
#include "wayfarn/ui/photos/CMediaGridListWnd.h"
#include "wayfarn/ui/photos/CMediaPlayerHtmlCtrl.h"
#include "wayfarn/ui/photos/CMediaPropGridWnd.h"
#include "CPhotoManager.h"
#include "LangText.h"
#include "wayfarn/ui/photos/PhotoIcon.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"

namespace {

QToolButton* IconButton(const QIcon& icon, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setIcon(icon);
  button->setIconSize(QSize(20, 20));
  return button;
}

}  // namespace

CMediaPropDlg::CMediaPropDlg(QWidget* parent)
    : CMediaPageWnd(parent), m_player(new CMediaPlayerHtmlCtrl(this, this)), m_grid(new CMediaPropGridWnd(this)),
      m_fullScreen(IconButton(QIcon::fromTheme(QStringLiteral("view-fullscreen"),
                                               style()->standardIcon(QStyle::SP_TitleBarMaxButton)),
                              this)),
      m_remove(IconButton(PhotoIcon("edit-delete"), this)) {
  // Makes the grid just high enough for its rows, leaving the rest to the player: four rows of 24
  // pixels and a frame of 1 give 4 * 24 + 2 * 1 = 98.
  m_grid->setFixedHeight(m_grid->verticalHeader()->length() + 2 * m_grid->frameWidth());
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_fullScreen);
  buttons->addStretch(1);
  buttons->addWidget(m_remove);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(3, 3, 3, 3);
  layout->addWidget(m_player, 1);
  layout->addLayout(buttons);
  layout->addWidget(m_grid);
  connect(m_fullScreen, &QToolButton::clicked, m_player, &CMediaPlayerHtmlCtrl::SetFullScreen);
  connect(m_remove, &QToolButton::clicked, this, &CMediaPropDlg::RemoveSelectedMedia);
  // Only the grid is filled here. Going through the page's ShowMedia could load the player and so
  // set up the media back end with the page.
  m_grid->ShowMedia(CPhotoManager::GetInstance().GetCurrentMedia());
  UpdateLocalizedTexts();
  UpdateButtons();
}

void CMediaPropDlg::ShowMedia(CMediaFile* item, bool force) {
  WaitCursor wait;
  // Comes before the deferral test, so the current item is right even if the page draws it later.
  CPhotoManager::GetInstance().SetCurrentMedia(item);
  if (DeferShow(force)) return;
  if (item != nullptr) {
    m_player->ShowMedia(item);
    m_grid->ShowMedia(item);
  } else {
    ClearView();
  }
  UpdateButtons();
}

void CMediaPropDlg::Refresh(bool force) {
  if (DeferRefresh(force)) return;
  ShowMedia(CurrentOrFirstMedia(), false);
}

void CMediaPropDlg::ClearView() {
  // Both the player and the grid forget their remembered paths, so the same item can be shown
  // again afterwards.
  m_player->ShowEmptyPage();
  m_grid->ResetRows(true);
}

void CMediaPropDlg::UpdateLocalizedTexts() {
  m_grid->UpdateRowCaptions();
  m_fullScreen->setToolTip(LangText(IDS_FULL_SCREEN));
  m_remove->setToolTip(LangText(IDS_REMOVE_SELECTED));
}

void CMediaPropDlg::UpdateButtons() {
  // Every item plays in the same video view, mp4 files too, and that view can go full screen.
  m_fullScreen->setEnabled(CPhotoManager::GetInstance().GetCurrentMedia() != nullptr);
  if (m_mediaGrid != nullptr) m_remove->setEnabled(!m_mediaGrid->GetSelectedMedia().empty());
}

// The grid must not be null and must already have its model, because setModel gives a view a new
// selection model and this connection would stay with the old one.
void CMediaPropDlg::SetMediaGrid(CMediaGridListWnd* grid) {
  m_mediaGrid = grid;
  // The grid's model is reset by every fill, its selection model stays.
  connect(grid->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CMediaPropDlg::UpdateButtons);
  UpdateButtons();
}

void CMediaPropDlg::SetMediaInfo(const QString& size, const QString& duration) { m_grid->SetMediaInfo(size, duration); }

void CMediaPropDlg::RemoveSelectedMedia() {
  if (m_mediaGrid == nullptr) return;
  // A copy of the selection, so the loop below does not depend on the grid's rows while items are
  // removed.
  const std::vector<CMediaFile*> items = m_mediaGrid->GetSelectedMedia();
  if (items.empty()) return;
  std::vector<utWString_C> names;
  for (const CMediaFile* item : items) names.emplace_back(item->GetFileName().c_str());
  if (!AskDeleteNamed(names)) return;
  for (CMediaFile* item : items) CPhotoManager::GetInstance().RemoveMedia(item);
  // Moves this page on to the current or first remaining item before the messages tell the rest of
  // the program. Declining the question above skips all of this, so the document is not marked as
  // modified.
  Refresh(false);
  ObjectChangedMsg::Send(HubId(), {kTripObjectEdited, nullptr, 0});
  MediaChangedMsg::Send(HubId(), kMediaSelectPlaceMark);
  TripMgr::Instance().SetDocumentModified(true);
}
