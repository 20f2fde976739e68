/*
 * Lets the user tick photos and set the longest picture edge. The constructor fills the list from
 * the photo manager, and tick changes drive the counter. The ticks reach the wizard only through
 * m_chosen, a copy taken when the page is left, whereas GetMaxPhotoEdge reads the field directly
 * whenever it is called.
 */
#include "wayfarn/ui/trip/CExportWizardSelPhotoDlg.h"

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/trip/CPhotoTickList.h"
#include "wayfarn/CRegistrySetting.h"
#include "LangText.h"
#include "wayfarn/ThumbnailTile.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

void Bold(QLabel* label) {
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
}

}  // namespace

CExportWizardSelPhotoDlg::CExportWizardSelPhotoDlg()
    : m_list(new CPhotoTickList(this)),
      m_selectAll(new QPushButton(LangText(IDS_SELECT_ALL), this)),
      m_clear(new QPushButton(LangText(IDS_CLEAR_SELECTION), this)),
      m_counter(new QLabel(this)),
      m_edge(new QLineEdit(this)) {
  setTitle(LangText(IDS_SELECT_PHOTOS));
  auto* prompt = new QLabel(LangText(IDS_SELECT_PHOTOS_TO_EXPORT), this);
  Bold(prompt);
  Bold(m_counter);
  // Limits typed input only; setText, used below for the stored setting, is not checked by a
  // validator.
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
  // Connected before FillPhotos, so that tick changes during the first filling already reach the
  // counter.
  connect(m_list, &CPhotoTickList::ticksChanged, this, &CExportWizardSelPhotoDlg::UpdateCounter);
  connect(m_selectAll, &QPushButton::clicked, this, [this] { m_list->SetAllTicked(true); });
  connect(m_clear, &QPushButton::clicked, m_list, &CPhotoTickList::ClearTicks);
  FillPhotos();
}

void CExportWizardSelPhotoDlg::FillPhotos() {
  WaitCursor wait;
  // The two vectors run in parallel: tiles[i] is the picture of photos[i]. The photo pointers are
  // borrowed from the photo manager, which must keep the photos while the list uses them.
  std::vector<CPhoto*> photos;
  std::vector<QImage> tiles;
  for (const auto& photo : CPhotoManager::GetInstance().Photos()) {
    photos.push_back(photo.get());
    tiles.push_back(DrawThumbnailTile(photo->GetThumbnail(100), kTileWidth, kTileHeight));
  }
  m_list->Fill(photos, tiles);
}

QListWidget* CExportWizardSelPhotoDlg::List() const { return m_list; }

void CExportWizardSelPhotoDlg::UpdateCounter() { m_counter->setText(m_list->CounterText()); }

int CExportWizardSelPhotoDlg::GetMaxPhotoEdge() const {
  // With a stored setting of 1024, a blank field gives 1024, while " 800 " is trimmed and gives
  // 800. Without photos the field is ignored.
  if (CPhotoManager::GetInstance().GetPhotoCount() == 0 || m_edge->text().trimmed().isEmpty())
    return CRegistrySetting::g_GetMaxKMZPhotoSize();
  return m_edge->text().trimmed().toInt();
}

void CExportWizardSelPhotoDlg::OnSetActive() {
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
}

void CExportWizardSelPhotoDlg::OnKillActive() {
  // The only place that fills m_chosen: until the page has been left once, ChosenPhotos is empty
  // whatever is ticked.
  m_chosen = m_list->TickedPhotos();
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
}
