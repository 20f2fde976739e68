#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "velorit/CFoodRecord.h"
#include "velorit/CSportDate.h"
#include "utList.h"
#include "utWString.h"

class CSportTrack;
class CSportUser;
struct vrkPOI_C;

// What a user noted about one day, and the day's workout from the user's activities. Written to
// the sport database only when it holds something.
class CSportDateRecord {
 public:
  static constexpr const char16_t* kFoodKey = u"RecordFieldIntakeFoods";

  CSportDateRecord(const CSportDate& date, CSportUser* owner);
  CSportDateRecord(const CSportDateRecord&) = delete;
  CSportDateRecord& operator=(const CSportDateRecord&) = delete;

  // A record built from its stored POI, filed with its owner when the stored user is known
  // (the result is then null: the owner keeps it); otherwise handed back, belonging to nobody.
  static std::unique_ptr<CSportDateRecord> Load(vrkPOI_C* record);
  void Save();
  // The owner is gone: the stored record names no user any more, so that a later user never
  // takes it.
  void DropOwner();

  CSportDate GetDate() const { return m_date; }
  CSportUser* GetOwner() const { return m_owner; }
  vrkPOI_C* GetRecord() const { return m_record; }

  void SetWeight(double kilograms);
  bool GetWeight(double& kilograms) const;
  double GetRecordedWeight() const { return m_weight; }
  double GetEstimatedWeight() const { return m_estimatedWeight; }
  void SetEstimatedWeight(double kilograms) { m_estimatedWeight = kilograms; }
  void SetBodyFat(double percent) { m_bodyFat = percent; }
  bool GetBodyFat(double& percent, double& fatMass) const;
  void SetWaist(double waist) { m_waist = waist; }
  bool GetWaist(double& waist) const;
  void SetHeartRate(int32_t rate) { m_heartRate = rate; }
  bool GetHeartRate(int32_t& rate) const;
  void SetBloodPressure(int32_t high, int32_t low);
  bool GetBloodPressure(int32_t& high, int32_t& low) const;
  void SetEnoughWater(int32_t flag) { m_enoughWater = flag; }
  int32_t GetEnoughWater() const { return m_enoughWater; }
  void SetDiary(const utWString_C& text) { m_diary = text; }
  bool GetDiary(utWString_C& text) const;
  void SetIntakeCalories(double kcal) { m_intakeCalories = kcal; }
  double GetIntakeCalories() const { return m_intakeCalories; }

  CFoodRecord* AddFood(int32_t kind, const utWString_C& name, const utWString_C& quantity, double calories);
  void RemoveFood(CFoodRecord* entry);
  int32_t GetFoods(utList_C<CFoodRecord*>& out) const;

  // The weight the owner's plan expects on this day; false when it is 0.
  bool GetPlannedWeight(double& kilograms) const;

  // The owner's activities that start on this day (local time) and whose type the owner's goal
  // counts.
  SportDuration GetWorkoutTime() const;
  double GetWorkoutDistance() const;
  double GetWorkoutCalories() const;
  int32_t GetWorkoutCaloriesWhole() const { return static_cast<int32_t>(GetWorkoutCalories()); }
  double GetWorkoutAscent() const;
  int32_t GetActivityCount() const;
  int32_t GetFirstSportType() const;

  // Gives the following days up to today this day's weight as their estimate, up to and including
  // the first of them with a recorded weight.
  void CarryWeightForward();

 private:
  std::vector<CSportTrack*> WorkoutTracks() const;
  bool IsEmpty() const;

  CSportUser* m_owner;
  CSportDate m_date;
  vrkPOI_C* m_record = nullptr;
  uint32_t m_serial = 0;
  double m_weight = 0.0;
  double m_estimatedWeight = 0.0;
  double m_bodyFat = 0.0;
  double m_waist = 0.0;
  int32_t m_heartRate = 0;
  int32_t m_highPressure = 0;
  int32_t m_lowPressure = 0;
  int32_t m_enoughWater = -1;
  utWString_C m_diary;
  double m_intakeCalories = 0.0;
  std::vector<std::unique_ptr<CFoodRecord>> m_foods;
};
