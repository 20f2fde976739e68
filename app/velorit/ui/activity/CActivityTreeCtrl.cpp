/*
 * Shows the active user's activities as a tree of user, sports, months and activities, and keeps
 * its selection in step with the other views. Rebuild makes all items anew, while RemoveTrack
 * takes out a single one; both maintain two tables, from activity to item and from day to that
 * day's first item. While items change, the widget's signals are blocked, and one NotifySelection
 * afterwards reports the result. Messages go out under the tree's own listener id, by which it
 * ignores them when they return. A new name passes from the delegate's editor to EndRename.
 */
#include "velorit/ui/activity/CActivityTreeCtrl.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <optional>

#include "velorit/ui/activity/ActivityTreeIcons.h"
#include "velorit/ui/activity/ActivityTreeLayout.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportUser.h"
#include "LangText.h"
#include "velorit/SummaryPages.h"
#include "velorit/VeloritHubCodes.h"
#include "vrkObj.h"

namespace {

// The day table's key: one per calendar day, cheap to make for every activity of a rebuild.
int32_t DayKey(const CSportDate& day) { return day.GetMonthIndex() * 32 + day.GetDay(); }

}  // namespace

// An item of the tree: it shows the picture of its level, which all items of the level share,
// and an activity's item holds its activity, takes a new name and has its name as tooltip.
class CActivityTreeCtrl::Item : public QTreeWidgetItem {
 public:
  // TrackOf tells activities from folders by this type before it casts, so no other item may carry
  // it.
  static constexpr int kActivityType = QTreeWidgetItem::UserType;

  Item(const QString& text, const QIcon& icon, CSportTrack* track)
      : QTreeWidgetItem(QStringList(text), track ? kActivityType : Type), m_icon(icon), m_track(track) {
    // Tree items are not editable by default, so the user, sport and month folders cannot be
    // renamed.
    if (track) setFlags(flags() | Qt::ItemIsEditable);
  }

  // An activity's name, elided where the pane is too narrow for it, is its tooltip in full.
  QVariant data(int column, int role) const override {
    // Answered from the member, so the icon is not stored among the item's own role data.
    if (column == 0 && role == Qt::DecorationRole) return QVariant(m_icon);
    // Taken from the display text at the moment of asking, so the tooltip follows a rename without
    // being set.
    if (column == 0 && role == Qt::ToolTipRole && m_track) return QTreeWidgetItem::data(column, Qt::DisplayRole);
    return QTreeWidgetItem::data(column, role);
  }
  CSportTrack* Track() const { return m_track; }

 private:
  const QIcon m_icon;
  CSportTrack* const m_track;
};

// Opens the label editor on the selected activity only and hands the edited text to the tree when
// the edit is committed (Enter or leaving the editor); Esc reverts without a call.
class CActivityTreeCtrl::NameDelegate : public QStyledItemDelegate {
 public:
  explicit NameDelegate(CActivityTreeCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // A null editor means that no edit starts: folders have no activity, and an item that is not
    // the current one is refused.
    if (!m_tree->GetSelectedTrack() || m_tree->itemFromIndex(index) != m_tree->currentItem()) return nullptr;
    auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
    // Set from here until destroyEditor, so m_editor tells whether a name is being edited.
    m_tree->m_editor = editor;
    return editor;
  }
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    m_tree->m_editor = nullptr;
    QStyledItemDelegate::destroyEditor(editor, index);
  }
  // The base class would write the typed text into the item. Here EndRename decides, since the
  // text may be empty or the stored name may differ from it.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
      m_tree->EndRename(m_tree->itemFromIndex(index), edit->text());
  }

 private:
  CActivityTreeCtrl* m_tree;
};

