/*
 * Walks the user's equipment list twice, for the pieces and then for their maintenance records,
 * and hands back the list's own pointers without taking ownership.
 */
#include "velorit/ui/frame/EquipmentAlarms.h"

#include "velorit/CSportEquipment.h"
#include "velorit/CSportMaintainRecord.h"
#include "velorit/CSportUser.h"
#include "utList.h"

namespace {

// The sport type that stands for all of them.
constexpr int32_t kAllSportTypes = 9;

}  // namespace

EquipmentAlarms_S CollectEquipmentAlarms(CSportUser* user) {
  EquipmentAlarms_S alarms;
  if (!user) return alarms;
  utList_C<CSportEquipment*> pieces;
  user->GetEquipments(pieces, kAllSportTypes);
  for (utListNode_S* at = pieces.GetHeadPosition(); at;) {
    // GetNext also moves the position on, so it must run exactly once per turn.
    CSportEquipment* piece = utList_C<CSportEquipment*>::GetNext(at);
    // A piece past both limits is added once.
    if (piece->IsLifeDateExpired() || piece->IsLifeDistanceExceeded()) alarms.pieces.push_back(piece);
  }
  for (utListNode_S* at = pieces.GetHeadPosition(); at;) {
    utList_C<CSportMaintainRecord*> records;
    utList_C<CSportEquipment*>::GetNext(at)->GetMaintainRecords(records);
    for (utListNode_S* r = records.GetHeadPosition(); r;) {
      CSportMaintainRecord* record = utList_C<CSportMaintainRecord*>::GetNext(r);
      // Checked for pieces within their life too: one expired piece with two due records makes
      // Count() 3.
      if (record->IsDateAlarmDue() || record->IsDistanceAlarmDue()) alarms.records.push_back(record);
    }
  }
  return alarms;
}
