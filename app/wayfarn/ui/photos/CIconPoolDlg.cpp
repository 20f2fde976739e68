/*
 * Shows the system icon pool as an editable list and turns user actions into pool operations. Each
 * item keeps its pool name under kNameRole next to the visible label, so an edit can be compared
 * with the old name and undone. Import and removal change the pool first and then rebuild the list
 * through FillList(), while a rename updates its one item in place. File choice, questions and
 * errors go through m_hooks. Code that changes items blocks the list's signals, because
 * itemChanged is what starts a rename.
 */
#include "wayfarn/ui/photos/CIconPoolDlg.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "wayfarn/ui/photos/CIconListCtrl.h"
#include "FileDialogColumns.h"
#include "IconMgr.h"
#include "LangText.h"
#include "NamedIconList.h"
#include "wayfarn/ui/photos/PhotoIcon.h"
#include "SavedWindowPlace.h"
#include "wayfarn/ui/photos/TripIconLists.h"
#include "wayfarn/WayfarnStrings.h"
#include "XMessageBox.h"
#include "utStrPairList.h"

namespace {

// The label's text as it was before the edit.
constexpr int kNameRole = Qt::UserRole;
// The copy failed (the workspace's code for a file that could not be copied).
constexpr int32_t kCopyFailed = 1;

// No length is passed; the text ends at the null that utf16() guarantees.
utWString_C Wide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

struct FilterGroup_S {
  const char* name;
  std::vector<const char*> extensions;
};
// The first group repeats every extension of the groups after it, so a new format has to be added
// in both places.
const FilterGroup_S kFilterGroups[] = {
    {"Icon File", {"bmp", "dib", "rle", "jpg", "jpeg", "jpe", "jfif", "gif", "tif", "tiff", "png", "ico"}},
    {"BMP", {"bmp", "dib", "rle"}},
    {"JPEG", {"jpg", "jpeg", "jpe", "jfif"}},
    {"GIF", {"gif"}},
    {"TIFF", {"tif", "tiff"}},
    {"PNG", {"png"}},
    {"ICO", {"ico"}},
};

}  // namespace

QString CIconPoolDlg::ImageFilter() {
  QStringList groups;
  for (const FilterGroup_S& group : kFilterGroups) {
    QStringList patterns;
    for (const char* extension : group.extensions) {
      const QString lower = QStringLiteral("*.") + QString::fromLatin1(extension);
      // Both cases are listed for file systems that tell them apart: the GIF group becomes "GIF
      // (*.gif *.GIF)".
      patterns << lower << lower.toUpper();
    }
    groups << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(group.name), patterns.join(QLatin1Char(' ')));
  }
  return groups.join(QStringLiteral(";;"));
}

CIconPoolDlg::CIconPoolDlg(QWidget* parent)
    : QDialog(parent), m_label(new QLabel(this)), m_import(new QPushButton(this)), m_remove(new QToolButton(this)),
      m_list(new CIconListCtrl(this)), m_buttons(new QHBoxLayout) {
  setWindowTitle(LangText(IDS_ICON_MANAGER));
  m_label->setText(LangText(IDS_ICON_POOL));
  m_import->setText(LangText(IDS_IMPORT_ICONS_BUTTON));
  m_remove->setIcon(PhotoIcon("edit-delete"));
  auto* top = new QHBoxLayout;
  top->addWidget(m_label, 1);
  top->addWidget(m_import);
  top->addWidget(m_remove);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  m_buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_list, 1);
  layout->addWidget(line);
  layout->addLayout(m_buttons);
  resize(400, 380);
  new SavedWindowPlace(this, u"CIconMgrDlg");

  // These defaults serve until SetHooks() replaces the whole set. Import() calls pickFiles and ask
  // without a check, so a replacement must supply both; showError may stay empty.
  m_hooks.pickFiles = [this](const QString& filter) -> std::optional<QStringList> {
    const QStringList files = AskOpenFileNames(this, QStringLiteral("Icons"), filter);
    if (files.isEmpty()) return std::nullopt;
    return files;
  };
  m_hooks.ask = [this](const utWString_C& text, uint32_t style) {
    // The check box bit is masked out so that the result can be compared directly with a button
    // id.
    return static_cast<int>(XMessageBox(this, text.GetStr(), windowTitle().toStdU16String().c_str(), style) &
                            ~XMB::kCheckBoxMask);
  };
  connect(m_import, &QPushButton::clicked, this, &CIconPoolDlg::Import);
  connect(m_remove, &QToolButton::clicked, this, &CIconPoolDlg::RemoveSelected);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CIconPoolDlg::UpdateRemoveButton);
  connect(m_list, &QListWidget::itemChanged, this, &CIconPoolDlg::OnLabelEdited);
}

