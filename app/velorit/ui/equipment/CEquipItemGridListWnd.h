#pragma once

#include <vector>

#include "velorit/ui/equipment/EquipGridView.h"
#include "velorit/ui/equipment/EquipHubListener.h"

class CEquipItemListDlg;
class CSportEquipment;
class duUnits_C;

// The grid of the equipment item list: one row per item with its state icon, name, model,
// purchase date, price, maintenance cost, days and distance in use, the in-use box and the note.
// A row released by mouse or key announces its item (hub code 305); a double click edits it and
// then announces it. It follows the selections that other windows announce.
class CEquipItemGridListWnd : public EquipGridView {
 public:
  static constexpr int kInUseColumn = 8;

  explicit CEquipItemGridListWnd(CEquipItemListDlg* owner, QWidget* parent = nullptr);

  // The rows of the items in list order, with the distance unit of the settings.
  void FillItems(const std::vector<CSportEquipment*>& items);
  CSportEquipment* GetSelectedEquipment() const;
  void SelectEquipment(CSportEquipment* item);

 private:
  void Announce(void* item);

  CEquipItemListDlg* m_owner;
  EquipHubListener m_hub;
};

// The row of an item: its state icon and the nine texts after it.
EquipGridRow_S EquipItemRow(CSportEquipment& item, const duUnits_C& units);