CActivityTreeCtrl::CActivityTreeCtrl(QWidget* parent)
    : QTreeWidget(parent),
      m_rootIcon(ActivityTreeIcon(kActivityRootIcon)),
      m_folderIcon(ActivityTreeIcon(kActivityFolderIcon)),
      m_activityIcon(ActivityTreeIcon(kActivityItemIcon)) {
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setSelectionMode(QAbstractItemView::SingleSelection);
  // The first click on an item only selects it; a click on the selected item or the edit key opens
  // the editor.
  setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  setFrameShape(QFrame::NoFrame);
  setIconSize(QSize(16, 16));
  setItemDelegate(new NameDelegate(this));
  connect(this, &QTreeWidget::itemSelectionChanged, this, &CActivityTreeCtrl::NotifySelection);
  m_listener = GetAppMsgHub().Register(&CActivityTreeCtrl::OnHubMessage, this);
}

CActivityTreeCtrl::~CActivityTreeCtrl() { GetAppMsgHub().Unregister(m_listener); }

CSportTrack* CActivityTreeCtrl::TrackOf(const QTreeWidgetItem* item) {
  // The type check makes the cast valid. Folders and a null item give null, so selecting a folder
  // reports no activity.
  return item && item->type() == Item::kActivityType ? static_cast<const Item*>(item)->Track() : nullptr;
}

QTreeWidgetItem* CActivityTreeCtrl::NewItem(QTreeWidgetItem* parent, const QString& text, const QIcon& icon,
                                            CSportTrack* track) {
  auto* item = new Item(text, icon, track);
  // Without a parent the item belongs to nobody yet, and the caller must put it into the tree.
  if (parent) parent->addChild(item);
  return item;
}

int CActivityTreeCtrl::Rebuild(CSportTrack* wanted) {
  int shown = 0;
  {
    // Clearing and filling would otherwise send selection changes from a half-built tree.
    const QSignalBlocker block(this);
    clear();
    // clear() has deleted the items, so the pointers in both tables are dead and must go in the
    // same step.
    m_days.clear();
    m_items.clear();
    CSportUser* user = CSportDB::Instance().GetActiveUser();
    if (user) {
      const std::vector<CSportTrack*>& tracks = user->GetSortedTracks();
      // One pass over the activities reads all the tree shows of them.
      std::vector<ActivityEntry_S> entries;
      // Views into the activities' own names, valid as long as no activity is renamed or freed.
      // The items below get copies.
      std::vector<std::u16string_view> names;  // by entry
      entries.reserve(tracks.size());
      names.reserve(tracks.size());
      m_items.reserve(static_cast<qsizetype>(tracks.size()));
      m_days.reserve(static_cast<qsizetype>(tracks.size()));
      for (CSportTrack* track : tracks) {
        entries.push_back({track, track->GetSportType(), track->GetStartDate(true)});
        names.push_back(track->TrackNameView());
      }
      // The items are made under a root outside the tree and go in at once.
      QTreeWidgetItem* root = NewItem(nullptr, LangQString(user->GetName()), m_rootIcon);
      QTreeWidgetItem *sportNode = nullptr, *monthNode = nullptr;
      QTreeWidgetItem *wantedItem = nullptr, *latestItem = nullptr, *lastItem = nullptr;
      CSportDate latest;
      for (const ActivitySportNode_S& sport : LayOutActivities(entries)) {
        sportNode = NewItem(root, LangQString(SportTypeDisplayName(sport.sportType)), m_folderIcon);
        for (const ActivityMonthNode_S& month : sport.months) {
          monthNode = NewItem(sportNode, ActivityMonthText(month.year, month.month), m_folderIcon);
          // The layout returns positions in entries. The names were pushed in the same loop, so
          // one index fits both.
          for (size_t index : month.entries) {
            const ActivityEntry_S& entry = entries[index];
            const std::u16string_view name = names[index];
            QTreeWidgetItem* item =
                NewItem(monthNode, QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())),
                        m_activityIcon, entry.track);
            m_items.insert(entry.track, item);
            // A strict comparison, so the first of equal dates stays: with 3 May, 5 May and 5 May
            // in tree order, the second item is the latest.
            if (latest < entry.date) {
              latest = entry.date;
              latestItem = item;
            }
            if (entry.track == wanted) wantedItem = item;
            // A day not yet in the table gets a null entry here, which the next line fills. Later
            // activities of that day leave it alone, also those under another sport, so the day
            // leads to its first item in tree order.
            QTreeWidgetItem*& dayItem = m_days[DayKey(entry.date)];
            if (!dayItem) dayItem = item;
            lastItem = item;
            ++shown;
          }
        }
      }
      addTopLevelItem(root);
      root->setExpanded(true);
      // After the loops these two hold the last sport and its last month, which are opened; both
      // are null without activities.
      if (sportNode) sportNode->setExpanded(true);
      if (monthNode) monthNode->setExpanded(true);
      // The choice falls back step by step: the wanted activity, the latest one, the last item
      // made if no date counted as later than the initial one, and at last the user's root.
      QTreeWidgetItem* select = wantedItem;
      if (!select && latestItem) {
        select = latestItem;
        latestItem->parent()->setExpanded(true);
      }
      if (!select) select = lastItem;
      setCurrentItem(select ? select : root);
    }
  }
  // Outside the block, so listeners see the finished tree. Without an active user the tree is
  // empty and nothing is sent.
  NotifySelection();
  return shown;
}

