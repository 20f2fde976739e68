/*
 * Edits the title, description and tags that go up with each photo. Rows hold pointers to the
 * wizard's own upload items, so there is no separate model: a selection change reads the items
 * into the edits, and losing the focus writes an edit back into the selected items. The rows are
 * rebuilt each time the page opens, since the selection page may have changed the list they point
 * into.
 */
#include "wayfarn/ui/share/CUploadPhotoSettingDlg.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

#include "CPhoto.h"
#include "wayfarn/ui/trip/CPhotoTickList.h"
#include "wayfarn/ui/share/CUploadWizardBase.h"
#include "ItemObject.h"
#include "LangText.h"
#include "wayfarn/ThumbnailTile.h"
#include "wayfarn/UploadPageRules.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

// Gives a reference into the item, so the same function serves reading and writing; a field other
// than title and description falls through to the tags.
std::u16string& FieldOf(CUploadPhotoInfo& info, CUploadPhotoSettingDlg::Field field) {
  switch (field) {
    case CUploadPhotoSettingDlg::kTitle:
      return info.title;
    case CUploadPhotoSettingDlg::kDescription:
      return info.description;
    default:
      return info.tags;
  }
}

}  // namespace

CUploadPhotoSettingDlg::CUploadPhotoSettingDlg() : m_list(new QListWidget(this)), m_counter(new QLabel(this)) {
  setTitle(LangText(IDS_UPLOAD_PHOTO_SETTING));
  auto* prompt = new QLabel(LangText(IDS_SELECT_PHOTOS_TO_EDIT), this);
  QFont bold = prompt->font();
  bold.setBold(true);
  prompt->setFont(bold);
  CPhotoTickList::StyleTileList(m_list);
  m_edits[kTitle] = new QLineEdit(this);
  m_edits[kDescription] = new QPlainTextEdit(this);
  m_edits[kTags] = new QPlainTextEdit(this);
  static constexpr uint32_t kLabels[kFieldCount] = {IDS_TITLE_LABEL, IDS_DESCRIPTION_LABEL, IDS_UPLOAD_TAGS_LABEL};
  auto* fields = new QGridLayout;
  // Each field takes two grid rows, caption then edit: title 0 and 1, description 2 and 3, tags 4
  // and 5. The stretched rows 3 and 5 are therefore the two multi-line edits, and row 6 is free
  // for the counter.
  for (int field = 0; field < kFieldCount; ++field) {
    m_boxes[field] = new QCheckBox(this);
    auto* caption = new QHBoxLayout;
    caption->addWidget(m_boxes[field]);
    caption->addWidget(new QLabel(LangText(kLabels[field]), this), 1);
    fields->addLayout(caption, field * 2, 0);
    fields->addWidget(m_edits[field], field * 2 + 1, 0);
    m_edits[field]->installEventFilter(this);
    // The clicked signal comes only from the user, not from setChecked, so ShowSelection has to
    // enable the edits itself.
    connect(m_boxes[field], &QCheckBox::clicked, this,
            [this, field](bool checked) { m_edits[field]->setEnabled(checked); });
  }
  fields->setRowStretch(3, 1);
  fields->setRowStretch(5, 1);
  fields->addWidget(m_counter, 6, 0, Qt::AlignRight);
  auto* layout = new QGridLayout(this);
  layout->addWidget(prompt, 0, 0, 1, 2);
  layout->addWidget(m_list, 1, 0);
  layout->addLayout(fields, 1, 1);
  layout->setColumnStretch(0, 7);
  layout->setColumnStretch(1, 3);
  layout->setRowStretch(1, 1);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CUploadPhotoSettingDlg::ShowSelection);
}

QString CUploadPhotoSettingDlg::EditText(Field field) const {
  // The title is a single-line edit and the others are plain text edits; the static cast below
  // relies on there being just these two kinds.
  if (auto* line = qobject_cast<QLineEdit*>(m_edits[field])) return line->text();
  return static_cast<QPlainTextEdit*>(m_edits[field])->toPlainText();
}

