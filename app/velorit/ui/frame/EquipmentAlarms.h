#pragma once

#include <vector>

class CSportEquipment;
class CSportMaintainRecord;
class CSportUser;

// The active user's due equipment alarms: the pieces (of every sport type) past their life date
// or distance, and the maintenance records of every piece whose date or distance alarm is due,
// each in the order of the user's equipment list.
struct EquipmentAlarms_S {
  std::vector<CSportEquipment*> pieces;
  std::vector<CSportMaintainRecord*> records;
  int Count() const { return static_cast<int>(pieces.size() + records.size()); }
};

// Nothing for a null user.
EquipmentAlarms_S CollectEquipmentAlarms(CSportUser* user);
