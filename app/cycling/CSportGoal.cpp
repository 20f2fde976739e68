#include "CSportGoal.h"

#include "SportAttributes.h"
#include "SportToday.h"

namespace {

constexpr int32_t kDaysPerWeek = 7;

// Defaults of the workout goals when nothing is stored.
constexpr int32_t kDefaultTime[] = {280, 20, 5};
constexpr double kDefaultDistance[] = {3000, 300, 60};
constexpr int32_t kDefaultCalories[] = {120000, 10000, 2800};
constexpr int32_t kDefaultFrequency[] = {0, 0, 3};

utWString_C Key(const char16_t* stem, int32_t index) {
  utWString_C key;
  Format(key, u"%s%d", stem, index);
  return key;
}

CSportDate AddWeeks(const CSportDate& date, int32_t weeks) {
  return DateOfDayNumber(date.GetDayNumber() + weeks * kDaysPerWeek);
}

// The smallest n from 1 for which n steps reach the total, at most kMaxWeeks.
int32_t WeeksToReach(double total, double step) {
  int32_t weeks = 1;
  if (total > step) {
    weeks = 2;
    while (weeks <= CSportGoal::kMaxWeeks - 1 && weeks * step < total) ++weeks;
  }
  return weeks;
}

}  // namespace

CSportGoal::CSportGoal() { m_sportTypes.fill(true); }

void CSportGoal::Load(const SportRecordAttrs_C& attrs) {
  attrs.GetDate(u"FieldGoalStartDate", m_startDate);
  attrs.GetDouble(u"FieldGoalStartWeight", m_startWeight);
  attrs.GetDouble(u"FieldGoalStartFat", m_startFat);
  attrs.GetDouble(u"FieldGoalWeightGoal", m_goalWeight);
  int32_t on = 0;
  m_planOn = 0;
  if (attrs.GetInt(u"FieldGoalHasFitnessGoal", on) && on != 0) {
    attrs.GetInt(u"FieldGoalSetScheduleType", m_kind);
    if (m_kind == kByWeeklyLoss) {
      m_planOn = 1;
      attrs.GetDouble(u"FieldGoalLossEveryWeek", m_weeklyLoss);
    } else if (m_kind == kByWeeks) {
      m_planOn = 1;
      attrs.GetInt(u"FieldGoalNumOfWeeks", m_weeks);
    } else if (m_kind == kByDate) {
      m_planOn = 1;
      attrs.GetDate(u"FieldGoalGoalDate", m_goalDate);
    }
  }
  for (int32_t i = 0; i < kPeriods; ++i) {
    if (!attrs.GetInt(Key(u"FieldGoalTotalTime", i).GetStr(), m_time[i])) m_time[i] = kDefaultTime[i];
    if (!attrs.GetDouble(Key(u"FieldGoalYearDistance", i).GetStr(), m_distance[i]))
      m_distance[i] = kDefaultDistance[i];
    if (!attrs.GetInt(Key(u"FieldGoalYearCalories", i).GetStr(), m_calories[i]))
      m_calories[i] = kDefaultCalories[i];
    attrs.GetDouble(Key(u"FieldGoalYearAscent", i).GetStr(), m_ascent[i]);
    if (!attrs.GetInt(Key(u"FieldGoalYearTimes", i).GetStr(), m_frequency[i]))
      m_frequency[i] = kDefaultFrequency[i];
  }
  for (int32_t t = 0; t < kSportTypes; ++t) {
    int32_t flag = 0;
    m_sportTypes[t] = attrs.GetInt(Key(u"FieldGoalSportType", t).GetStr(), flag) ? flag != 0 : t != 3;
  }
}

