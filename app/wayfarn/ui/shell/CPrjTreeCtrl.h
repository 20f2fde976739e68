#pragma once

#include <QTreeWidget>

// The trip tree: a root item counting the trips and one item per trip. Every label can be edited
// (F2, a click on the selected item or a double-click; Enter commits, Escape cancels); the edited
// text is handed on, never taken over by the item itself, since the tree is refilled once the trip
// is renamed.
class CPrjTreeCtrl : public QTreeWidget {
  Q_OBJECT

 public:
  explicit CPrjTreeCtrl(QWidget* parent = nullptr);

  // Makes a trip item, editable.
  QTreeWidgetItem* AddTrip(QTreeWidgetItem* root, const QString& name);

 signals:
  // A label edit ended with a text (possibly unchanged) for the item.
  void labelEdited(QTreeWidgetItem* item, const QString& text);
  void tripSelected(QTreeWidgetItem* item);
};
