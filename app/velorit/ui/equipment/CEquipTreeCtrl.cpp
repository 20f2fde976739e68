/*
 * Builds a tree of user, sport types and items for the active user and keeps it in step with the
 * hub. Build creates the nodes, stores the item pointer in each item node and fills m_nodes for
 * the way back, so node pointers are valid only until the next Build. Selections made in the tree
 * leave through BroadcastSelection; those of other windows enter through SelectEquipment with
 * signals blocked, so they are not echoed. A rename runs from edit to commitData, which changes,
 * announces and stores the item.
 */
#include "velorit/ui/equipment/CEquipTreeCtrl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "velorit/CSportDB.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/ui/equipment/EquipIcons.h"
#include "velorit/ui/equipment/EquipWideText.h"
#include "ItemObject.h"
#include "LangText.h"
#include "velorit/SummaryPages.h"
#include "velorit/VeloritHubCodes.h"

namespace {

// Only item nodes get data under this role, which is how ItemOf tells them from the user and type
// nodes.
constexpr int kItemRole = Qt::UserRole + 1;

bool IsEditorKey(const QKeyEvent* key) {
  return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape;
}

}  // namespace

CEquipTreeCtrl::CEquipTreeCtrl(QWidget* parent)
    : QTreeWidget(parent), m_hub([this](int32_t code, utHubParam_C param) { OnHub(code, param); }) {
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // Renaming starts with a click on the node already selected or with the platform's edit key, not
  // with a double click.
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setFrameShape(QFrame::NoFrame);
  setIconSize(QSize(16, 16));
  connect(this, &QTreeWidget::itemSelectionChanged, this, &CEquipTreeCtrl::BroadcastSelection);
}

CSportEquipment* CEquipTreeCtrl::ItemOf(const QTreeWidgetItem* node) {
  return node ? ObjectOfItem<CSportEquipment>(node->data(0, kItemRole)) : nullptr;
}

void CEquipTreeCtrl::Build(CSportEquipment* select) {
  // clear() and setCurrentItem would otherwise emit itemSelectionChanged and broadcast selections
  // of a half-built tree.
  const QSignalBlocker block(this);
  clear();
  // clear() deletes the nodes, so the map must be emptied with it or it would hold dangling
  // pointers.
  m_nodes.clear();
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  // Kept as the picture of what the tree shows; RemoveSelectedNode compares it with the layout
  // after the removal.
  m_layout = EquipmentTreeLayout(user);
  if (!user) return;
  auto* root = new QTreeWidgetItem(this, QStringList(LangQString(user->GetName())));
  root->setIcon(0, EquipTreeIcon(kTreeImageUser));
  QTreeWidgetItem* lastType = nullptr;
  QTreeWidgetItem* chosen = nullptr;
  for (const EquipTypeGroup_S& group : m_layout) {
    lastType = new QTreeWidgetItem(root, QStringList(LangQString(SportTypeDisplayName(group.sportType))));
    lastType->setIcon(0, EquipTreeIcon(kTreeImageFolder));
    for (CSportEquipment* item : group.items) {
      auto* node = new QTreeWidgetItem(lastType, QStringList(LangQString(item->GetName())));
      node->setIcon(0, EquipTreeIcon(kTreeImageShortcut));
      node->setData(0, kItemRole, ItemObject(item));
      node->setFlags(node->flags() | Qt::ItemIsEditable);
      m_nodes[item] = node;
      if (item == select) chosen = node;
    }
  }
  root->setExpanded(true);
  // After the loop lastType is the last group. With three groups and the chosen item in the first,
  // the first and third start open and the second closed.
  if (lastType) lastType->setExpanded(true);
  if (chosen) {
    chosen->parent()->setExpanded(true);
    setCurrentItem(chosen);
  }
}

void CEquipTreeCtrl::RebuildTree(CSportEquipment* select) {
  Build(select);
  // Build was silent, so this is the one announcement. It is left out when nothing was to be
  // selected or the item has no node under the active user.
  if (select && GetSelectedEquipment() == select) BroadcastSelection();
}

