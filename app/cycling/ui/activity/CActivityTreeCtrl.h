#pragma once

#include <QHash>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QTreeWidget>

#include <cstdint>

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
  // Day text "%d/%d/%d" to the item of the first activity of that day in the tree's order.
  const QHash<QString, QTreeWidgetItem*>& GetDayTable() const { return m_days; }
  // The label editor while an activity is being renamed, else null.
  QLineEdit* GetEditControl() const { return m_editor; }
  int32_t ListenerId() const { return m_listener; }

  static CSportTrack* TrackOf(const QTreeWidgetItem* item);

 private:
  class NameDelegate;

  QTreeWidgetItem* NewItem(QTreeWidgetItem* parent, const QString& text, int icon);
  // Where the day of a removed item now starts, or nothing.
  void RepointDay(const QString& day);
  void EndRename(QTreeWidgetItem* item, const QString& newName);
  static int32_t OnHubMessage(int32_t sender, int32_t code, void* param, void* self);

  QHash<QString, QTreeWidgetItem*> m_days;
  QHash<CSportTrack*, QTreeWidgetItem*> m_items;
  QIcon m_icons[3];
  QPointer<QLineEdit> m_editor;
  int32_t m_listener = 0;
};
