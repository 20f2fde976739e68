#pragma once

#include <array>
#include <cstdint>

#include "velorit/CSportDate.h"
#include "velorit/WeightPlanMath.h"

class CSportUser;
class SportRecordAttrs_C;

// Where a weight plan stands on a day.
struct WeightPlanStatus_S {
  CSportDate startDate;
  double startFat = 0, startFatMass = 0, startWeight = 0, goalWeight = 0;
  bool planOn = false;
  double currentWeight = 0, currentFat = 0, currentFatMass = 0;
  double weightLost = 0, averageWeeklyLoss = 0, fatMassLost = 0;
  double expectedWeight = 0;
  CSportDate predictedDate;
};

// A user's fitness goal settings: a weight-loss plan with its schedule, and workout goals per
// year (index 0), month (1) and week (2) over a chosen set of sport types.
class CSportGoal {
 public:
  enum Schedule_E : int32_t { kByWeeklyLoss = 0, kByWeeks = 1, kByDate = 2 };
  static constexpr int32_t kPeriods = 3;
  static constexpr int32_t kSportTypes = 9;
  // The schedule never runs longer than this many weeks.
  static constexpr int32_t kMaxWeeks = kMostPlanWeeks;

  CSportGoal();

  void Load(const SportRecordAttrs_C& attrs);
  void Save(SportRecordAttrs_C& attrs);

  void SetWeightPlan(const CSportDate& start, double startFat, double startWeight, double goalWeight);
  bool GetWeightPlan(CSportDate& start, double& startWeight, double& startFat, double& goalWeight) const;
  void SetScheduleByWeeklyLoss(double kilograms);
  void SetScheduleByWeeks(int32_t weeks);
  void SetScheduleByDate(const CSportDate& date);
  void ClearSchedule() { m_planOn = 0; }
  // Fills in the two values the schedule kind leaves open and keeps them; false when no schedule
  // is set (outputs untouched).
  bool ComputeSchedule(int32_t& kind, double& weeklyLoss, int32_t& weeks, CSportDate& goalDate);

  void SetTimeGoal(int32_t index, int32_t hours) { SetEntry(m_time, index, hours); }
  void ClearTimeGoal(int32_t index) { SetEntry(m_time, index, 0); }
  bool GetTimeGoal(int32_t index, int32_t& hours) const { return GetEntry(m_time, index, hours); }
  void SetDistanceGoal(int32_t index, double distance) { SetEntry(m_distance, index, distance); }
  void ClearDistanceGoal(int32_t index) { SetEntry(m_distance, index, 0.0); }
  bool GetDistanceGoal(int32_t index, double& distance) const {
    return GetEntry(m_distance, index, distance);
  }
  void SetCalorieGoal(int32_t index, int32_t kcal) { SetEntry(m_calories, index, kcal); }
  void ClearCalorieGoal(int32_t index) { SetEntry(m_calories, index, 0); }
  bool GetCalorieGoal(int32_t index, int32_t& kcal) const { return GetEntry(m_calories, index, kcal); }
  void SetAscentGoal(int32_t index, double ascent) { SetEntry(m_ascent, index, ascent); }
  void ClearAscentGoal(int32_t index) { SetEntry(m_ascent, index, 0.0); }
  bool GetAscentGoal(int32_t index, double& ascent) const { return GetEntry(m_ascent, index, ascent); }
  void SetFrequencyGoal(int32_t index, int32_t count) { SetEntry(m_frequency, index, count); }
  void ClearFrequencyGoal(int32_t index) { SetEntry(m_frequency, index, 0); }
  bool GetFrequencyGoal(int32_t index, int32_t& count) const { return GetEntry(m_frequency, index, count); }

  void SetSportType(int32_t type, bool counted);
  bool GetSportType(int32_t type) const;

  // The status of this plan on the day, from the daily records of the user who holds it; false
  // when there is no weight plan.
  bool GetWeightPlanStatus(CSportUser& user, const CSportDate& date, WeightPlanStatus_S& status);

  // How far the user has come in the year (index 0), month (1) or week (2) of the date towards
  // the goal of that index; false when the index is above 2 or the goal is not greater than 0.
  bool GetTimeAchievement(CSportUser& user, int32_t index, const CSportDate& date, int32_t& goalHours,
                          double& hours, double& percent) const;
  bool GetDistanceAchievement(CSportUser& user, int32_t index, const CSportDate& date, double& goal,
                              double& distance, double& percent) const;
  bool GetCalorieAchievement(CSportUser& user, int32_t index, const CSportDate& date, int32_t& goal,
                             int32_t& kcal, double& percent) const;
  bool GetAscentAchievement(CSportUser& user, int32_t index, const CSportDate& date, double& goal,
                            double& ascent, double& percent) const;
  // The percent is a quotient of whole numbers (66 for 2 of 3).
  bool GetFrequencyAchievement(CSportUser& user, int32_t index, const CSportDate& date, int32_t& goal,
                               int32_t& count, int32_t& percent) const;

 private:
  template <class T>
  static void SetEntry(std::array<T, kPeriods>& goals, int32_t index, T value) {
    if (index >= 0 && index < kPeriods) goals[index] = value;
  }
  template <class T>
  static bool GetEntry(const std::array<T, kPeriods>& goals, int32_t index, T& value) {
    if (index < 0 || index >= kPeriods) return false;
    value = goals[index];
    return value > 0;
  }

  int32_t m_planOn = 0;
  int32_t m_kind = kByWeeklyLoss;
  CSportDate m_startDate;
  double m_startWeight = 0.0;
  double m_startFat = 0.0;
  double m_goalWeight = 0.0;
  double m_weeklyLoss = 0.0;
  int32_t m_weeks = 0;
  CSportDate m_goalDate;
  std::array<int32_t, kPeriods> m_time{};
  std::array<double, kPeriods> m_distance{};
  std::array<int32_t, kPeriods> m_calories{};
  std::array<double, kPeriods> m_ascent{};
  std::array<int32_t, kPeriods> m_frequency{};
  std::array<bool, kSportTypes> m_sportTypes{};
};