void CActivityTreeCtrl::RemoveTrack(CSportTrack* track) {
  const auto found = m_items.find(track);
  // An activity that the tree does not show, or that has already been removed, changes nothing and
  // sends nothing.
  if (found == m_items.end()) return;
  QTreeWidgetItem* item = found.value();
  m_items.erase(found);
  QTreeWidgetItem* month = item->parent();
  QTreeWidgetItem* next = nullptr;
  const int at = month->indexOfChild(item);
  // The following activity of the month is selected next, or else the preceding one. From A, B and
  // C, removing B leads to C and removing C leads to B; a lone A leaves next null, and its month
  // goes below.
  if (at + 1 < month->childCount()) {
    next = month->child(at + 1);
  } else if (at > 0) {
    next = month->child(at - 1);
  }
  {
    const QSignalBlocker block(this);
    // The day whose table entry is this item, if it is its day's first activity.
    const auto leads = std::find(m_days.cbegin(), m_days.cend(), item);
    // The key is copied out, because RepointDay changes the table that the iterator points into.
    const std::optional<int32_t> day = leads == m_days.cend() ? std::nullopt : std::optional(leads.key());
    delete item;
    // Must follow the deletion: RepointDay walks the tree and would otherwise find the leaving
    // item again.
    if (day) RepointDay(*day);
    // The month is empty now, so the next month of the same sport is tried, then the previous one,
    // and its first activity is selected. The neighbour is found before the month is deleted,
    // while its position is still known.
    if (!next && month->childCount() == 0) {
      QTreeWidgetItem* sport = month->parent();
      const int monthAt = sport->indexOfChild(month);
      QTreeWidgetItem* neighbour = monthAt + 1 < sport->childCount() ? sport->child(monthAt + 1)
                                   : monthAt > 0                     ? sport->child(monthAt - 1)
                                                                     : nullptr;
      if (neighbour) {
        neighbour->setExpanded(true);
        next = neighbour->child(0);
      }
      delete month;
    }
    if (next) {
      setCurrentItem(next);
    } else {
      // The sport has no other month. Other sports are not searched: the selection is emptied and
      // null goes out below.
      setCurrentItem(nullptr);
      clearSelection();
    }
  }
  NotifySelection();
}

void CActivityTreeCtrl::RepointDay(int32_t dayKey) {
  // Removed first, so a day whose last activity has gone keeps no entry and DayItem gives null for
  // it.
  m_days.remove(dayKey);
  // The day's first activity left: the next activity of that day in the tree's order takes it.
  for (QTreeWidgetItemIterator it(this); *it; ++it) {
    CSportTrack* track = TrackOf(*it);
    if (track && DayKey(track->GetStartDate(true)) == dayKey) {
      m_days.insert(dayKey, *it);
      return;
    }
  }
}

