/*
 * Shows the trips as a tree under one root item and keeps it in step with the open trip. Selecting
 * a trip opens it through the document, and editing a label renames it; messages from the hub lead
 * back to FillTree() and UpdateButtons(). Since a selection opens a trip, code that moves the
 * selection itself first blocks the tree's signals. The pane's own broadcasts carry its hub id,
 * which OnHub() uses to skip them.
 */
#include "wayfarn/ui/shell/CPrjTreeDlg.h"

#include <QGridLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "wayfarn/ui/shell/CPrjTreeCtrl.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/shell/CmyPOIDoc.h"
#include "LangText.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "utProgramHubs.h"
#include "utStrPairList.h"

namespace {

// The style sheet has its own rule for the disabled state; without it a disabled link would keep
// its blue colour and look usable.
QPushButton* MakeLink(QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QPushButton { color: #0645ad; text-decoration: underline; "
                                       "text-align: left; border: none; padding: 2px; }"
                                       "QPushButton:disabled { color: gray; }"));
  return button;
}

utWString_C ToWide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

// Callers treat an empty result as no open trip and check for it before comparing names.
QString ActiveName() { return LangQString(TripMgr::Instance().GetProjectName()); }

}  // namespace

CPrjTreeDlg::CPrjTreeDlg(CmyPOIDoc* document, QWidget* parent)
    : QWidget(parent),
      m_document(document),
      m_tree(new CPrjTreeCtrl(this)),
      m_new(MakeLink(this)),
      m_save(MakeLink(this)),
      m_remove(MakeLink(this)),
      m_rename(MakeLink(this)) {
  m_hubId = GetPrjMsgHub().Register(&CPrjTreeDlg::OnHub, this);
  // A child widget paints its palette's window colour only with this flag on, so the white set
  // below depends on it.
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 4);
  layout->addWidget(m_tree, 0, 0, 1, 2);
  layout->addWidget(m_new, 1, 0);
  layout->addWidget(m_save, 1, 1);
  layout->addWidget(m_remove, 2, 0);
  layout->addWidget(m_rename, 2, 1);
  layout->setRowStretch(0, 1);

  connect(m_new, &QPushButton::clicked, this, &CPrjTreeDlg::newTripRequested);
  connect(m_save, &QPushButton::clicked, this, &CPrjTreeDlg::saveTripRequested);
  connect(m_remove, &QPushButton::clicked, this, &CPrjTreeDlg::RemoveCurrentTrip);
  connect(m_rename, &QPushButton::clicked, this, &CPrjTreeDlg::RenameTrip);
  connect(m_tree, &CPrjTreeCtrl::tripSelected, this, &CPrjTreeDlg::OnTripSelected);
  connect(m_tree, &CPrjTreeCtrl::labelEdited, this, &CPrjTreeDlg::OnLabelEdited);

  SetCaptions();
  FillTree();
  UpdateButtons();
}

CPrjTreeDlg::~CPrjTreeDlg() { GetPrjMsgHub().Unregister(m_hubId); }

// A language change refreshes the tree as well as the captions, because the root's label is a
// translated text; a trip change needs only the tree and the buttons.
int32_t CPrjTreeDlg::OnHub(int32_t sender, int32_t code, utHubParam_C, void* user) {
  auto* pane = static_cast<CPrjTreeDlg*>(user);
  if (sender == pane->m_hubId) return 0;
  if (code == kHubLanguageChanged) pane->SetCaptions();
  if (code == kHubTripChanged || code == kHubLanguageChanged) {
    pane->FillTree();
    pane->UpdateButtons();
  }
  return 0;
}

void CPrjTreeDlg::SetCaptions() {
  m_new->setText(LangText(IDS_NEW_TRIP));
  m_save->setText(LangText(IDS_SAVE_TRIP));
  m_remove->setText(LangText(IDS_REMOVE_CURRENT_TRIP_LINK));
  m_rename->setText(LangText(IDS_RENAME_TRIP));
}

void CPrjTreeDlg::FillTree() {
  m_filling = true;
  // Blocks the signals of the tree widget itself, so that setting the current item below does not
  // reach OnTripSelected() and open a trip.
  const QSignalBlocker block(m_tree);
  m_tree->clear();
  utStrPairList_C projects;
  TripMgr::Instance().ListProjects(projects);
  auto* root = new QTreeWidgetItem(m_tree, QStringList{LangText(IDS_TRIPS_TREE, {projects.GetCount()})});
  root->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
  root->setFlags(root->flags() | Qt::ItemIsEditable);
  const QString active = ActiveName();
  QTreeWidgetItem* selected = nullptr;
  for (int32_t i = 0; i < projects.GetCount(); ++i) {
    QTreeWidgetItem* item = m_tree->AddTrip(root, LangQString(projects.GetName(i)));
    if (!active.isEmpty() && item->text(0) == active) selected = item;
  }
  root->setExpanded(true);
  // With no open trip, or one that is not in the list, this is null and nothing is selected.
  m_tree->setCurrentItem(selected);
  m_filling = false;
}