void CIconPoolDlg::FillList() {
  // Setting data and flags on a listed item emits itemChanged, which would run OnLabelEdited() for
  // each icon. Selection signals are held back too, hence the explicit UpdateRemoveButton() at the
  // end, after OnFilled() may have selected something.
  const QSignalBlocker blocker(m_list);
  m_list->clear();
  NamedIconList& images = SystemIconList();
  images.Load();
  utStrPairList_C icons;
  SystemPoolIconMgr::Instance().ListIcons(icons);
  for (int32_t i = 0; i < icons.GetCount(); ++i) {
    const QString name = LangQString(icons.GetName(i));
    auto* item = new QListWidgetItem(images.Image(images.Find(name)), name, m_list);
    item->setData(kNameRole, name);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
  }
  OnFilled();
  UpdateRemoveButton();
}

void CIconPoolDlg::UpdateRemoveButton() { m_remove->setEnabled(!m_list->selectedItems().isEmpty()); }

void CIconPoolDlg::ShowError(int32_t code, const utWString_C& name) const {
  if (code != 0 && m_hooks.showError) m_hooks.showError(code, name);
}

// Works on the stored names, not the labels. A failed removal is reported and the rest still go
// ahead; the refill then shows what the pool really holds.
void CIconPoolDlg::RemoveSelected() {
  std::vector<QString> names;
  for (int row = 0; row < m_list->count(); ++row)
    if (m_list->item(row)->isSelected()) names.push_back(m_list->item(row)->data(kNameRole).toString());
  for (const QString& name : names) ShowError(SystemPoolIconMgr::Instance().RemoveIcon(Wide(name)), Wide(name));
  FillList();
}

// Accepted means only that files were chosen. With three files, one unreadable and one whose
// replacement is declined, one is added and the result is still Accepted.
int CIconPoolDlg::Import() {
  const std::optional<QStringList> files = m_hooks.pickFiles(ImageFilter());
  if (!files) return QDialog::Rejected;
  SystemPoolIconMgr& pool = SystemPoolIconMgr::Instance();
  for (const QString& file : *files) {
    const utWString_C path = Wide(file);
    if (!QImageReader(file).canRead()) {
      m_hooks.ask(FormatLangString(LoadLangString(IDS_ERR_NOT_IMAGE).GetStr(), {path}), XMB::kIconStop | XMB::kOk);
      continue;
    }
    // The question comes before AddIconFile(), and its default button is Cancel, so a hasty Enter
    // keeps the existing icon.
    if (pool.HasIconFile(path) &&
        m_hooks.ask(FormatLangString(LoadLangString(IDS_ICON_EXISTS_REPLACE).GetStr(), {path}),
                    XMB::kIconQuestion | XMB::kOkCancel | XMB::kDefaultButton2) != XMB::kIdOk)
      continue;
    if (pool.AddIconFile(path).IsEmpty()) ShowError(kCopyFailed, path);
  }
  // Before the dialog is shown, as in an import that comes first, the list is left to the caller
  // to fill.
  if (isVisible()) {
    FillList();
    m_list->setFocus();
  }
  return QDialog::Accepted;
}

// For "pin.png", typing "home" or "home.png" both give the base name "home", which goes to
// RenameIcon(), and the label becomes "home.png".
void CIconPoolDlg::OnLabelEdited(QListWidgetItem* item) {
  const QString oldName = item->data(kNameRole).toString();
  QString newName = item->text().trimmed();
  const QString extension = QStringLiteral(".") + QFileInfo(oldName).suffix();
  // The icon keeps its extension: a typed one is not doubled.
  if (extension.size() > 1 && newName.endsWith(extension)) newName.chop(extension.size());
  int32_t code = 0;
  // Neither case reaches the pool. An empty name gets -1 and is refused without a message; an
  // unchanged one keeps code 0 and goes on, so that "pin" is shown as "pin.png" again.
  if (newName.isEmpty() || newName == QFileInfo(oldName).completeBaseName()) {
    code = newName.isEmpty() ? -1 : 0;
  } else {
    code = SystemPoolIconMgr::Instance().RenameIcon(Wide(oldName), Wide(newName));
    ShowError(code, Wide(newName));
  }
  // Without this, setText() and setData() would call this slot again.
  const QSignalBlocker blocker(m_list);
  if (code != 0) {
    item->setText(oldName);
    // Reopened from the event loop, once the current edit has finished. With the list as context,
    // the call is dropped if the list is destroyed first.
    QTimer::singleShot(0, m_list, [list = m_list, item] { list->editItem(item); });
    return;
  }
  const QString fileName = newName + (extension.size() > 1 ? extension : QString());
  item->setText(fileName);
  item->setData(kNameRole, fileName);
  UpdateRemoveButton();
}