QTreeWidgetItem* CActivityTreeCtrl::DayItem(const CSportDate& day) const {
  // The key's factor of 32 leaves room for days 1 to 31, so months do not overlap: month index 100
  // with day 31 gives 3231, index 101 with day 1 gives 3233. A day without an activity gives null.
  return day.IsValid() ? m_days.value(DayKey(day)) : nullptr;
}

void CActivityTreeCtrl::SelectTrack(CSportTrack* track) {
  // Another view that reports no activity leaves the tree's selection as it is.
  if (!track) return;
  QTreeWidgetItem* item = m_items.value(track);
  if (item) {
    // If this changes the selection, the tree broadcasts it under its own id. If the item is
    // already selected, no signal comes, which ends the exchange between the views.
    setCurrentItem(item);
  } else {
    clearSelection();
  }
}

bool CActivityTreeCtrl::NotifySelection() {
  if (topLevelItemCount() == 0) return false;
  GetAppMsgHub().Broadcast(m_listener, kAppHubActivitySelected, GetSelectedTrack());
  return true;
}

CSportTrack* CActivityTreeCtrl::GetSelectedTrack() const {
  // Read from the selection, not from currentItem(), which can remain set after the selection was
  // cleared.
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? nullptr : TrackOf(selected.front());
}

void CActivityTreeCtrl::EndRename(QTreeWidgetItem* item, const QString& newName) {
  const QTreeWidgetItem* current = currentItem();
  if (newName.isEmpty()) {
    // An activity needs a name: the editor opens again once this edit has closed.
    const QPersistentModelIndex index(indexFromItem(item));
    // The delay lets the present editor close first. A rebuild may delete the item before then;
    // the persistent index turns invalid and no editor opens. With the tree as context, the call
    // is also dropped when the tree is destroyed.
    QTimer::singleShot(0, this, [this, index] {
      if (index.isValid()) edit(index);
    });
    return;
  }
  // Leaving the editor without a change also comes here; nothing is renamed, broadcast or stored.
  if (current && newName == current->text(0)) return;
  CSportTrack* track = GetSelectedTrack();
  if (!track) return;
  track->Rename(utWString_C(reinterpret_cast<const char16_t*>(newName.utf16())));
  // The stored name may carry a "(n)" that keeps it unique.
  item->setText(0, LangQString(track->GetTrackName()));
  SportDataChange_S change;
  change.kind = SportDataChange_S::kChanged;
  change.object = track->GetLine();
  change.activity = track;
  // Sent under the tree's own id. Otherwise its handler would take kChanged as a reason to rebuild
  // everything, though the one item already shows the new name.
  GetAppMsgHub().Broadcast(m_listener, kAppHubSportDataChanged, change);
  StoreConfirmedEdit(this);
}

int32_t CActivityTreeCtrl::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self) {
  auto* tree = static_cast<CActivityTreeCtrl*>(self);
  if (sender == tree->m_listener) return 0;
  if (code == kAppHubUsersChanged) {
    // The activities may now belong to another user, so no former selection is carried over and
    // Rebuild chooses the latest.
    tree->Rebuild(nullptr);
  } else if (code == kAppHubSportDataChanged && param) {
    const auto* change = param.Get(kAppHubSportDataChanged);
    if (change->kind == SportDataChange_S::kChanged) {
      // The selected activity is read before Rebuild clears the items, and is selected again if it
      // is still there.
      tree->Rebuild(tree->GetSelectedTrack());
    } else if (change->kind == SportDataChange_S::kActivityRemoved) {
      // Takes out the one item, so the folders that the user opened stay open. Other kinds of
      // change leave the tree alone.
      tree->RemoveTrack(change->activity);
    }
  } else if (code == kAppHubActivitySelected) {
    tree->SelectTrack(param.Read(kAppHubActivitySelected));
  }
  return 0;
}
