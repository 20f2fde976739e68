/*
 * Shows the workspace's trips in a sorted list and passes the user's actions on the selected one
 * to the document. The selection drives everything: each action takes its trip from SelectedName()
 * and does nothing when that is empty or there is no document. Rename, delete and import end in
 * FillList(), which reads the trips afresh and chooses the row to select. File choices go through
 * two replaceable functions, so the import and export logic does not depend on a particular file
 * dialog.
 */
#include "wayfarn/ui/shell/CPrjMgrDlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "wayfarn/ui/shell/CRenameDlg.h"
#include "wayfarn/ui/shell/CmyPOIDoc.h"
#include "FileDialogColumns.h"
#include "LangText.h"
#include "SaveFileDialog.h"
#include "SavedWindowPlace.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "utStrPairList.h"

namespace {

utWString_C ToWide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

// The order matters: entry i describes m_buttons[i], and the constructor and Button() both rely on
// that, so a new entry also needs the array and the loops bounded by 5 to grow.
constexpr struct {
  int id;
  uint32_t text;
} kButtons[] = {{CPrjMgrDlg::kOpen, IDS_PM_OPEN},
                {CPrjMgrDlg::kRename, IDS_PM_RENAME},
                {CPrjMgrDlg::kDelete, IDS_PM_DELETE},
                {CPrjMgrDlg::kImport, IDS_PM_IMPORT},
                {CPrjMgrDlg::kExport, IDS_PM_EXPORT}};

}  // namespace

CPrjMgrDlg::CPrjMgrDlg(CmyPOIDoc* document, QWidget* parent)
    : QDialog(parent), m_document(document), m_list(new QListWidget(this)) {
  setWindowTitle(LangText(IDS_PROJECT_MANAGER));
  // Items go in at their sorted place, so row 0 is the first name in sort order, not the first
  // project reported.
  m_list->setSortingEnabled(true);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(LangText(IDS_PROJECT_LIST), this), 0, 0);
  // The list spans rows 1 to 6 and the buttons take rows 1 to 5. Row 6 gets the stretch, which
  // keeps the buttons together at the top when the dialog grows.
  layout->addWidget(m_list, 1, 0, 6, 1);
  for (int i = 0; i < 5; ++i) {
    m_buttons[i] = new QPushButton(LangText(kButtons[i].text), this);
    layout->addWidget(m_buttons[i], 1 + i, 1);
  }
  layout->setRowStretch(6, 1);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line, 7, 0, 1, 2);
  auto* close = new QPushButton(LangText(IDS_CLOSE), this);
  layout->addWidget(close, 8, 1);
  layout->setColumnStretch(0, 1);

  connect(Button(kOpen), &QPushButton::clicked, this, &CPrjMgrDlg::OpenSelected);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &CPrjMgrDlg::OpenSelected);
  connect(Button(kRename), &QPushButton::clicked, this, &CPrjMgrDlg::RenameSelected);
  connect(Button(kDelete), &QPushButton::clicked, this, &CPrjMgrDlg::DeleteSelected);
  connect(Button(kImport), &QPushButton::clicked, this, [this] { FillList(ImportArchives()); });
  connect(Button(kExport), &QPushButton::clicked, this, &CPrjMgrDlg::ExportSelected);
  connect(close, &QPushButton::clicked, this, &CPrjMgrDlg::accept);
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CPrjMgrDlg::UpdateButtons);

  // Default pickers; SetPickers() replaces both at once.
  m_pickArchives = [this] {
    return AskOpenFileNames(this, QStringLiteral("Trip"), QStringLiteral("Map File (*.oxm)"));
  };
  m_pickExportPath = [this](const QString& name) {
    return SaveFileDialog::Ask(this, QStringLiteral("Trip File (*.oxm)"), name + QStringLiteral(".oxm"), QStringLiteral("Trip"));
  };
  resize(460, 340);
  new SavedWindowPlace(this, u"CPrjMgrDlg");
}

void CPrjMgrDlg::SetPickers(PickArchives pickArchives, PickExportPath pickExportPath) {
  m_pickArchives = std::move(pickArchives);
  m_pickExportPath = std::move(pickExportPath);
}

