/*
 * Fills the user tree from the sport database and reports the selected user to the profile page. A
 * rebuild, a change of selection and gaining focus all end in SyncPages, the one place that calls
 * the owner. Hub messages about the language or the users cause a full rebuild, after which the
 * active user is selected again if it is in the list.
 */
#include "velorit/ui/profile/CProfileTreeCtrl.h"

#include <QPainter>
#include <QPixmap>

#include "velorit/ui/profile/CProfilePageDlg.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportUser.h"
#include "ItemObject.h"
#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "velorit/VeloritHubCodes.h"

namespace {

// The item data role that holds the user object; only the user rows get it.
constexpr int kUserRole = Qt::UserRole + 1;

// A person's head and shoulders in the colour, on a 16-pixel square.
void DrawPerson(QPainter& p, const QColor& colour, int x, int size) {
  p.setBrush(colour);
  p.drawEllipse(QRectF(x + size * 0.3, 1, size * 0.4, size * 0.4));
  // Angles are in sixteenths of a degree, so 180 * 16 draws the upper half of the ellipse. With
  // size 12 it begins at height 6, just below the head, which ends at 5.8.
  p.drawChord(QRectF(x + size * 0.1, size * 0.5, size * 0.8, size * 0.9), 0, 180 * 16);
}

// The three pictures of the tree: the profile book, the user group and one user.
QIcon TreeIcon(int index) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 60, 120), 1));
  if (index == 0) {
    p.setBrush(QColor(90, 90, 255));
    p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 4.5, 6, 3));
  } else if (index == 2) {
    // The paler person goes first, so the one in front covers part of it.
    DrawPerson(p, QColor(150, 170, 220), 4, 12);
    DrawPerson(p, QColor(60, 110, 200), 0, 12);
  } else {
    // Any index other than 0 and 2 lands here; Rebuild passes 9 for a user row.
    DrawPerson(p, QColor(230, 160, 60), 1, 14);
  }
  return QIcon(pixmap);
}

}  // namespace

CProfileTreeCtrl::CProfileTreeCtrl(CProfilePageDlg* owner, QWidget* parent) : QTreeWidget(parent), m_owner(owner) {
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setFrameShape(QFrame::NoFrame);
  setIconSize(QSize(16, 16));
  connect(this, &QTreeWidget::itemSelectionChanged, this, &CProfileTreeCtrl::SyncPages);
  m_listener = GetAppMsgHub().Register(&CProfileTreeCtrl::OnHub, this);
}

CProfileTreeCtrl::~CProfileTreeCtrl() { GetAppMsgHub().Unregister(m_listener); }

void CProfileTreeCtrl::Rebuild() {
  // Without the block, clearing the tree and selecting the active user would each run SyncPages on
  // a half-built tree. The call at the end reports the final selection once.
  const QSignalBlocker block(this);
  clear();
  auto* root = new QTreeWidgetItem(this, QStringList(LangText(IDS_PROFILE)));
  root->setIcon(0, TreeIcon(0));
  auto* users = new QTreeWidgetItem(root, QStringList(LangText(IDS_USER)));
  users->setIcon(0, TreeIcon(2));
  CSportDB& db = CSportDB::Instance();
  CSportUser* active = db.GetActiveUser();
  utList_C<CSportUser*> list;
  db.FindUsers(u"", list);
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) {
    CSportUser* user = utList_C<CSportUser*>::GetNext(pos);
    QString label = LangQString(user->GetName());
    if (user == active) label += QLatin1Char('(') + LangText(IDS_ACTIVE_USER) + QLatin1Char(')');
    auto* item = new QTreeWidgetItem(users, QStringList(label));
    item->setIcon(0, TreeIcon(9));
    item->setData(0, kUserRole, ItemObject(user));
    // Selects the row too, since the tree is in single selection mode. With no active user in the
    // list nothing is selected, and the owner gets null.
    if (user == active) setCurrentItem(item);
  }
  users->setExpanded(true);
  root->setExpanded(true);
  SyncPages();
}

CSportUser* CProfileTreeCtrl::UserOf(const QTreeWidgetItem* item) {
  return item ? ObjectOfItem<CSportUser>(item->data(0, kUserRole)) : nullptr;
}

void CProfileTreeCtrl::SyncPages() {
  // Before the first Rebuild the tree has no rows, so gaining focus then reports nothing.
  if (topLevelItemCount() == 0 || !m_owner) return;
  const QList<QTreeWidgetItem*> selected = selectedItems();
  m_owner->ShowSelection(CProfilePageDlg::kUserKind, selected.isEmpty() ? nullptr : UserOf(selected.front()));
}

void CProfileTreeCtrl::focusInEvent(QFocusEvent* event) {
  QTreeWidget::focusInEvent(event);
  // Reports the selection again although it has not changed, which brings the user's page back to
  // the front.
  SyncPages();
}

int32_t CProfileTreeCtrl::OnHub(int32_t sender, int32_t code, utHubParam_C param, void* self) {
  auto* tree = static_cast<CProfileTreeCtrl*>(self);
  if (sender == tree->m_listener) return 0;
  if (code == kAppHubLanguageChanged) {
    tree->Rebuild();
  } else if (code == kAppHubUsersChanged && param) {
    // The message is read only when it carries a parameter, as the condition above checks first.
    const int32_t kind = param.Get(kAppHubUsersChanged)->kind;
    // A range test, so it relies on the order of the change kinds: a kind placed between these two
    // would also rebuild the tree.
    if (kind >= UsersChange_S::kAdded && kind <= UsersChange_S::kActiveUserSet) tree->Rebuild();
  }
  return 0;
}
