#pragma once

#include <cstdint>
#include <vector>

#include "velorit/ui/equipment/EquipHubListener.h"
#include "velorit/ui/equipment/EquipListFrame.h"

class CEquipRecordGridListWnd;
class CSportEquipment;
class CSportMaintainRecord;

// The "Record Table" page of the equipment work area: the maintenance records of the item most
// recently announced as selected or changed, the record count and their total cost, and Add,
// Remove and Edit. It announces its own changes of records as a change of the item (hub code 304).
class CEquipRecordTableDlg : public EquipListFrame {
 public:
  explicit CEquipRecordTableDlg(QWidget* parent = nullptr);

  void UpdateTexts();
  // Shows the item's records (none without an item) and focuses the record.
  void Reload(CSportEquipment* item, CSportMaintainRecord* select);
  void EnableRecordButtons();
  void UpdateTotals(CSportEquipment* item);
  void SetSelectedRecord(CSportMaintainRecord* record, bool focus);

  void OnAdd() override;
  void OnRemove() override;
  void OnEdit() override;

  CEquipRecordGridListWnd* grid() const { return m_grid; }
  CSportEquipment* currentItem() const { return m_item; }
  CSportMaintainRecord* selectedRecord() const { return m_selected; }

 private:
  void OnHub(int32_t code, utHubParam_C param);
  // Reloads and tells the other windows that the item's records changed.
  void AfterChange(CSportMaintainRecord* select);

  CEquipRecordGridListWnd* m_grid;
  CSportEquipment* m_item = nullptr;
  CSportMaintainRecord* m_selected = nullptr;
  EquipHubListener m_hub;
};