// Maps a public id to its button by way of the table, for example kDelete to m_buttons[2]; an
// unknown id gives null.
QPushButton* CPrjMgrDlg::Button(int id) const {
  for (int i = 0; i < 5; ++i) {
    if (kButtons[i].id == id) return m_buttons[i];
  }
  return nullptr;
}

int CPrjMgrDlg::exec() {
  if (m_importMode) {
    // Cleared before importing, so import mode holds for one call and has to be set again for the
    // next.
    m_importMode = false;
    m_nameToSelect = ImportArchives();
    if (m_nameToSelect.isEmpty()) return QDialog::Rejected;
  }
  // Without an imported name the open trip is the one to select.
  FillList(m_nameToSelect.isEmpty() ? LangQString(TripMgr::Instance().GetProjectName()) : m_nameToSelect);
  m_list->setFocus();
  return QDialog::exec();
}

QString CPrjMgrDlg::ImportArchives() {
  const QStringList paths = m_pickArchives ? m_pickArchives() : QStringList();
  if (paths.isEmpty() || !m_document) return {};
  // Created after the picker has returned, so it covers the import and not the user's choice of
  // files.
  WaitCursor wait;
  QString name;
  for (const QString& path : paths) name = LangQString(m_document->ImportArchive(ToWide(path), false));
  return name;
}

void CPrjMgrDlg::FillList(const QString& wanted) {
  m_list->clear();
  utStrPairList_C projects;
  TripMgr::Instance().ListProjects(projects);
  for (int32_t i = 0; i < projects.GetCount(); ++i) m_list->addItem(LangQString(projects.GetName(i)));
  if (m_list->count() > 0) {
    // The first row is the fallback: it stays chosen when no name matches, as with the empty name
    // passed after a deletion or a cancelled import.
    QListWidgetItem* selected = m_list->item(0);
    for (int i = 0; i < m_list->count(); ++i) {
      if (m_list->item(i)->text().compare(wanted, Qt::CaseInsensitive) == 0) {
        selected = m_list->item(i);
        break;
      }
    }
    m_list->setCurrentItem(selected);
  }
  // An empty list selects nothing, so the buttons are updated here rather than left to the
  // selection signal.
  UpdateButtons();
}

QString CPrjMgrDlg::SelectedName() const {
  const QList<QListWidgetItem*> selected = m_list->selectedItems();
  return selected.isEmpty() ? QString() : selected.front()->text();
}

void CPrjMgrDlg::UpdateButtons() {
  const bool any = !SelectedName().isEmpty();
  // Import is left out because it needs no selected trip and must work on an empty list.
  for (int id : {kOpen, kRename, kDelete, kExport}) Button(id)->setEnabled(any);
}

void CPrjMgrDlg::OpenSelected() {
  const QString name = SelectedName();
  if (name.isEmpty() || !m_document) return;
  m_document->OpenProject(ToWide(name));
  accept();
}

void CPrjMgrDlg::RenameSelected() {
  const QString name = SelectedName();
  if (name.isEmpty() || !m_document) return;
  CRenameDlg rename(name, IDS_RENAME_TRIP, this);
  // The comparison is case-sensitive, so changing "alps" to "Alps" still counts as a rename.
  if (rename.exec() != QDialog::Accepted || rename.NewName() == name) return;
  m_document->RenameProject(ToWide(name), ToWide(rename.NewName()));
  FillList(rename.NewName());
}

void CPrjMgrDlg::DeleteSelected() {
  const QString name = SelectedName();
  if (name.isEmpty() || !m_document) return;
  const utWString_C question = FormatLangString(LoadLangString(IDS_SURE_TO_DELETE).GetStr(), {ToWide(name)});
  // The question names the trip, and a refusal leaves both the trip and the list as they were.
  if (!m_document->AskBeforeDeleting(question)) return;
  m_document->DeleteProject(ToWide(name), true);
  FillList(QString());
}

void CPrjMgrDlg::ExportSelected() {
  const QString name = SelectedName();
  if (name.isEmpty() || !m_document || !m_pickExportPath) return;
  const QString path = m_pickExportPath(name);
  if (!path.isEmpty()) m_document->ExportArchive(ToWide(name), ToWide(path));
}
