/*
 * Lets the user choose photos for an export by ticking thumbnails. The ticks are the choice;
 * selecting items only adds ticks. The list's change signals and both buttons end in
 * OnItemsChanged, which brings ticks and selection in line and refreshes the counter, while
 * m_updating keeps the page's own changes from triggering it again. Leaving the page copies the
 * ticked photos into m_chosen.
 */
#include "CExportWizardSelPhotoDlg.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "CRegistrySetting.h"
#include "LangText.h"
#include "ThumbnailTile.h"
#include "WaitCursor.h"
#include "WayfarnStrings.h"

namespace {

void Bold(QLabel* label) {
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
}

}  // namespace

CExportWizardSelPhotoDlg::CExportWizardSelPhotoDlg()
    : m_list(new QListWidget(this)),
      m_selectAll(new QPushButton(LangText(IDS_SELECT_ALL), this)),
      m_clear(new QPushButton(LangText(IDS_CLEAR_SELECTION), this)),
      m_counter(new QLabel(this)),
      m_edge(new QLineEdit(this)) {
  setTitle(LangText(IDS_SELECT_PHOTOS));
  auto* prompt = new QLabel(LangText(IDS_SELECT_PHOTOS_TO_EXPORT), this);
  Bold(prompt);
  Bold(m_counter);
  m_list->setViewMode(QListView::IconMode);
  m_list->setIconSize(QSize(kTileWidth, kTileHeight));
  m_list->setResizeMode(QListView::Adjust);
  m_list->setMovement(QListView::Static);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setSpacing(4);
  // The validator still lets the field be empty, which GetMaxPhotoEdge handles separately.
  m_edge->setValidator(new QIntValidator(0, 99999, m_edge));
  m_edge->setMaximumWidth(80);
  auto* layout = new QGridLayout(this);
  layout->addWidget(prompt, 0, 0, 1, 6);
  layout->addWidget(m_list, 1, 0, 1, 6);
  layout->addWidget(m_selectAll, 2, 0);
  layout->addWidget(m_clear, 2, 1);
  layout->addWidget(m_counter, 2, 5, Qt::AlignRight);
  layout->addWidget(new QLabel(LangText(IDS_MAX_PHOTO_EDGE), this), 3, 0, 1, 2);
  layout->addWidget(m_edge, 3, 2);
  layout->addWidget(new QLabel(LangText(IDS_PIXELS), this), 3, 3);
  layout->setColumnStretch(4, 1);
  layout->setRowStretch(1, 1);
  m_edge->setText(QString::number(CRegistrySetting::g_GetMaxKMZPhotoSize()));
  connect(m_list, &QListWidget::itemChanged, this, [this] { OnItemsChanged(); });
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnItemsChanged(); });
  connect(m_selectAll, &QPushButton::clicked, this, [this] { SetAllTicked(true); });
  // A selected item is always ticked: clearing the ticks clears the selection too.
  connect(m_clear, &QPushButton::clicked, this, [this] {
    // Has to come first: SetAllTicked ends in OnItemsChanged, which would tick the items that are
    // still selected again.
    m_list->clearSelection();
    SetAllTicked(false);
  });
  FillPhotos();
}

void CExportWizardSelPhotoDlg::FillPhotos() {
  WaitCursor wait;
  // Silences OnItemsChanged while the list is rebuilt; the counter is brought up to date once at
  // the end.
  m_updating = true;
  m_list->clear();
  for (const auto& photo : CPhotoManager::GetInstance().Photos()) {
    const QImage tile = DrawThumbnailTile(photo->GetThumbnail(100), kTileWidth, kTileHeight);
    auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(tile)), QString::fromStdU16String(photo->GetFileName()));
    // The item carries a plain pointer and does not own the photo, so it is usable only as long as
    // the photo lives. CollectChosen casts it back from the same role.
    item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(photo.get())));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    m_list->addItem(item);
  }
  m_updating = false;
  UpdateCounter();
}

// Ticks every selected item, so unticking an item that is selected is undone at once. Setting a
// tick emits itemChanged and would re-enter this method, hence the flag.
void CExportWizardSelPhotoDlg::OnItemsChanged() {
  if (m_updating) return;
  m_updating = true;
  for (QListWidgetItem* item : m_list->selectedItems()) item->setCheckState(Qt::Checked);
  m_updating = false;
  UpdateCounter();
}

// With the flag set, 500 items cause one counter update instead of 500. The closing OnItemsChanged
// ticks selected items again, so unticking everything needs an empty selection.
void CExportWizardSelPhotoDlg::SetAllTicked(bool ticked) {
  m_updating = true;
  for (int i = 0; i < m_list->count(); ++i) m_list->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  m_updating = false;
  OnItemsChanged();
}

// Counts afresh from the check states instead of keeping a running number. With 3 of 8 items
// ticked the text gets 3 and 8.
void CExportWizardSelPhotoDlg::UpdateCounter() {
  int ticked = 0;
  for (int i = 0; i < m_list->count(); ++i) ticked += m_list->item(i)->checkState() == Qt::Checked ? 1 : 0;
  m_counter->setText(LangText(IDS_PHOTOS_SELECTED, {ticked, m_list->count()}));
}

// Rebuilds m_chosen in list order. It holds the ticks as of this call and does not follow later
// changes.
void CExportWizardSelPhotoDlg::CollectChosen() {
  m_chosen.clear();
  for (int i = 0; i < m_list->count(); ++i) {
    if (m_list->item(i)->checkState() == Qt::Checked)
      m_chosen.push_back(static_cast<CPhoto*>(m_list->item(i)->data(Qt::UserRole).value<void*>()));
  }
}

// Falls back to the stored setting when there are no photos or the field is blank. A typed 0 is
// not blank and is returned as 0.
int CExportWizardSelPhotoDlg::GetMaxPhotoEdge() const {
  if (CPhotoManager::GetInstance().GetPhotoCount() == 0 || m_edge->text().trimmed().isEmpty())
    return CRegistrySetting::g_GetMaxKMZPhotoSize();
  return m_edge->text().trimmed().toInt();
}

void CExportWizardSelPhotoDlg::OnSetActive() {
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
}

void CExportWizardSelPhotoDlg::OnKillActive() {
  // Runs whichever way the user leaves, so going back also takes over the current ticks.
  CollectChosen();
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
}
