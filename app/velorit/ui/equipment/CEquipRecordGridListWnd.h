#pragma once

#include <vector>

#include "velorit/ui/equipment/EquipGridView.h"

class CEquipRecordTableDlg;
class CSportMaintainRecord;
class duUnits_C;

// The grid of the record table: one row per maintenance record of the table's item with its state
// icon, name, date, cost, days and distance since the record and the note. A row released by
// mouse or key becomes the table's selected record; a double click edits it.
class CEquipRecordGridListWnd : public EquipGridView {
 public:
  explicit CEquipRecordGridListWnd(CEquipRecordTableDlg* owner, QWidget* parent = nullptr);

  // The rows of the records in list order, with the distance unit of the settings.
  void FillRecords(const std::vector<CSportMaintainRecord*>& records);
  CSportMaintainRecord* GetSelectedRecord() const;
  void SelectRecord(CSportMaintainRecord* record);

 private:
  CEquipRecordTableDlg* m_owner;
};

// The row of a record: its state icon and the six texts after it.
EquipGridRow_S EquipRecordRow(const CSportMaintainRecord& record, const duUnits_C& units);