// Depends on whether a trip is open, not on which item is selected.
void CPrjTreeDlg::UpdateButtons() {
  const bool open = TripMgr::Instance().GetActiveProject() != nullptr;
  m_save->setEnabled(open);
  m_remove->setEnabled(open);
  m_rename->setEnabled(open);
}

void CPrjTreeDlg::SelectActive() {
  QTreeWidgetItem* root = m_tree->topLevelItem(0);
  if (!root) return;
  const QString active = ActiveName();
  // Putting the selection back must not count as the user choosing a trip.
  const QSignalBlocker block(m_tree);
  for (int i = 0; i < root->childCount(); ++i) {
    if (!active.isEmpty() && root->child(i)->text(0) == active) {
      m_tree->setCurrentItem(root->child(i));
      return;
    }
  }
  m_tree->setCurrentItem(nullptr);
}

void CPrjTreeDlg::OnTripSelected(QTreeWidgetItem* item) {
  if (m_filling) return;
  // Only the root has no parent; it stands for no trip, so the selection returns to the open one.
  if (!item->parent()) {
    SelectActive();
    return;
  }
  // Opened once the tree has taken the click whole: a refusal told meanwhile, and the selection
  // put back on the open trip, are not undone by the rest of the click.
  const QString name = item->text(0);
  // The name is captured rather than the item, because the tree may be refilled before the call
  // runs. With the pane as context, the call is dropped if the pane is destroyed first.
  QTimer::singleShot(0, this, [this, name] { OpenTrip(name); });
}

void CPrjTreeDlg::OpenTrip(const QString& name) {
  // Choosing the trip that is already open does nothing, so it is not loaded again.
  if (!m_document || name == ActiveName()) return;
  if (!m_document->OpenProject(ToWide(name))) {
    // The open trip stays; so does its selection.
    SelectActive();
    return;
  }
  // Reached only after a successful open, so a refused trip is never remembered as the last one.
  if (!name.isEmpty()) CRegistrySetting::g_SetLastProject(ToWide(name));
}

void CPrjTreeDlg::OnLabelEdited(QTreeWidgetItem* item, const QString& text) {
  if (!item) return;
  if (text.isEmpty()) {
    // The editor that delivered the empty text is still closing, so a new one is opened from the
    // event loop.
    QTimer::singleShot(0, this, [this, item] { m_tree->editItem(item); });
    return;
  }
  // A trip's label renames that trip, open or not; the root's renames the open trip. The tree
  // refills on the document's broadcast.
  const QString old = item->parent() ? item->text(0) : ActiveName();
  if (old.isEmpty() || text == old || !m_document) return;
  m_document->RenameProject(ToWide(old), ToWide(text));
}

// Only starts the label editor; the rename itself happens in OnLabelEdited() once the edit is
// committed.
void CPrjTreeDlg::RenameTrip() {
  QTreeWidgetItem* item = m_tree->currentItem();
  if (item && item->parent()) m_tree->editItem(item);
}

void CPrjTreeDlg::RemoveCurrentTrip() {
  QTreeWidgetItem* item = m_tree->currentItem();
  if (!m_document || !item || !item->parent()) return;
  if (!m_document->DeleteProject(ToWide(item->text(0)), false)) return;
  QTreeWidgetItem* root = item->parent();
  const int index = root->indexOfChild(item);
  // The following trip is preferred, then the preceding one. With trips at 0, 1 and 2, removing 1
  // picks 2, and removing 2 finds no child 3 and picks 1. For a sole trip, children 1 and -1 are
  // both null, so there is no neighbour.
  QTreeWidgetItem* next = root->child(index + 1) ? root->child(index + 1) : root->child(index - 1);
  {
    const QSignalBlocker block(m_tree);
    delete item;
    m_tree->setCurrentItem(nullptr);
    // Counted after the deletion, so removing one of three trips shows 2.
    root->setText(0, LangText(IDS_TRIPS_TREE, {root->childCount()}));
  }
  // The neighbour opens.
  if (next) {
    const QString name = next->text(0);
    {
      // Selected silently, since OpenTrip() is called directly below and a signal would queue a
      // second attempt.
      const QSignalBlocker block(m_tree);
      m_tree->setCurrentItem(next);
    }
    OpenTrip(name);
  }
  // Nothing is current when there was no neighbour, or when opening it was refused and no listed
  // trip is open. The pane then refreshes itself before telling the others, as OnHub() ignores its
  // own message.
  if (m_tree->currentItem()) return;
  FillTree();
  UpdateButtons();
  TripChangedMsg::Send(m_hubId);
}
