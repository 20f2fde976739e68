/*
 * Keeps one day's notes for a user in memory, moves them to and from a POI in the sport database,
 * and works out the day's workout totals and planned weight from the owner's tracks and goal. Load
 * reads the stored fields and hands the record to its owner; Save writes the same fields back and
 * creates the POI when the open project has none for it. The POI pointer is kept with a project
 * serial, and both are checked before the pointer is used for writing. Workout figures are not
 * stored: they are queried anew on each call.
 */
#include "velorit/CSportDateRecord.h"

#include <algorithm>

#include "velorit/CSportDB.h"
#include "velorit/CSportGoal.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/CSportUser.h"
#include "velorit/SportAttributes.h"
#include "velorit/SportToday.h"
#include "duGeometry.h"
#include "utText.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"

namespace {

// Load and Save share these names, and they are what stored records are found by: with a changed
// name, values already stored would no longer be read.
constexpr const char16_t* kUserIdKey = u"RecordFieldUserID";
constexpr const char16_t* kWeightKey = u"RecordFieldWeight";
constexpr const char16_t* kBodyFatKey = u"RecordFieldBodyFat";
constexpr const char16_t* kWaistKey = u"RecordFieldWaist";
constexpr const char16_t* kHeartRateKey = u"RecordFieldHeartRate";
constexpr const char16_t* kHighPressureKey = u"RecordFieldHighBloodPressure";
constexpr const char16_t* kLowPressureKey = u"RecordFieldLowBloodPressure";
constexpr const char16_t* kWaterKey = u"RecordFieldEnoughWater";
constexpr const char16_t* kDiaryKey = u"RecordFieldDiary";
constexpr const char16_t* kIntakeKey = u"RecordFieldIntakeCalories";
constexpr const char16_t* kFoodCountKey = u"RecordFieldIntakeFoodNum";

// Positions start at 1, so the first food is stored under "RecordFieldIntakeFoods_1".
utWString_C FoodKey(int32_t position) {
  utWString_C key;
  Format(key, u"%s_%d", CSportDateRecord::kFoodKey, position);
  return key;
}

}  // namespace

CSportDateRecord::CSportDateRecord(const CSportDate& date, CSportUser* owner)
    : m_owner(owner), m_date(date) {}

std::unique_ptr<CSportDateRecord> CSportDateRecord::Load(vrkPOI_C* record) {
  CSportDate date;
  const char16_t* name = record ? vrkPOI::GetName(record) : nullptr;
  // The POI's name carries the date; Save writes it with the matching FromDate.
  SportAttrText::ToDate(utWString_C(name ? name : u""), date);
  auto day = std::make_unique<CSportDateRecord>(date, nullptr);
  day->m_record = record;
  // The serial is taken together with the pointer, so that Save and DropOwner can later ask
  // whether the POI still belongs to the open project.
  day->m_serial = CurrentProjectSerial();
  SportRecordAttrs_C attrs(GetDateRecordFieldDef, record);
  int32_t userId = 0;
  attrs.GetInt(kUserIdKey, userId);
  attrs.GetDouble(kWeightKey, day->m_weight);
  attrs.GetDouble(kBodyFatKey, day->m_bodyFat);
  attrs.GetDouble(kWaistKey, day->m_waist);
  attrs.GetInt(kHeartRateKey, day->m_heartRate);
  attrs.GetInt(kHighPressureKey, day->m_highPressure);
  attrs.GetInt(kLowPressureKey, day->m_lowPressure);
  attrs.GetInt(kWaterKey, day->m_enoughWater);
  attrs.GetDouble(kIntakeKey, day->m_intakeCalories);
  day->m_diary = attrs.GetText(kDiaryKey);
  int32_t count = 0;
  attrs.GetInt(kFoodCountKey, count);
  // Runs from 1 to match the keys Save writes. An entry that cannot be parsed is skipped and the
  // rest are still read; a count of 0 or less reads nothing.
  for (int32_t i = 1; i <= count; ++i) {
    int32_t kind = 0;
    double calories = 0.0;
    utWString_C quantity, food;
    if (CFoodRecord::FromText(attrs.GetText(FoodKey(i).GetStr()), kind, calories, quantity, food))
      day->AddFood(kind, food, quantity, calories);
  }
  CSportUser* owner = userId != 0 ? CSportDB::Instance().FindUserById(userId) : nullptr;
  if (!owner) return day;
  // Set before the move, since `day` is empty once the owner has taken the record.
  day->m_owner = owner;
  owner->FileDateRecord(std::move(day));
  return nullptr;
}

