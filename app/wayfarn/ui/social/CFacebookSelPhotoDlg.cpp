/*
 * Lets the user pick the tracks and photos of an upload. Entering the page refills both lists with
 * every photo ticked, and each change of a tick or of the selection then runs through
 * OnItemChanged, which brings the counter up to date. Leaving the page copies what is ticked into
 * the chosen lists, so those are out of date while the page is being edited. Code that changes
 * ticks itself raises m_filling first, because the list's signals would otherwise call back into
 * the page.
 */
#include "wayfarn/ui/social/CFacebookSelPhotoDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/trip/CSelTrackGridListWnd.h"
#include "ItemObject.h"
#include "LangText.h"
#include "wayfarn/ThumbnailTile.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "vrkProject.h"

namespace {

constexpr int kTileWidth = 120;
constexpr int kTileHeight = 90;
// Must be one of kSizes: it is the fallback looked up in the size box, and a value not found there
// would leave the box with no entry chosen.
constexpr int kDefaultSize = 720;

// Reads back the photo that FillPhotoList stored under the same role.
CPhoto* ItemPhoto(const QListWidgetItem* item) { return ObjectOfItem<CPhoto>(item->data(Qt::UserRole)); }

}  // namespace

CFacebookSelPhotoDlg::CFacebookSelPhotoDlg()
    : m_grid(new CSelTrackGridListWnd(this)),
      m_photos(new QListWidget(this)),
      m_counter(new QLabel(this)),
      m_selectAll(new QPushButton(LangText(IDS_SELECT_ALL), this)),
      m_clear(new QPushButton(LangText(IDS_CLEAR_SELECTION), this)),
      m_size(new QComboBox(this)) {
  setTitle(LangText(IDS_SELECT_PHOTOS));
  setWindowTitle(LangText(IDS_SELECT_PHOTOS));
  m_photos->setViewMode(QListView::IconMode);
  m_photos->setIconSize(QSize(kTileWidth, kTileHeight));
  m_photos->setResizeMode(QListView::Adjust);
  m_photos->setMovement(QListView::Static);
  m_photos->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_photos->setSpacing(4);
  auto* sizeLabel = new QLabel(LangText(IDS_MAX_PHOTO_EDGE), this);
  auto* unitLabel = new QLabel(LangText(IDS_PIXELS), this);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(LangText(IDS_FB_SELECT_TRACKS), this), 0, 0, 1, 6);
  layout->addWidget(m_grid, 1, 0, 1, 6);
  layout->addWidget(new QLabel(LangText(IDS_FB_SELECT_PHOTOS), this), 2, 0, 1, 6);
  layout->addWidget(m_photos, 3, 0, 1, 6);
  layout->addWidget(m_selectAll, 4, 0);
  layout->addWidget(m_clear, 4, 1);
  layout->addWidget(m_counter, 4, 5, Qt::AlignRight);
  layout->addWidget(sizeLabel, 5, 0);
  layout->addWidget(m_size, 5, 1);
  layout->addWidget(unitLabel, 5, 2);
  layout->setColumnStretch(4, 1);
  layout->setRowStretch(1, 2);
  layout->setRowStretch(3, 3);

  const int stored = CRegistrySetting::g_GetMaxFBPhotoSize();
  // Each size is stored as the entry's data too, so it can be looked up as a number. A stored 800
  // selects index 3; a stored 700 is not in the list, findData gives -1, and 720 at index 2 is
  // taken.
  for (int size : kSizes) m_size->addItem(QString::number(size), size);
  const int index = m_size->findData(stored);
  m_size->setCurrentIndex(index >= 0 ? index : m_size->findData(kDefaultSize));
  // Connected after the first choice is made, so that falling back to 720 does not overwrite the
  // stored setting.
  connect(m_size, &QComboBox::currentIndexChanged, this,
          [this] { CRegistrySetting::g_SetMaxFBPhotoSize(m_size->currentData().toInt()); });
  sizeLabel->hide();
  m_size->hide();
  unitLabel->hide();

  connect(m_photos, &QListWidget::itemChanged, this, [this] { OnItemChanged(); });
  connect(m_photos, &QListWidget::itemSelectionChanged, this, [this] { OnItemChanged(); });
  connect(m_selectAll, &QPushButton::clicked, this, [this] { SetAllTicked(true); });
  connect(m_clear, &QPushButton::clicked, this, [this] {
    // The selection has to go first: SetAllTicked ends in OnItemChanged, which ticks every
    // selected photo, so photos still selected would come back ticked.
    m_photos->clearSelection();
    SetAllTicked(false);
  });

  // The tracks are gathered once, here. RefreshLists refills the grid but does not ask the project
  // for its lines again.
  if (vrkProject_C* project = TripMgr::Instance().GetActiveProject()) project->GetLines(m_tracks, nullptr, true);
  m_grid->SetTrackList(&m_tracks);
  m_grid->FillTracks();
}

