#pragma once

#include <cstdint>
#include <vector>

#include "velorit/CSportDate.h"
#include "velorit/CSportValueObj.h"
#include "utList.h"
#include "utWString.h"

class CSportMaintainRecord;
class CSportTrack;
class CSportUser;
struct vrkPOI_C;

// An item of a user's equipment (a bike, shoes ...) with its purchase data and expected life, the
// tracks it was used on and its maintenance records.
class CSportEquipment : public CSportValueObj {
 public:
  static constexpr const char16_t* kTypeName = u"VrkTypeNameEquipment";
  static constexpr const char16_t* kPOIName = u"Equipment";
  // Units of a life or alarm period.
  enum Unit_E : int32_t { kYear = 0, kMonth = 1, kWeek = 2, kDay = 3 };
  static int32_t DaysPerUnit(int32_t unit);
  // Days of a life or alarm period of number units.
  static int64_t LimitDays(int32_t number, int32_t unit);

  explicit CSportEquipment(vrkPOI_C* record);
  int GetObjType() const override { return kEquipment; }

  CSportUser* GetOwner() const { return m_owner; }
  void SetOwner(CSportUser* owner);
  // The owner is gone (deleted); the item is kept unsaved like one of an unknown owner, and its
  // record names no user any more, so that a later user never takes it.
  void ForgetOwner();
  utWString_C GetName() const { return m_name; }
  void SetName(const utWString_C& name) { m_name = name; }
  int32_t GetSportType() const { return m_sportType; }
  void SetSportType(int32_t type) { m_sportType = type; }
  CSportDate GetPurchaseDate() const { return m_purchaseDate; }
  void SetPurchaseDate(const CSportDate& date) { m_purchaseDate = date; }
  double GetPrice() const { return m_price; }
  void SetPrice(double price) { m_price = price; }
  utWString_C GetModelName() const { return m_modelName; }
  void SetModelName(const utWString_C& name) { m_modelName = name; }
  bool GetExpectedLife(int32_t& number, int32_t& unit) const;
  void SetExpectedLife(int32_t number, int32_t unit);
  double GetExpectedDistance() const { return m_lifeDistance; }
  void SetExpectedDistance(double km) { m_lifeDistance = km; }
  bool HasAlarm() const { return m_alarm; }
  void SetAlarm(bool on) { m_alarm = on; }
  bool IsInUse() const { return m_inUse; }
  void SetInUse(bool inUse) { m_inUse = inUse; }
  utWString_C GetNote() const { return m_note; }
  void SetNote(const utWString_C& note) { m_note = note; }

  // Writes every attribute and the records'; false (nothing written) without an owner.
  bool Save();

  int32_t GetDaysInUse() const;
  double GetUsedDistance();
  // Distance of the bound tracks that start after the day.
  double GetDistanceAfter(const CSportDate& date) const;
  bool IsLifeDateExpired() const;
  bool IsLifeDistanceExceeded();
  bool IsLifeReached();

  int32_t GetMaintainRecords(utList_C<CSportMaintainRecord*>& out) const;
  CSportMaintainRecord* NewMaintainRecord();
  void AddMaintainRecord(CSportMaintainRecord* record) { m_records.push_back(record); }
  void RemoveMaintainRecord(CSportMaintainRecord* record);

  // Tracks bind and unbind themselves.
  void BindTrack(CSportTrack* track);
  void UnbindTrack(CSportTrack* track);
  void MarkUsedDistanceStale() { m_usedStale = true; }

  void DeleteFromDB() override;

 private:
  bool IsDateExpired() const;
  bool IsDistanceExceeded();

  CSportUser* m_owner = nullptr;
  utWString_C m_name;
  int32_t m_sportType = 0;
  CSportDate m_purchaseDate;
  double m_price = 0.0;
  utWString_C m_modelName;
  int32_t m_lifeNumber = 0;
  int32_t m_lifeUnit = 0;
  double m_lifeDistance = 0.0;
  bool m_alarm = false;
  bool m_inUse = false;
  utWString_C m_note;
  double m_usedDistance = 0.0;
  std::vector<CSportMaintainRecord*> m_records;
  bool m_usedStale = true;
  std::vector<CSportTrack*> m_tracks;
};