// A day that already has a POI is not empty even with its values cleared, so that Save writes the
// cleared values over the old ones. The estimated weight is not looked at, as Save does not store
// it either.
bool CSportDateRecord::IsEmpty() const {
  return !m_record && m_foods.empty() && m_weight <= 0 && m_bodyFat <= 0 && m_waist <= 0 &&
         m_heartRate <= 0 && m_highPressure <= 0 && m_lowPressure <= 0 && m_intakeCalories <= 0 &&
         m_diary.IsEmpty();
}

void CSportDateRecord::DropOwner() {
  m_owner = nullptr;
  // Only the user field is written, at once and without a Save. The serial check keeps a pointer
  // from a project that is no longer open from being written through.
  if (m_record && IsRecordInOpenProject(m_record, m_serial))
    SportRecordAttrs_C(GetDateRecordFieldDef, m_record).SetInt(kUserIdKey, 0);
}

void CSportDateRecord::Save() {
  if (IsEmpty()) return;
  // A record from another project is not reused: a new POI is made in the open one and receives
  // the full set of values.
  if (!m_record || !IsRecordInOpenProject(m_record, m_serial)) {
    utWString_C name = SportAttrText::FromDate(m_date);
    m_record = CSportDB::Instance().NewTypedPOI(
        CSportDB::kTypeDateRecord, name,
        duCoordinate_C(kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate));
    m_serial = CurrentProjectSerial();
    // The pointer is null after a failed creation, so the next Save tries again.
    if (!m_record) return;
  }
  SportRecordAttrs_C attrs(GetDateRecordFieldDef, m_record);
  attrs.SetInt(kUserIdKey, m_owner ? m_owner->GetID() : 0);
  attrs.SetDouble(kWeightKey, m_weight);
  attrs.SetDouble(kBodyFatKey, m_bodyFat);
  attrs.SetDouble(kWaistKey, m_waist);
  attrs.SetInt(kHeartRateKey, m_heartRate);
  attrs.SetInt(kHighPressureKey, m_highPressure);
  attrs.SetInt(kLowPressureKey, m_lowPressure);
  attrs.SetInt(kWaterKey, m_enoughWater);
  attrs.SetText(kDiaryKey, m_diary);
  attrs.SetDouble(kIntakeKey, m_intakeCalories);
  // The count decides how many entries are read back. After going from three foods to two, the
  // third key is not cleared here, but Load stops at two.
  attrs.SetInt(kFoodCountKey, static_cast<int32_t>(m_foods.size()));
  for (size_t i = 0; i < m_foods.size(); ++i)
    attrs.SetText(FoodKey(static_cast<int32_t>(i + 1)).GetStr(), m_foods[i]->ToText());
}

void CSportDateRecord::SetWeight(double kilograms) {
  m_weight = kilograms;
  CarryWeightForward();
}

// A recorded weight wins over the estimate carried from an earlier day; false means that neither
// is there.
bool CSportDateRecord::GetWeight(double& kilograms) const {
  kilograms = m_weight != 0 ? m_weight : m_estimatedWeight;
  return kilograms != 0;
}

bool CSportDateRecord::GetBodyFat(double& percent, double& fatMass) const {
  percent = m_bodyFat;
  // Uses the recorded weight, not the estimate: 80 kg at 20 percent gives 16, and without a
  // recorded weight the mass is 0 although the result can be true.
  fatMass = m_weight * m_bodyFat / 100.0;
  return m_bodyFat != 0;
}

bool CSportDateRecord::GetWaist(double& waist) const {
  waist = m_waist;
  return waist != 0;
}

bool CSportDateRecord::GetHeartRate(int32_t& rate) const {
  rate = m_heartRate;
  return rate != 0;
}

void CSportDateRecord::SetBloodPressure(int32_t high, int32_t low) {
  m_highPressure = high;
  m_lowPressure = low;
}

// One value that is not 0 is enough for true, so the other may still be 0.
bool CSportDateRecord::GetBloodPressure(int32_t& high, int32_t& low) const {
  high = m_highPressure;
  low = m_lowPressure;
  return high != 0 || low != 0;
}

bool CSportDateRecord::GetDiary(utWString_C& text) const {
  text = m_diary;
  return !text.IsEmpty();
}

CFoodRecord* CSportDateRecord::AddFood(int32_t kind, const utWString_C& name, const utWString_C& quantity,
                                       double calories) {
  m_foods.push_back(std::make_unique<CFoodRecord>(kind, name, quantity, calories));
  // The database gets a plain pointer while m_foods owns the entry. The entry is allocated by
  // itself, so the pointer stays good when the vector grows.
  CSportDB::Instance().AddFood(m_foods.back().get());
  return m_foods.back().get();
}