void CSportGoal::Save(SportRecordAttrs_C& attrs) {
  if (m_goalWeight != 0) {
    attrs.SetDate(u"FieldGoalStartDate", m_startDate);
    attrs.SetDouble(u"FieldGoalStartFat", m_startFat);
    attrs.SetDouble(u"FieldGoalStartWeight", m_startWeight);
    attrs.SetDouble(u"FieldGoalWeightGoal", m_goalWeight);
  }
  int32_t kind = 0, weeks = 0;
  double weekly = 0;
  CSportDate goalDate;
  const bool on = ComputeSchedule(kind, weekly, weeks, goalDate);
  attrs.SetInt(u"FieldGoalHasFitnessGoal", on ? 1 : 0);
  if (on) {
    attrs.SetInt(u"FieldGoalSetScheduleType", kind);
    attrs.SetDouble(u"FieldGoalLossEveryWeek", weekly);
    attrs.SetInt(u"FieldGoalNumOfWeeks", weeks);
    attrs.SetDate(u"FieldGoalGoalDate", goalDate);
  }
  const auto positive = [](int32_t v) { return v > 0 ? v : 0; };
  for (int32_t i = 0; i < kPeriods; ++i) {
    attrs.SetInt(Key(u"FieldGoalTotalTime", i).GetStr(), positive(m_time[i]));
    attrs.SetDouble(Key(u"FieldGoalYearDistance", i).GetStr(), m_distance[i]);
    attrs.SetInt(Key(u"FieldGoalYearCalories", i).GetStr(), positive(m_calories[i]));
    attrs.SetDouble(Key(u"FieldGoalYearAscent", i).GetStr(), m_ascent[i]);
    attrs.SetInt(Key(u"FieldGoalYearTimes", i).GetStr(), positive(m_frequency[i]));
  }
  for (int32_t t = 0; t < kSportTypes; ++t)
    attrs.SetInt(Key(u"FieldGoalSportType", t).GetStr(), m_sportTypes[t] ? 1 : 0);
}

void CSportGoal::SetWeightPlan(const CSportDate& start, double startFat, double startWeight,
                               double goalWeight) {
  m_startDate = start;
  m_startFat = startFat;
  m_startWeight = startWeight;
  m_goalWeight = goalWeight;
}

bool CSportGoal::GetWeightPlan(CSportDate& start, double& startWeight, double& startFat,
                               double& goalWeight) const {
  start = m_startDate;
  startWeight = m_startWeight;
  startFat = m_startFat;
  goalWeight = m_goalWeight;
  return m_goalWeight != 0;
}

void CSportGoal::SetScheduleByWeeklyLoss(double kilograms) {
  m_planOn = 1;
  m_kind = kByWeeklyLoss;
  m_weeklyLoss = kilograms;
}

void CSportGoal::SetScheduleByWeeks(int32_t weeks) {
  m_planOn = 1;
  m_kind = kByWeeks;
  m_weeks = weeks;
}

void CSportGoal::SetScheduleByDate(const CSportDate& date) {
  m_planOn = 1;
  m_kind = kByDate;
  m_goalDate = date;
}

bool CSportGoal::ComputeSchedule(int32_t& kind, double& weeklyLoss, int32_t& weeks, CSportDate& goalDate) {
  if (!m_planOn) return false;
  const double difference = m_startWeight - m_goalWeight;
  if (m_kind == kByWeeklyLoss) {
    if (difference <= 0 || m_weeklyLoss <= 0) {
      m_weeks = 0;
      m_goalDate = m_startDate;
    } else {
      m_weeks = WeeksToReach(difference, m_weeklyLoss);
      m_goalDate = AddWeeks(m_startDate, m_weeks);
    }
  } else if (m_kind == kByWeeks) {
    if (difference <= 0 || m_weeks <= 0) {
      m_weeklyLoss = 0;
      m_goalDate = m_startDate;
    } else {
      m_weeklyLoss = difference / m_weeks;
      m_goalDate = AddWeeks(m_startDate, m_weeks);
    }
  } else if (m_kind == kByDate) {
    const int32_t days = m_goalDate.GetDayNumber() - m_startDate.GetDayNumber();
    if (difference > 0 && m_startDate < m_goalDate) {
      m_weeks = WeeksToReach(days, kDaysPerWeek);
      m_weeklyLoss = difference / m_weeks;
    } else {
      m_weeks = 0;
      m_weeklyLoss = 0;
    }
  }
  kind = m_kind;
  weeklyLoss = m_weeklyLoss;
  weeks = m_weeks;
  goalDate = m_goalDate;
  return true;
}

void CSportGoal::SetSportType(int32_t type, bool counted) {
  if (type >= 0 && type < kSportTypes) m_sportTypes[type] = counted;
}

bool CSportGoal::GetSportType(int32_t type) const {
  return type >= 0 && type < kSportTypes && m_sportTypes[type];
}
