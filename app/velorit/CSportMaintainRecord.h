#pragma once

#include <cstdint>

#include "velorit/CSportDate.h"
#include "velorit/CSportValueObj.h"
#include "utWString.h"

class CSportEquipment;
struct vrkPOI_C;

// A maintenance done on an equipment item, with an optional alarm after a period or a distance.
class CSportMaintainRecord : public CSportValueObj {
 public:
  static constexpr const char16_t* kTypeName = u"VrkTypeNameMaintainRecord";
  static constexpr const char16_t* kFamilyName = u"MAINTAIN_RECORD_TYPE_NAME";
  static constexpr const char16_t* kPOIName = u"Maintain Record";
  // The alarm period's unit (CSportEquipment::Unit_E). Records of older runs have none: they take
  // the unit under which their period fires as it did then (1: a month, 2: two weeks, else days).
  static constexpr const char16_t* kAlarmUnitKey = u"MRecordAlarmDateUnit";

  explicit CSportMaintainRecord(vrkPOI_C* record);
  int GetObjType() const override { return kMaintainRecord; }

  CSportEquipment* GetEquipment() const { return m_equipment; }
  void SetEquipment(CSportEquipment* item) { m_equipment = item; }
  utWString_C GetName() const { return m_name; }
  void SetName(const utWString_C& name) { m_name = name; }
  CSportDate GetDate() const { return m_date; }
  void SetDate(const CSportDate& date) { m_date = date; }
  double GetCost() const { return m_cost; }
  void SetCost(double cost) { m_cost = cost; }
  bool HasAlarm() const { return m_hasAlarm; }
  void SetHasAlarm(bool on) { m_hasAlarm = on; }
  bool GetAlarmPeriod(int32_t& number, int32_t& unit) const;
  void SetAlarmPeriod(int32_t number, int32_t unit);
  double GetAlarmDistance() const { return m_alarmDistance; }
  void SetAlarmDistance(double km) { m_alarmDistance = km; }
  utWString_C GetNote() const { return m_note; }
  void SetNote(const utWString_C& note) { m_note = note; }

  void Save();

  int32_t GetDaysSince() const;
  double GetDistanceSince() const;
  // The alarm period in days: number x days of the unit, the unit the dialogs show.
  int64_t GetAlarmLimitDays() const;
  bool IsDistanceAlarmDue() const;
  bool IsDateAlarmDue() const;
  bool IsDue() const;

  void DeleteFromDB() override;

 private:
  bool DistanceDue() const;
  bool DateDue() const;

  CSportEquipment* m_equipment = nullptr;
  utWString_C m_name;
  CSportDate m_date;
  double m_cost = 0.0;
  bool m_hasAlarm = false;
  int32_t m_alarmNumber = 0;
  int32_t m_alarmUnit = 0;
  double m_alarmDistance = 0.0;
  utWString_C m_note;
};
