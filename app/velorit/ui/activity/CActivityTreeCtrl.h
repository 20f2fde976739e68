#pragma once

#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

#include <cstdint>

#include "velorit/CSportDate.h"
#include "utMsgHub.h"

class CSportTrack;

// The active user's activities by sport type, month and day: the user over the sport types over
// "year/month" nodes over the activities. The selected activity goes to the view hub (306); the
// tree rebuilds on 300 and on 302 kind 0, drops a removed activity on 302 kind 2 and follows 306
// of other senders. An activity is renamed by editing its label (F2, or a click on the selected
// item); Esc ends the edit without renaming.
class CActivityTreeCtrl : public QTreeWidget {
 public:
  explicit CActivityTreeCtrl(QWidget* parent = nullptr);
  ~CActivityTreeCtrl() override;

  // Builds the tree anew and selects `wanted` (may be null), else the first activity of the
  // latest day; ends with one 306 of the selection. Returns the number of activities shown.
  int Rebuild(CSportTrack* wanted);
  // Takes the activity's item out and selects the next one (Algorithms of the tree).
  void RemoveTrack(CSportTrack* track);
  // Selects the activity's item; an activity without item clears the selection. Null does nothing.
  void SelectTrack(CSportTrack* track);
  // 306 with the selected activity (null for none); false, sending nothing, for an empty tree.
  bool NotifySelection();

  // The activity of the selected item; null for the user, sport type and month nodes.
  CSportTrack* GetSelectedTrack() const;
  // The item of the first activity of the day in the tree's order; null for a day without one
  // and for an invalid date.
  QTreeWidgetItem* DayItem(const CSportDate& day) const;
  // The number of days with an activity.
  int DayCount() const { return static_cast<int>(m_days.size()); }
  // The label editor while an activity is being renamed, else null.
  QLineEdit* GetEditControl() const { return m_editor; }
  int32_t ListenerId() const { return m_listener; }

  static CSportTrack* TrackOf(const QTreeWidgetItem* item);

 private:
  class NameDelegate;
  class Item;

  // A new last child of parent (none: a root outside the tree); an activity's item when track is set.
  QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, const QString& text, const QIcon& icon,
                           CSportTrack* track = nullptr);
  // Where the day of a removed item now starts, or nothing.
  void RepointDay(int32_t dayKey);
  void EndRename(QTreeWidgetItem* item, const QString& newName);
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self);

  QHash<int32_t, QTreeWidgetItem*> m_days;  // by the day's key
  QHash<CSportTrack*, QTreeWidgetItem*> m_items;
  const QIcon m_rootIcon, m_folderIcon, m_activityIcon;
  QPointer<QLineEdit> m_editor;
  int32_t m_listener = 0;
};