void CEquipTreeCtrl::SelectEquipment(CSportEquipment* item) {
  if (!item) return;
  // The selection was announced already; the tree only follows it.
  const QSignalBlocker block(this);
  const auto found = m_nodes.find(item);
  if (found == m_nodes.end()) {
    // Qt keeps selection and current item apart: GetSelectedEquipment reads the first, commitData
    // and LabelEditor the second, so both are reset.
    clearSelection();
    setCurrentItem(nullptr);
    return;
  }
  found->second->parent()->setExpanded(true);
  setCurrentItem(found->second);
}

void CEquipTreeCtrl::RemoveSelectedNode() {
  // Copied before Build, which overwrites m_layout. The item must already be gone from the user's
  // equipment, or both layouts would be equal.
  const EquipTreeLayout before = m_layout;
  const EquipTreeLayout after = EquipmentTreeLayout(CSportDB::Instance().GetActiveUser());
  Build(SelectionAfterRemoval(before, after));
  BroadcastSelection();
}

CSportEquipment* CEquipTreeCtrl::GetSelectedEquipment() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? nullptr : ItemOf(selected.front());
}

void CEquipTreeCtrl::BroadcastSelection() {
  // Build adds the user node whenever there is an active user, so an empty tree means there is no
  // user to announce a selection for.
  if (topLevelItemCount() == 0) return;
  CSportEquipment* item = GetSelectedEquipment();
  m_hub.Send(kAppHubEquipmentSelected, item);
}

QWidget* CEquipTreeCtrl::LabelEditor() const {
  QTreeWidgetItem* node = currentItem();
  return node ? indexWidget(indexFromItem(node)) : nullptr;
}

// Only item nodes take a new name; Enter and Escape belong to the open editor, not to the
// shortcuts of the windows around it.
bool CEquipTreeCtrl::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  if (!ItemOf(itemFromIndex(index))) return false;
  if (!QTreeWidget::edit(index, trigger, event)) return false;
  // After a click on a selected node Qt opens the editor with a delay, through a second call of
  // edit, so there may be no widget yet.
  if (QWidget* editor = indexWidget(index)) editor->installEventFilter(this);
  return true;
}

bool CEquipTreeCtrl::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && IsEditorKey(static_cast<QKeyEvent*>(event))) {
    // Accepting the override makes Qt deliver the key to the editor as a normal key press instead
    // of triggering a shortcut.
    event->accept();
    return true;
  }
  return QTreeWidget::eventFilter(watched, event);
}

// The name is taken from the editor; the tree writes the node itself.
void CEquipTreeCtrl::commitData(QWidget* editor) {
  auto* line = qobject_cast<QLineEdit*>(editor);
  QTreeWidgetItem* node = currentItem();
  if (!line || !node) return;
  const QString name = line->text();
  CSportEquipment* item = ItemOf(node);
  if (name.isEmpty()) {
    // Once this editor has closed, a new one opens on the same item.
    QTimer::singleShot(0, this, [this, item] {
      // The item is looked up again because a rebuild in the meantime would have deleted the node.
      const auto found = m_nodes.find(item);
      if (found != m_nodes.end()) editItem(found->second);
    });
    return;
  }
  if (name == node->text(0) || !item) return;
  item->SetName(EquipWideText(name));
  // The tree does not hear its own message, so no rebuild follows the Send below and the node has
  // to get its text here.
  node->setText(0, name);
  EquipChange change{EquipChange::kChanged, item};
  m_hub.Send(kAppHubEquipmentChanged, change);
  StoreConfirmedEdit(this);
}

void CEquipTreeCtrl::OnHub(int32_t code, utHubParam_C param) {
  switch (code) {
    case kAppHubUsersChanged:
      RebuildTree(nullptr);
      return;
    case kAppHubEquipmentChanged: {
      const auto* change = param.Get(kAppHubEquipmentChanged);
      if (!change) return;
      if (change->code == EquipChange::kAdded || change->code == EquipChange::kChanged) RebuildTree(change->item);
      if (change->code == EquipChange::kRemoved) RemoveSelectedNode();
      return;
    }
    case kAppHubEquipmentSelected:
      if (param) SelectEquipment(param.Read(kAppHubEquipmentSelected));
      return;
    default:
      return;
  }
}
