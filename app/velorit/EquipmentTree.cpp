/*
 * Turns a user's equipment into groups by sport type and works out which item takes the selection
 * once one has gone. EquipmentTreeLayout asks the user for the sport types and fills each group
 * through EquipmentOf; SelectionAfterRemoval then compares a layout taken before the removal with
 * one taken after it. Items are compared by pointer alone, so a removed one is not dereferenced
 * here.
 */
#include "velorit/EquipmentTree.h"

#include <algorithm>

#include "velorit/CSportUser.h"
#include "utList.h"

namespace {

bool Contains(const EquipTreeLayout& layout, const CSportEquipment* item) {
  return std::any_of(layout.begin(), layout.end(), [item](const EquipTypeGroup_S& group) {
    return std::find(group.items.begin(), group.items.end(), item) != group.items.end();
  });
}

}  // namespace

std::vector<CSportEquipment*> EquipmentOf(const CSportUser* user, int32_t sportType) {
  std::vector<CSportEquipment*> items;
  if (!user) return items;
  utList_C<CSportEquipment*> list;
  user->GetEquipments(list, sportType);
  for (utListNode_S* at = list.GetHeadPosition(); at;) items.push_back(utList_C<CSportEquipment*>::GetNext(at));
  return items;
}

EquipTreeLayout EquipmentTreeLayout(const CSportUser* user) {
  EquipTreeLayout layout;
  if (!user) return layout;
  std::vector<int32_t> types;
  user->GetEquipmentSportTypes(types);
  for (const int32_t type : types) layout.push_back({type, EquipmentOf(user, type)});
  return layout;
}

CSportEquipment* SelectionAfterRemoval(const EquipTreeLayout& before, const EquipTreeLayout& after) {
  for (size_t g = 0; g < before.size(); ++g) {
    const std::vector<CSportEquipment*>& items = before[g].items;
    for (size_t i = 0; i < items.size(); ++i) {
      if (Contains(after, items[i])) continue;
      // Only the first missing item is handled. With groups {A, B} and {C}, losing A selects B,
      // losing B selects A, and losing C selects A, the front of the previous group.
      if (i + 1 < items.size()) return items[i + 1];
      if (i > 0) return items[i - 1];
      if (g + 1 < before.size() && !before[g + 1].items.empty()) return before[g + 1].items.front();
      if (g > 0 && !before[g - 1].items.empty()) return before[g - 1].items.front();
      return nullptr;
    }
  }
  return nullptr;
}
