/*
 * Lets the user choose a folder from a tree, from a history list or by typing. The edit field is
 * the one source of the result: a tree move writes its path there, and a history pick moves the
 * tree, which writes the field in turn. Only accept() copies the field to the stored path, so that
 * path stays empty until a choice has been accepted.
 */
#include "wayfarn/ui/destinations/CXFolderDialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "wayfarn/ui/destinations/CHistoryCombo.h"
#include "LangText.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnStrings.h"
#include "XMessageBox.h"

namespace {

utWString_C ToWide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

}  // namespace

CXFolderDialog::CXFolderDialog(const QString& initialFolder, QWidget* parent, Tell tell)
    : QDialog(parent), m_model(new QFileSystemModel(this)), m_tell(std::move(tell)) {
  m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  m_model->setRootPath(QDir::rootPath());
  m_tree = new QTreeView(this);
  m_tree->setModel(m_model);
  // The file system model also has size, type and date columns; only the name in column 0 stays
  // visible.
  for (int column = 1; column < m_model->columnCount(); ++column) m_tree->hideColumn(column);
  m_tree->header()->hide();
  auto* caption = new QLabel(LangText(IDS_FOLDER_NAME), this);
  m_folder = new CHistoryCombo(this);
  caption->setBuddy(m_folder);
  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(LangText(IDS_OK), QDialogButtonBox::AcceptRole);
  buttons->addButton(LangText(IDS_CANCEL), QDialogButtonBox::RejectRole);
  m_ok->setDefault(true);
  auto* strip = new QHBoxLayout;
  strip->addWidget(caption);
  strip->addWidget(m_folder, 1);
  strip->addWidget(buttons);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tree, 1);
  layout->addLayout(strip);
  connect(buttons, &QDialogButtonBox::accepted, this, &CXFolderDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CXFolderDialog::reject);
  // setModel has to come first, because it replaces the tree's selection model and this connection
  // would stay with the old one.
  connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &CXFolderDialog::OnTreeChanged);
  connect(m_folder, &QComboBox::activated, this, &CXFolderDialog::OnHistoryPicked);

  m_folder->SetMaxHistoryItems(kMaxHistory);
  m_folder->SetCheckExistence(true);
  m_folder->LoadHistory(QStringLiteral("FolderHistory"), QStringLiteral("Folder"), true);
  if (m_folder->count() > 0) m_folder->setCurrentIndex(0);
  // Runs after the history and the connections, so that the tree change puts the initial folder in
  // the field over the history entry. A folder the model does not know leaves that entry showing.
  if (!initialFolder.isEmpty()) OpenFolder(initialFolder);
  SetTitle(QString());
  resize(560, 420);
  m_folder->setFocus();
}

void CXFolderDialog::SetTitle(const QString& title) {
  setWindowTitle(title.isEmpty() ? LangText(IDS_SELECT_FOLDER) : title);
}

void CXFolderDialog::OpenFolder(const QString& folder) {
  const QModelIndex index = m_model->index(folder);
  if (!index.isValid()) return;
  // Making the row current triggers OnTreeChanged, and that is how the field gets the path.
  m_tree->setCurrentIndex(index);
  m_tree->scrollTo(index);
  m_tree->expand(index);
}

void CXFolderDialog::OnTreeChanged() {
  const QString path = m_model->filePath(m_tree->currentIndex());
  if (!path.isEmpty()) m_folder->setEditText(QDir::toNativeSeparators(path));
}

void CXFolderDialog::OnHistoryPicked(int index) {
  const QString folder = m_folder->itemText(index);
  // A history entry that has vanished leaves the tree where it was; its text stays in the field
  // for accept() to check.
  if (!folder.isEmpty() && QFileInfo::exists(folder)) OpenFolder(folder);
}

void CXFolderDialog::accept() {
  const QString text = m_folder->currentText();
  if (text.isEmpty() || !QFileInfo::exists(text)) {
    const QString message = LangText(IDS_FOLDER_NOT_ACCESSIBLE, {text.toStdU16String().c_str()});
    if (m_tell) {
      m_tell(message);
    } else {
      XMessageBox(this, ToWide(message).GetStr(), kWayfarnAppName, XMB::kOk);
    }
    // Returning without the base call keeps the dialog open with the typed text and leaves the
    // stored path and the history untouched.
    return;
  }
  m_chosen = text;
  m_folder->SaveHistory(true);
  QDialog::accept();
}
