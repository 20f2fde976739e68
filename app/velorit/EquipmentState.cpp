/*
 * Works out the state icons, alarm texts and cost sums of equipment and its maintenance records.
 * Nothing is stored here: each call asks the objects again, so a result is as current as their
 * answers. Items and records have different limits, but both are brought into one set of alarm
 * values, from which a shared step makes the texts.
 */
#include "velorit/EquipmentState.h"

#include "velorit/CSportEquipment.h"
#include "velorit/CSportMaintainRecord.h"
#include "velorit/EquipmentTexts.h"
#include "utList.h"

namespace {

bool RecordAlarmDue(const CSportMaintainRecord& record) {
  return record.IsDateAlarmDue() || record.IsDistanceAlarmDue();
}

}  // namespace

std::vector<CSportMaintainRecord*> MaintainRecordsOf(const CSportEquipment* item) {
  std::vector<CSportMaintainRecord*> records;
  if (!item) return records;
  utList_C<CSportMaintainRecord*> list;
  item->GetMaintainRecords(list);
  for (utListNode_S* at = list.GetHeadPosition(); at;) records.push_back(utList_C<CSportMaintainRecord*>::GetNext(at));
  return records;
}

EquipIcon_E ItemStateIcon(CSportEquipment& item) {
  EquipIcon_E icon = kEquipIconNone;
  // The item's own limits outrank its records, which are not even looked at once the icon is red.
  if (item.IsLifeDistanceExceeded() || item.IsLifeDateExpired()) {
    icon = kEquipIconRed;
  } else {
    for (CSportMaintainRecord* record : MaintainRecordsOf(&item)) {
      if (RecordAlarmDue(*record)) {
        icon = kEquipIconOrange;
        break;
      }
    }
  }
  // Runs last because it overrides the result above: with the item's alarm off and its life
  // reached, even an orange from a due record turns grey. With the alarm off and life left, the
  // orange stays.
  if (!item.HasAlarm() && item.IsLifeReached()) icon = kEquipIconGrey;
  return icon;
}

EquipIcon_E RecordStateIcon(const CSportMaintainRecord& record) {
  if (RecordAlarmDue(record)) return kEquipIconOrange;
  if (!record.HasAlarm() && record.IsDue()) return kEquipIconGrey;
  return kEquipIconNone;
}

double MaintenanceCost(const CSportEquipment& item) { return RecordsTotalCost(MaintainRecordsOf(&item)); }

double EquipmentTotalCost(const std::vector<CSportEquipment*>& items) {
  double total = 0.0;
  // Null entries are not allowed in the list. An item priced 100 with records costing 20 and 15
  // adds 135.
  for (const CSportEquipment* item : items) total += item->GetPrice() + MaintenanceCost(*item);
  return total;
}

double RecordsTotalCost(const std::vector<CSportMaintainRecord*>& records) {
  double total = 0.0;
  for (const CSportMaintainRecord* record : records) total += record->GetCost();
  return total;
}

namespace {

// The limits and values of one alarm, each filled only when its test holds.
struct AlarmValues_S {
  // The callers fill in every number whether or not its alarm is due; the two flags alone decide
  // which ones become text.
  bool dateDue = false;
  int32_t number = 0, unit = 0;
  int64_t days = 0;
  bool distanceDue = false;
  double limitKm = 0.0, currentKm = 0.0;
};

EquipAlarmTexts_S TextsOf(const AlarmValues_S& v, const duUnits_C& units) {
  EquipAlarmTexts_S texts;
  if (v.dateDue) {
    texts.limit = EquipPeriodText(v.number, v.unit);
    texts.current = EquipDaysText(v.days);
  }
  // Comes second so that it overwrites the date texts when both alarms are due. With neither due,
  // both texts stay unset.
  if (v.distanceDue) {
    texts.limit = EquipDistanceText(v.limitKm, units);
    texts.current = EquipDistanceText(v.currentKm, units);
  }
  return texts;
}

}  // namespace

EquipAlarmTexts_S ItemAlarmTexts(CSportEquipment& item, const duUnits_C& units) {
  AlarmValues_S v;
  v.dateDue = item.IsLifeDateExpired();
  item.GetExpectedLife(v.number, v.unit);
  v.days = item.GetDaysInUse();
  v.distanceDue = item.IsLifeDistanceExceeded();
  v.limitKm = item.GetExpectedDistance();
  v.currentKm = item.GetUsedDistance();
  return TextsOf(v, units);
}

EquipAlarmTexts_S RecordAlarmTexts(const CSportMaintainRecord& record, const duUnits_C& units) {
  AlarmValues_S v;
  v.dateDue = record.IsDateAlarmDue();
  record.GetAlarmPeriod(v.number, v.unit);
  // Counted by the record's own "since" values, where ItemAlarmTexts takes the item's whole use.
  v.days = record.GetDaysSince();
  v.distanceDue = record.IsDistanceAlarmDue();
  v.limitKm = record.GetAlarmDistance();
  v.currentKm = record.GetDistanceSince();
  return TextsOf(v, units);
}
