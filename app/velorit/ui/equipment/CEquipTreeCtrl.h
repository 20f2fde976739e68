#pragma once

#include <QTreeWidget>

#include <unordered_map>

#include "velorit/ui/equipment/EquipHubListener.h"
#include "velorit/EquipmentTree.h"

class CSportEquipment;

// The equipment tree of the equipment page: the active user over one node per sport type that has
// equipment, over one node per item. Selecting a node announces its item (hub code 305, null for
// the user and type nodes); item nodes can be renamed in place, which announces the change (304).
// It rebuilds when the user or the equipment changes and follows the selections others announce.
class CEquipTreeCtrl : public QTreeWidget {
 public:
  explicit CEquipTreeCtrl(QWidget* parent = nullptr);

  // Rebuilds from the active user and selects the item's node (none for null) without
  // announcing it a second time.
  void RebuildTree(CSportEquipment* select);
  void SelectEquipment(CSportEquipment* item);
  // After an item was removed: rebuilds, selects the neighbour of the removed node and announces it.
  void RemoveSelectedNode();
  CSportEquipment* GetSelectedEquipment() const;
  void BroadcastSelection();

  static CSportEquipment* ItemOf(const QTreeWidgetItem* node);
  // The label editor open on a node, or null.
  QWidget* LabelEditor() const;

 protected:
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void commitData(QWidget* editor) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnHub(int32_t code, utHubParam_C param);
  void Build(CSportEquipment* select);

  EquipTreeLayout m_layout;
  std::unordered_map<CSportEquipment*, QTreeWidgetItem*> m_nodes;
  EquipHubListener m_hub;
};
