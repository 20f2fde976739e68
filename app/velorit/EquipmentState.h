#pragma once

#include <optional>
#include <vector>

#include "utWString.h"

class CSportEquipment;
class CSportMaintainRecord;
class duUnits_C;

// The alarm state of equipment as the grids show it, and the sums of its costs.

// The state icon of a grid row; the values are the grids' icon indexes (grey, red, orange).
enum EquipIcon_E : int {
  kEquipIconNone = -1,
  kEquipIconGrey = 0,
  kEquipIconRed = 1,
  kEquipIconOrange = 2,
};

// Red while the item's own life alarm is due, else orange while one of its records has a due
// alarm; grey instead of either when the item's alarm is off and its life is over anyway.
EquipIcon_E ItemStateIcon(CSportEquipment& item);
// Orange while the record's alarm is due; grey when its alarm is off and a limit is reached.
EquipIcon_E RecordStateIcon(const CSportMaintainRecord& record);

// The item's maintenance records in its order; none for a null item.
std::vector<CSportMaintainRecord*> MaintainRecordsOf(const CSportEquipment* item);
// The sum of the costs of the item's maintenance records.
double MaintenanceCost(const CSportEquipment& item);
// The prices of the items plus all their maintenance costs.
double EquipmentTotalCost(const std::vector<CSportEquipment*>& items);
double RecordsTotalCost(const std::vector<CSportMaintainRecord*>& records);

// What an alarm shows: the limit and the current value, each as a text, when one of the due tests
// holds; the distance texts win when both do.
struct EquipAlarmTexts_S {
  std::optional<utWString_C> limit;
  std::optional<utWString_C> current;
};
EquipAlarmTexts_S ItemAlarmTexts(CSportEquipment& item, const duUnits_C& units);
EquipAlarmTexts_S RecordAlarmTexts(const CSportMaintainRecord& record, const duUnits_C& units);
