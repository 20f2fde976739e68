#pragma once

#include <cstdint>
#include <vector>

#include "velorit/ui/equipment/EquipHubListener.h"
#include "velorit/ui/equipment/EquipListFrame.h"

class CEquipItemGridListWnd;
class CSportEquipment;

// The "Item List" page of the equipment work area: every item of the active user in the grid,
// the item count and the total cost (prices and maintenance costs), and Add, Remove and Edit.
// It reloads on every change the hub announces (user, activities, equipment, language).
class CEquipItemListDlg : public EquipListFrame {
 public:
  explicit CEquipItemListDlg(QWidget* parent = nullptr);

  void UpdateTexts();
  // Lists the active user's items of the sport type (9: all) and focuses the item; without an
  // active user the list is empty.
  void Reload(int32_t sportType, CSportEquipment* select);
  void UpdateTotals(const std::vector<CSportEquipment*>& items);
  void EnableItemButtons(bool enable);

  void OnAdd() override;
  void OnRemove() override;
  void OnEdit() override;

  CEquipItemGridListWnd* grid() const { return m_grid; }

 private:
  void OnHub(int32_t code, utHubParam_C param);
  std::vector<CSportEquipment*> ShownItems() const;
  // The item while it belongs to the active user, else null (a removed one).
  static CSportEquipment* Kept(CSportEquipment* item);

  CEquipItemGridListWnd* m_grid;
  int32_t m_sportType = 9;
  EquipHubListener m_hub;
};