void CSportDateRecord::RemoveFood(CFoodRecord* entry) {
  const auto found =
      std::find_if(m_foods.begin(), m_foods.end(), [entry](const auto& f) { return f.get() == entry; });
  if (found == m_foods.end()) return;
  // The database must drop its pointer before erase destroys the entry.
  CSportDB::Instance().ForgetFood(entry);
  m_foods.erase(found);
}

// Appends to the list, so the returned count includes what the list held before.
int32_t CSportDateRecord::GetFoods(utList_C<CFoodRecord*>& out) const {
  for (const auto& food : m_foods) out.AddTail(food.get());
  return out.GetCount();
}

bool CSportDateRecord::GetPlannedWeight(double& kilograms) const {
  kilograms = 0;
  if (!m_owner) return false;
  CSportGoal& goal = m_owner->GetGoal();
  CSportDate start;
  double startWeight = 0, startFat = 0, goalWeight = 0;
  if (!goal.GetWeightPlan(start, startWeight, startFat, goalWeight)) return false;
  // Before the plan starts there is no planned weight; the result stays 0 and false.
  if (m_date < start) return false;
  int32_t kind = 0, weeks = 0;
  double weekly = 0;
  CSportDate goalDate;
  const bool on = goal.ComputeSchedule(kind, weekly, weeks, goalDate);
  const int32_t day = m_date.GetDayNumber();
  const int32_t planDays = goalDate.GetDayNumber() - start.GetDayNumber();
  // Straight line from start weight to goal weight: from 80 to 74 over 60 days, day 20 gives 80 -
  // 6 * 20 / 60 = 78. From the goal date on, or without a schedule, the goal weight itself is the
  // plan.
  if (on && day < goalDate.GetDayNumber() && planDays > 0)
    kilograms = startWeight - (startWeight - goalWeight) * (day - start.GetDayNumber()) / planDays;
  else
    kilograms = goalWeight;
  return kilograms != 0;
}

// The day filter picks the tracks and the goal's sport types thin them out, in the order of the
// query. Each workout getter calls this again, so a caller that needs several figures runs the
// query several times.
std::vector<CSportTrack*> CSportDateRecord::WorkoutTracks() const {
  std::vector<CSportTrack*> tracks;
  if (!m_owner || !m_owner->HasTrackOnDay(m_date)) return tracks;
  CSportTrackFilter filter;
  filter.SetDay(m_date.GetYear(), m_date.GetMonth(), m_date.GetDay());
  utList_C<CSportTrack*> list;
  m_owner->QueryTracks(filter, list, true);
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) {
    // GetNext also moves pos on; the loop has no other step.
    CSportTrack* track = utList_C<CSportTrack*>::GetNext(pos);
    if (m_owner->GetGoal().GetSportType(track->GetSportType())) tracks.push_back(track);
  }
  return tracks;
}

SportDuration CSportDateRecord::GetWorkoutTime() const {
  SportDuration total = 0;
  for (CSportTrack* track : WorkoutTracks())
    total += track->GetTotalMovingTime() / kSportSecond * kSportSecond;
  return total;
}

double CSportDateRecord::GetWorkoutDistance() const {
  double total = 0;
  for (CSportTrack* track : WorkoutTracks()) total += track->GetTotalDistance();
  return total;
}

double CSportDateRecord::GetWorkoutCalories() const {
  double total = 0;
  for (CSportTrack* track : WorkoutTracks()) total += track->GetCalories();
  return total;
}

double CSportDateRecord::GetWorkoutAscent() const {
  double total = 0;
  for (CSportTrack* track : WorkoutTracks()) total += track->GetTotalAscent();
  return total;
}

int32_t CSportDateRecord::GetActivityCount() const { return static_cast<int32_t>(WorkoutTracks().size()); }

// The type of the first track in query order, or 0 when the day has no counted track.
int32_t CSportDateRecord::GetFirstSportType() const {
  const std::vector<CSportTrack*> tracks = WorkoutTracks();
  return tracks.empty() ? 0 : tracks.front()->GetSportType();
}

void CSportDateRecord::CarryWeightForward() {
  if (!m_owner) return;
  const int32_t today = LocalToday().GetDayNumber();
  const double weight = m_weight > 0 ? m_weight : m_estimatedWeight;
  for (int32_t day = m_date.GetDayNumber() + 1; day <= today; ++day) {
    CSportDateRecord* next = m_owner->GetDateRecord(DateOfDayNumber(day));
    // Set before the check below, so the first day with a recorded weight gets the estimate too
    // and can fall back on it if its own weight is set to 0. With 70 noted on the 1st and a weight
    // recorded on the 4th, the 2nd, 3rd and 4th get 70; later days follow the 4th.
    next->SetEstimatedWeight(weight);
    if (next->GetRecordedWeight() > 0) break;
  }
}
