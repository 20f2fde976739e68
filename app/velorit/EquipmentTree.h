#pragma once

#include <cstdint>
#include <vector>

class CSportEquipment;
class CSportUser;

// The equipment tree's layout: one group per sport type that has equipment, in the order of the
// user's first item of each type, with that type's items in the user's equipment order.
struct EquipTypeGroup_S {
  int32_t sportType = 0;
  std::vector<CSportEquipment*> items;
};
using EquipTreeLayout = std::vector<EquipTypeGroup_S>;

// The user's items of the sport type (9: all) in the user's order; none for a null user.
std::vector<CSportEquipment*> EquipmentOf(const CSportUser* user, int32_t sportType);

// Empty for a null user.
EquipTreeLayout EquipmentTreeLayout(const CSportUser* user);

// The item to select after one item of `before` is gone from `after`: its next sibling, else its
// previous one; when it was the last of its type, the first item of the next type, else of the
// previous type. Null when nothing is left or no item of `before` is missing.
CSportEquipment* SelectionAfterRemoval(const EquipTreeLayout& before, const EquipTreeLayout& after);