void CFacebookSelPhotoDlg::RefreshLists() {
  m_grid->FillTracks();
  FillPhotoList();
  UpdateSelectedCount();
}

// Leaves the counter alone, because m_filling holds OnItemChanged back while the list is rebuilt;
// a caller has to run UpdateSelectedCount afterwards, as RefreshLists does.
void CFacebookSelPhotoDlg::FillPhotoList() {
  WaitCursor wait;
  m_filling = true;
  m_photos->clear();
  for (const auto& photo : CPhotoManager::GetInstance().Photos()) {
    // Photos bound to nothing are left out, and so out of the counter's total as well: of 10
    // photos with 4 bound, the list and the total show 4.
    if (photo->GetBoundObject() == nullptr) continue;
    const QImage tile = DrawThumbnailTile(photo->GetThumbnail(100), kTileWidth, kTileHeight);
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(tile)), QString::fromStdU16String(photo->GetFileName()));
    item->setData(Qt::UserRole, ItemObject(photo.get()));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    m_photos->addItem(item);
  }
  m_filling = false;
}

void CFacebookSelPhotoDlg::UpdateSelectedCount() {
  int ticked = 0;
  for (int i = 0; i < m_photos->count(); ++i) ticked += m_photos->item(i)->checkState() == Qt::Checked ? 1 : 0;
  m_counter->setText(LangText(IDS_PHOTOS_SELECTED, {ticked, m_photos->count()}));
}

// Ticks whatever is selected, so a photo cannot be unticked while it stays selected; taking it out
// of the selection leaves its tick. With 2 of 5 photos ticked, selecting a third one brings the
// counter to 3 of 5. The flag stops the itemChanged signals of these ticks from entering here
// again.
void CFacebookSelPhotoDlg::OnItemChanged() {
  if (m_filling) return;
  m_filling = true;
  for (QListWidgetItem* item : m_photos->selectedItems()) item->setCheckState(Qt::Checked);
  m_filling = false;
  UpdateSelectedCount();
}

// Holding the signals back gives one counter update at the end instead of one for each photo.
void CFacebookSelPhotoDlg::SetAllTicked(bool ticked) {
  m_filling = true;
  for (int i = 0; i < m_photos->count(); ++i) m_photos->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  m_filling = false;
  OnItemChanged();
}

// The two sources can differ: with 700 stored, the answer is 700 without photos and the box's
// fallback of 720 with them.
int CFacebookSelPhotoDlg::GetMaxPhotoEdge() const {
  if (CPhotoManager::GetInstance().GetPhotoCount() == 0) return CRegistrySetting::g_GetMaxFBPhotoSize();
  return m_size->currentData().toInt();
}

void CFacebookSelPhotoDlg::OnSetActive() {
  Wizard()->SetWizardButtons(CTripWizard::kNext | CTripWizard::kDisabledFinish);
  RefreshLists();
}

// The page can be left more than once, so the photo list is emptied before it is collected again.
// Its pointers belong to the photo manager and hold only as long as it keeps those photos.
void CFacebookSelPhotoDlg::OnKillActive() {
  m_grid->TickedTracks(m_chosenTracks);
  m_chosenPhotos.clear();
  for (int i = 0; i < m_photos->count(); ++i) {
    if (m_photos->item(i)->checkState() == Qt::Checked) m_chosenPhotos.push_back(ItemPhoto(m_photos->item(i)));
  }
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
}
