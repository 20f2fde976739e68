/*
 * Keeps a maintenance record's fields in members: the constructor loads them from the POI record
 * and Save writes them back together, so a setter alone changes nothing stored. The due checks
 * compare the days and the distance since the record's date with the alarm limits, and both need a
 * linked equipment item.
 */
#include "velorit/CSportMaintainRecord.h"

#include "velorit/CSportDB.h"
#include "velorit/CSportEquipment.h"
#include "velorit/SportToday.h"

namespace {

constexpr const char16_t* kEquipmentKey = u"MRecordEquipmentId";
constexpr const char16_t* kNameKey = u"MRecordName";
constexpr const char16_t* kDateKey = u"MRecordDate";
constexpr const char16_t* kCostKey = u"MRecordCost";
constexpr const char16_t* kHasAlarmKey = u"MRecordHasAlarm";
constexpr const char16_t* kAlarmNumberKey = u"MRecordAlarmDateNum";
constexpr const char16_t* kAlarmDistanceKey = u"MRecordAlarm";
constexpr const char16_t* kNoteKey = u"MRecordNote";

// The unit under which a period stored without one fires as it always did (1: 30 days, 2: 14 days,
// else that many days), so that the dialogs show what the alarm counts; month for no period.
int32_t UnitOfUnitlessPeriod(int32_t number) {
  if (number == 2) return CSportEquipment::kWeek;
  return number == 1 || number <= 0 ? CSportEquipment::kMonth : CSportEquipment::kDay;
}

}  // namespace

CSportMaintainRecord::CSportMaintainRecord(vrkPOI_C* record) : CSportValueObj(record, kFamilyName) {
  int32_t id = 0;
  // An ID of 0 means no equipment, and the pointer then stays null.
  if (GetInt(kEquipmentKey, id) && id != 0) m_equipment = CSportDB::Instance().FindEquipment(id);
  m_name = GetText(kNameKey);
  SportAttrAccess_T<CSportValueObj>::GetDate(kDateKey, m_date);
  GetDouble(kCostKey, m_cost);
  GetBool(kHasAlarmKey, m_hasAlarm);
  GetInt(kAlarmNumberKey, m_alarmNumber);
  // The number must be read before this line, because the fallback derives the unit from it: a
  // stored 2 without a unit becomes two weeks.
  if (!GetInt(kAlarmUnitKey, m_alarmUnit)) m_alarmUnit = UnitOfUnitlessPeriod(m_alarmNumber);
  GetDouble(kAlarmDistanceKey, m_alarmDistance);
  m_note = GetText(kNoteKey);
}

bool CSportMaintainRecord::GetAlarmPeriod(int32_t& number, int32_t& unit) const {
  number = m_alarmNumber;
  unit = m_alarmUnit;
  // Both outputs are filled even when the result is false, so a caller still gets a unit to show.
  return number > 0;
}

void CSportMaintainRecord::SetAlarmPeriod(int32_t number, int32_t unit) {
  m_alarmNumber = number;
  m_alarmUnit = unit;
}

void CSportMaintainRecord::Save() {
  if (m_equipment) SetInt(kEquipmentKey, m_equipment->GetID());
  SetText(kNameKey, m_name);
  SportAttrAccess_T<CSportValueObj>::SetDate(kDateKey, m_date);
  SetDouble(kCostKey, m_cost);
  SetBool(kHasAlarmKey, m_hasAlarm);
  SetInt(kAlarmNumberKey, m_alarmNumber);
  SetInt(kAlarmUnitKey, m_alarmUnit);
  SetDouble(kAlarmDistanceKey, m_alarmDistance);
  SetText(kNoteKey, m_note);
}

int32_t CSportMaintainRecord::GetDaysSince() const {
  // Today counts as well: a record dated today gives 1, one dated yesterday 2. A date in the
  // future is held at 0.
  const int32_t days = LocalToday().GetDayNumber() + 1 - m_date.GetDayNumber();
  return days > 0 ? days : 0;
}

double CSportMaintainRecord::GetDistanceSince() const {
  return m_equipment ? m_equipment->GetDistanceAfter(m_date) : 0.0;
}

int64_t CSportMaintainRecord::GetAlarmLimitDays() const {
  return CSportEquipment::LimitDays(m_alarmNumber, m_alarmUnit);
}

bool CSportMaintainRecord::DistanceDue() const {
  // A limit of 0 means no distance alarm, and reaching the limit exactly is not yet due.
  return m_equipment && m_alarmDistance > 0 && GetDistanceSince() > m_alarmDistance;
}

// A record without its equipment is never due.
bool CSportMaintainRecord::DateDue() const {
  // With a limit of 14 days and a record dated on day 100, day 113 counts as 14 and is not due;
  // day 114 counts as 15 and is.
  return m_equipment && m_alarmNumber > 0 && GetDaysSince() > GetAlarmLimitDays();
}

bool CSportMaintainRecord::IsDistanceAlarmDue() const { return m_hasAlarm && DistanceDue(); }
bool CSportMaintainRecord::IsDateAlarmDue() const { return m_hasAlarm && DateDue(); }
// Unlike the two checks above, this one ignores whether the alarm is switched on.
bool CSportMaintainRecord::IsDue() const { return DistanceDue() || DateDue(); }

void CSportMaintainRecord::DeleteFromDB() {
  // Unlinking comes first, so that the equipment does not go on listing a record that is being
  // deleted.
  if (m_equipment) m_equipment->RemoveMaintainRecord(this);
  m_equipment = nullptr;
  CSportValueObj::DeleteFromDB();
}
