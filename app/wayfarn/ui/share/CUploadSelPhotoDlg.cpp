/*
 * Lets the user tick the photos to upload. The first time the page opens, it copies what it needs
 * from the photo manager, has a worker draw the tiles behind a progress dialog, and fills the tick
 * list from the result. Each change of the ticks refreshes the counter, and leaving the page
 * merges the ticked photos into the wizard's upload list, which the options page then shows.
 */
#include "wayfarn/ui/share/CUploadSelPhotoDlg.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <string>

#include "CPDlgThread.h"
#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/trip/CPhotoTickList.h"
#include "wayfarn/ui/share/CUploadWizardBase.h"
#include "LangText.h"
#include "wayfarn/ThumbnailTile.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"

CUploadSelPhotoDlg::CUploadSelPhotoDlg()
    : m_list(new CPhotoTickList(this)),
      m_selectAll(new QPushButton(LangText(IDS_SELECT_ALL), this)),
      m_clear(new QPushButton(LangText(IDS_CLEAR_SELECTION), this)),
      m_counter(new QLabel(this)) {
  setTitle(LangText(IDS_SELECT_PHOTOS));
  auto* prompt = new QLabel(LangText(IDS_SELECT_PHOTOS_TO_UPLOAD), this);
  for (QLabel* label : {prompt, m_counter}) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  auto* layout = new QGridLayout(this);
  layout->addWidget(prompt, 0, 0, 1, 4);
  layout->addWidget(m_list, 1, 0, 1, 4);
  layout->addWidget(m_selectAll, 2, 0);
  layout->addWidget(m_clear, 2, 1);
  layout->addWidget(m_counter, 2, 3, Qt::AlignRight);
  layout->setColumnStretch(2, 1);
  layout->setRowStretch(1, 1);
  connect(m_list, &CPhotoTickList::ticksChanged, this, &CUploadSelPhotoDlg::UpdateSelectedCount);
  connect(m_selectAll, &QPushButton::clicked, this, [this] { m_list->SetAllTicked(true); });
  connect(m_clear, &QPushButton::clicked, m_list, &CPhotoTickList::ClearTicks);
  UpdateSelectedCount();
}

void CUploadSelPhotoDlg::FillPhotoList() {
  WaitCursor wait;
  // The worker reads only these copies; the photos stay the interface thread's.
  struct Source {
    std::u16string path;
    std::u16string name;
    QImage thumbnail;
  };
  // The two vectors run in step: photos[i] is the photo that sources[i] was copied from, and its
  // tile comes back at the same index.
  std::vector<CPhoto*> photos;
  std::vector<Source> sources;
  for (const auto& photo : CPhotoManager::GetInstance().Photos()) {
    photos.push_back(photo.get());
    sources.push_back({photo->GetWorkingPath(), photo->GetFileName(), photo->KeptThumbnail()});
  }
  std::vector<QImage> tiles;
  // An empty trip skips the progress dialog and fills the list with nothing.
  if (!photos.empty()) {
    const utWString_C title = LoadLangString(IDS_PREPARING_PHOTO_LIST);
    CPDlgThread progress;
    progress.SetTitle(title.GetStr());
    progress.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
    progress.SetText(1, title.GetStr());
    progress.SetPosRange(0, static_cast<int>(photos.size()));
    // The dialog shows every hundredth step of a long list: each change waits for the dialog.
    const size_t step = std::max<size_t>(1, photos.size() / 100);
    // After a Cancel the photos left get empty tiles.
    tiles = progress.Run([&] {
      // Sized for all photos before the loop, so that a Cancel still returns one entry per photo.
      std::vector<QImage> drawn(sources.size());
      for (size_t i = 0; i < sources.size() && !progress.IsCancelled(); ++i) {
        const Source& source = sources[i];
        // With 1000 photos the step is 10, so the position goes 1, 11, 21 and ends at 991; below
        // 200 photos the step is 1 and every photo is shown.
        if (i % step == 0) {
          progress.SetText(2, source.name.c_str());
          progress.SetPos(static_cast<int>(i) + 1);
        }
        // A kept thumbnail saves reading the picture file; only photos without one are loaded from
        // their path.
        drawn[i] = DrawThumbnailTile(source.thumbnail.isNull() ? CPhoto::MakeThumbnail(source.path, 100)
                                                               : source.thumbnail);
      }
      return drawn;
    });
    progress.Close();
  }
  // Holds the tile count equal to the photo count for Fill, which gets them as a pair of matching
  // lists.
  tiles.resize(photos.size());
  m_list->Fill(photos, tiles);
}

void CUploadSelPhotoDlg::UpdateSelectedCount() { m_counter->setText(m_list->CounterText()); }

std::vector<CPhoto*> CUploadSelPhotoDlg::TickedPhotos() const { return m_list->TickedPhotos(); }

void CUploadSelPhotoDlg::OnSetActive() {
  // Filled only once: coming back from a later page must not tick everything again and lose the
  // user's choice.
  if (!m_filled) {
    m_filled = true;
    FillPhotoList();
  }
  Wizard()->SetWizardButtons(CTripWizard::kNext | CTripWizard::kDisabledFinish);
}

void CUploadSelPhotoDlg::OnKillActive() {
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
  // Merging, not rebuilding, keeps the texts already typed for photos that stay ticked.
  if (CUploadWizardBase* wizard = CUploadWizardBase::Of(this)) MergeUploadItems(wizard->Items(), TickedPhotos());
}
