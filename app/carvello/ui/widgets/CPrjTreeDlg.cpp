/*
 * Builds the pane with the project tree and its four links, and writes the current plan's mapping
 * list to a temporary file. Three links go straight to methods of CPrjTreeCtrl; the mapping list
 * is made here and handed to PlannerPrompts().openDocument. The tree listens on the project hub by
 * itself, while this pane listens only for a change of language, upon which it sets the link texts
 * and rebuilds the tree.
 */
#include "carvello/ui/widgets/CPrjTreeDlg.h"

#include <QDir>
#include <QFrame>
#include <QVBoxLayout>
#include <deque>
#include <filesystem>
#include <system_error>

#include "CPNHyperLinkButton.h"
#include "carvello/ui/widgets/CPrjTreeCtrl.h"
#include "CTempFolder.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/CarvelloStrings.h"
#include "FileReplace.h"
#include "LangText.h"
#include "carvello/PlanList.h"
#include "carvello/PlanMappingList.h"
#include "carvello/ui/widgets/PlannerPrompts.h"
#include "XMessageBox.h"

namespace {

// The number becomes the object name, by which the link can be found; its text comes later from
// UpdateButtonTexts.
CPNHyperLinkButton* Link(int id, QWidget* parent) {
  auto* link = new CPNHyperLinkButton(parent);
  link->setObjectName(QString::number(id));
  return link;
}

// The folder of the mapping lists of this run, removed at exit.
// A fresh temporary folder for each list; the folders of the run go at its end.
const std::filesystem::path& NewMappingFolder() {
  // Growing a deque at its end leaves the existing elements in place, so path references given out
  // earlier stay valid. Being static, the folders last until the program ends, and an opened list
  // can stay in use.
  static std::deque<CTempFolder> folders;
  return folders.emplace_back().path();
}

}  // namespace

CPrjTreeDlg::CPrjTreeDlg(QWidget* parent)
    : QWidget(parent),
      m_tree(new CPrjTreeCtrl(this)),
      m_newProject(Link(1273, this)),
      m_removeProject(Link(1276, this)),
      m_mappingList(Link(1278, this)),
      m_upload(Link(1277, this)) {
  setObjectName(QStringLiteral("359"));
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("1079"));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  // The tree alone has a stretch factor, so it takes the spare height and the links stay at the
  // bottom.
  layout->addWidget(m_tree, 1);
  layout->addWidget(m_newProject, 0, Qt::AlignLeft);
  layout->addWidget(m_removeProject, 0, Qt::AlignLeft);
  layout->addWidget(m_mappingList, 0, Qt::AlignLeft);
  layout->addWidget(line);
  layout->addWidget(m_upload, 0, Qt::AlignLeft);
  connect(m_newProject, &QPushButton::clicked, m_tree, &CPrjTreeCtrl::NewProject);
  connect(m_removeProject, &QPushButton::clicked, m_tree, &CPrjTreeCtrl::AskRemoveCurrentProject);
  connect(m_mappingList, &QPushButton::clicked, this, &CPrjTreeDlg::GenerateMappingList);
  connect(m_upload, &QPushButton::clicked, m_tree, &CPrjTreeCtrl::UploadCurrentProject);
  m_listenerId = GetPrjMsgHub().Register(&CPrjTreeDlg::OnHubMessage, this);
  UpdateButtonTexts();
  // The tree's constructor makes no items, so the first filling happens here.
  m_tree->RebuildTree();
}

// This body runs before QWidget deletes the children, so no language message can reach a tree that
// is already gone.
CPrjTreeDlg::~CPrjTreeDlg() { GetPrjMsgHub().Unregister(m_listenerId); }

void CPrjTreeDlg::UpdateButtonTexts() {
  m_newProject->setText(LangText(IDS_NEW_PROJECT));
  m_removeProject->setText(LangText(IDS_REMOVE_PROJECT));
  m_mappingList->setText(LangText(IDS_MAPPING_LIST));
  m_upload->setText(LangText(IDS_UPLOAD_PROJECT));
}

// Gives the path whenever the file was written, even if it could not be opened, and an empty
// string otherwise.
QString CPrjTreeDlg::GenerateMappingList() {
  if (!g_pCurrentPlanProject) return {};
  const std::filesystem::path& folder = NewMappingFolder();
  // An empty path means there is no folder to write to, so the message names the temporary
  // directory instead.
  if (folder.empty()) {
    std::error_code error;
    // The overload with an error code doesn't throw; on failure it gives an empty path, and the
    // message still appears.
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    PlannerMessage(this,
                   LangText(IDS_MAPPING_NO_FOLDER, {temp.u16string().c_str()}),
                   XMB::kOk | XMB::kIconStop);
    return {};
  }
  const std::filesystem::path file = folder / "mapping.txt";
  FileReplaceResult written;
  if (WriteMappingList(*g_pCurrentPlanProject, file, &written) == kMappingListFileError) {
    // Nothing is opened: a failed list leaves no file, or an older list of this run, at the path.
    PlannerMessage(this, LangText(IDS_MAPPING_NOT_WRITTEN, {written.Message().c_str()}), XMB::kOk | XMB::kIconStop);
    return {};
  }
  const QString path = QString::fromStdU16String(file.u16string());
  // The file exists at this point, so a failed opening is only reported as information, with the
  // path for the user to open it by hand.
  if (!PlannerPrompts().openDocument(path))
    PlannerMessage(this, LangText(IDS_MAPPING_NOT_OPENED, {file.u16string().c_str()}), XMB::kOk | XMB::kIconInformation);
  return path;
}

int32_t CPrjTreeDlg::OnHubMessage(int32_t, int32_t code, utHubParam_C, void* user) {
  if (code != kHubLanguageChanged) return 0;
  auto* pane = static_cast<CPrjTreeDlg*>(user);
  pane->UpdateButtonTexts();
  // The labels were made from texts in the old language, such as the root's project count, so they
  // have to be built again.
  pane->m_tree->RebuildTree();
  return 0;
}
