#pragma once

#include <vector>

class CSportEquipment;

// The equipment an activity is bound to after the user ticked items in a view that shows only some
// of them: the bound items the view did not show, in their stored order, then the ticked ones in
// row order.
std::vector<CSportEquipment*> EditedBinding(const std::vector<CSportEquipment*>& bound,
                                            const std::vector<CSportEquipment*>& shown,
                                            const std::vector<CSportEquipment*>& ticked);
