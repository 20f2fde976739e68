#include "EquipmentBinding.h"

#include <algorithm>

std::vector<CSportEquipment*> EditedBinding(const std::vector<CSportEquipment*>& bound,
                                            const std::vector<CSportEquipment*>& shown,
                                            const std::vector<CSportEquipment*>& ticked) {
  std::vector<CSportEquipment*> result;
  for (CSportEquipment* item : bound)
    if (std::find(shown.begin(), shown.end(), item) == shown.end()) result.push_back(item);
  for (CSportEquipment* item : ticked)
    if (std::find(result.begin(), result.end(), item) == result.end()) result.push_back(item);
  return result;
}