void CUploadPhotoSettingDlg::SetEditText(Field field, const std::u16string& text) {
  const QString value = QString::fromStdU16String(text);
  if (auto* line = qobject_cast<QLineEdit*>(m_edits[field])) {
    line->setText(value);
  } else {
    static_cast<QPlainTextEdit*>(m_edits[field])->setPlainText(value);
  }
}

void CUploadPhotoSettingDlg::FillPhotoList() {
  WaitCursor wait;
  // Without the blocker, clearing and refilling could run ShowSelection on a half-built list; the
  // explicit call at the end makes up for the blocked signals.
  const QSignalBlocker block(m_list);
  m_list->clear();
  if (CUploadWizardBase* wizard = CUploadWizardBase::Of(this)) {
    for (CUploadPhotoItem& item : wizard->Items()) {
      FillItemFromPhoto(item);
      QListWidgetItem* row = CPhotoTickList::MakeRow(*item.photo, DrawThumbnailTile(item.photo->GetThumbnail(100)));
      // The row keeps a bare pointer to the item. It stays valid while rows are shown because the
      // items live in a std::list, whose elements don't move when others are added.
      row->setData(Qt::UserRole + 1, ItemObject(&item));
      m_list->addItem(row);
    }
  }
  ShowSelection();
}

// Walks the rows by index, so the items come in list order and not in the order they were clicked.
std::vector<CUploadPhotoItem*> CUploadPhotoSettingDlg::SelectedItems() const {
  std::vector<CUploadPhotoItem*> items;
  for (int i = 0; i < m_list->count(); ++i) {
    if (m_list->item(i)->isSelected())
      items.push_back(ObjectOfItem<CUploadPhotoItem>(m_list->item(i)->data(Qt::UserRole + 1)));
  }
  return items;
}

// With one row selected the boxes are hidden and every edit is enabled. With two rows titled "A"
// and "B" the values don't agree, so the title's box is unchecked and its edit disabled until the
// user ticks it, which keeps differing titles from being overwritten by accident.
void CUploadPhotoSettingDlg::ShowSelection() {
  const std::vector<CUploadPhotoItem*> selected = SelectedItems();
  m_counter->setText(LangText(IDS_PHOTOS_SELECTED, {static_cast<int32_t>(selected.size()), m_list->count()}));
  const bool several = selected.size() > 1;
  for (int i = 0; i < kFieldCount; ++i) {
    const auto field = static_cast<Field>(i);
    std::vector<std::u16string> values;
    for (CUploadPhotoItem* item : selected) values.push_back(FieldOf(item->info, field));
    const CommonValue_S common = CommonUploadValue(values);
    SetEditText(field, common.value);
    m_boxes[field]->setVisible(several);
    m_boxes[field]->setChecked(common.agreed);
    m_edits[field]->setEnabled(!several || common.agreed);
  }
}

// Writes to whatever is selected at this moment; with no selection the text goes nowhere.
void CUploadPhotoSettingDlg::WriteField(Field field) {
  const std::u16string text = EditText(field).toStdU16String();
  for (CUploadPhotoItem* item : SelectedItems()) FieldOf(item->info, field) = text;
}

bool CUploadPhotoSettingDlg::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < kFieldCount; ++i) {
    if (watched != m_edits[i]) continue;
    const auto field = static_cast<Field>(i);
    if (event->type() == QEvent::FocusOut) WriteField(field);
    if (field == kTitle && event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        WriteField(field);
        // Swallows Enter after the write, so that it doesn't travel on to the window and press a
        // default button.
        return true;
      }
    }
  }
  return CTripWizardPage::eventFilter(watched, event);
}

void CUploadPhotoSettingDlg::OnSetActive() {
  FillPhotoList();
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
}

void CUploadPhotoSettingDlg::OnKillActive() {
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
}
