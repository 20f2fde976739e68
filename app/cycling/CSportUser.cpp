#include "CSportUser.h"

#include <algorithm>

#include "CSportDB.h"
#include "CSportDateRecord.h"
#include "CSportEquipment.h"
#include "CSportTrack.h"
#include "CSportTrackFilter.h"
#include "SportAttributes.h"
#include "WorkspaceMgr.h"
#include "duGeometry.h"
#include "utText.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"

namespace {

constexpr const char16_t* kGenderKey = u"FieldGender";
constexpr const char16_t* kWeightKey = u"FieldWeight";
constexpr const char16_t* kHeightKey = u"FieldHeight";
constexpr const char16_t* kBirthKey = u"FieldBirth";
constexpr const char16_t* kActiveKey = u"ActiveUser";
constexpr const char16_t* kMaleText = u"ValueMale";
constexpr const char16_t* kFemaleText = u"ValueFemale";
constexpr size_t kEquipmentBuckets = 17;

int CompareTrackStart(CSportTrack* a, CSportTrack* b) {
  SportTime startA = 0, endA = 0, startB = 0, endB = 0;
  a->GetTimeRange(false, startA, endA);
  b->GetTimeRange(false, startB, endB);
  return startA > startB ? 1 : startA < startB ? -1 : 0;
}

}  // namespace

CSportUser::CSportUser(vrkPOI_C* record)
    : m_record(record), m_id(record ? record->GetID() : 0), m_equipment(kEquipmentBuckets) {
  const char16_t* name = record ? vrkPOI::GetName(record) : nullptr;
  m_name.Assign(name ? name : u"");
  if (!record || !GetUserType()) return;
  SportRecordAttrs_C attrs(GetUserFieldDef, record);
  // A stored gender other than male, even an empty text, is female.
  if (const vrkVal_C* gender = FindSportValue(GetUserFieldDef(kGenderKey), record))
    m_gender = utWcsEqual(gender->GetText(), kMaleText, false) ? kMale : kFemale;
  attrs.GetDouble(kWeightKey, m_weight);
  attrs.GetDouble(kHeightKey, m_height);
  attrs.GetDate(kBirthKey, m_birthDate);
  const utWString_C active = attrs.GetText(kActiveKey);
  m_active = utWcsEqual(active.GetStr(), u"1", false);
  m_goal.Load(attrs);
}

CSportUser::~CSportUser() = default;

void CSportUser::WriteAttr(const char16_t* key, const utWString_C& text) {
  if (!WorkspaceMgr::Instance().GetActiveProject() || !GetUserType()) return;
  SportRecordAttrs_C(GetUserFieldDef, m_record).SetText(key, text);
}

void CSportUser::SetGender(int32_t gender) {
  m_gender = gender;
  WriteAttr(kGenderKey, utWString_C(gender == kMale ? kMaleText : kFemaleText));
}

void CSportUser::SetWeight(double kilograms) {
  m_weight = kilograms;
  WriteAttr(kWeightKey, SportAttrText::FromDouble(kilograms));
}

void CSportUser::SetHeight(double centimetres) {
  m_height = centimetres;
  WriteAttr(kHeightKey, SportAttrText::FromDouble(centimetres));
}

void CSportUser::SetBirthDate(const CSportDate& date) {
  m_birthDate = date;
  WriteAttr(kBirthKey, SportAttrText::FromDate(date));
}

void CSportUser::SetActive(bool active) {
  m_active = active;
  WriteAttr(kActiveKey, SportAttrText::FromBool(active));
}

void CSportUser::SaveGoal() {
  if (!WorkspaceMgr::Instance().GetActiveProject() || !GetUserType()) return;
  SportRecordAttrs_C attrs(GetUserFieldDef, m_record);
  m_goal.Save(attrs);
}

void CSportUser::Save() {
  SaveGoal();
  for (auto& [day, record] : m_dateRecords) record->Save();
  for (auto& [id, item] : m_equipment) item->Save();
}

void CSportUser::AddTrack(CSportTrack* track) {
  m_tracks.push_back(track);
  m_tracksSorted = false;
  m_trackDaysStale = true;
}

void CSportUser::RemoveTrack(CSportTrack* track) {
  m_trackDaysStale = true;
  const auto found = std::find(m_tracks.begin(), m_tracks.end(), track);
  if (found != m_tracks.end()) m_tracks.erase(found);
}

bool CSportUser::HasTrackWithTimes(SportTime start, SportTime end) const {
  return std::any_of(m_tracks.begin(), m_tracks.end(), [&](CSportTrack* track) {
    SportTime s = 0, e = 0;
    track->GetTimeRange(false, s, e);
    return s == start && e == end;
  });
}

void CSportUser::SortTracks() {
  if (m_tracksSorted) return;
  std::stable_sort(m_tracks.begin(), m_tracks.end(),
                   [](CSportTrack* a, CSportTrack* b) { return CompareTrackStart(a, b) < 0; });
  m_tracksSorted = true;
}

int32_t CSportUser::QueryTracks(const CSportTrackFilter& filter, utList_C<CSportTrack*>& out, bool local) {
  SortTracks();
  for (CSportTrack* track : m_tracks) {
    const CSportDate start = track->GetStartDate(local);
    if (filter.byDay && !(start == filter.day)) continue;
    if (filter.byRange && (start < filter.range.GetStart() || filter.range.GetEnd() < start)) continue;
    if (filter.byType) {
      const int32_t type = track->GetSportType();
      if (type < 0 || type >= CSportTrackFilter::kTypeCount || !filter.typeFlags[type]) continue;
    }
    out.AddTail(track);
  }
  return out.GetCount();
}

namespace {

bool TypeMatches(const CSportTrack* track, int32_t sportType) {
  return sportType == CSportObj::kAllSportTypes || track->GetSportType() == sportType;
}

}  // namespace

int32_t CSportUser::GetActivityDates(const CSportDate& from, const CSportDate& to,
                                     std::vector<CSportDate>& out, int32_t sportType, bool local) {
  for (CSportTrack* track : m_tracks) {
    if (!TypeMatches(track, sportType)) continue;
    const CSportDate date = track->GetStartDate(local);
    if (date < from || to < date) continue;
    const auto at = std::lower_bound(out.begin(), out.end(), date);
    if (at == out.end() || !(*at == date)) out.insert(at, date);
  }
  return static_cast<int32_t>(out.size());
}

template <class SpanOf>
int32_t CSportUser::GetActivitySpans(std::vector<CSportDateSpan>& out, int32_t sportType, bool local,
                                     SpanOf spanOf) {
  std::vector<CSportDate> dates;
  GetActivityDates(CSportDate(0, 1, 1), CSportDate(3000, 1, 1), dates, sportType, local);
  for (const CSportDate& date : dates) {
    const CSportDateSpan span = spanOf(date);
    if (out.empty() || !(out.back() == span)) out.push_back(span);
  }
  return static_cast<int32_t>(out.size());
}

int32_t CSportUser::GetActivityYears(std::vector<CSportDateSpan>& out, int32_t sportType, bool local) {
  return GetActivitySpans(out, sportType, local, [](const CSportDate& d) {
    return CSportDateSpan(CSportDate(d.GetYear(), 1, 1), CSportDate(d.GetYear(), 12, 31));
  });
}

int32_t CSportUser::GetActivityMonths(std::vector<CSportDateSpan>& out, int32_t sportType, bool local) {
  return GetActivitySpans(out, sportType, local, MonthSpanOf);
}

int32_t CSportUser::GetActivityWeeks(std::vector<CSportDateSpan>& out, int32_t sportType, bool local) {
  return GetActivitySpans(out, sportType, local, WeekSpanOf);
}

int32_t CSportUser::GetSportTypes(std::vector<int32_t>& out) const {
  for (CSportTrack* track : m_tracks)
    if (std::find(out.begin(), out.end(), track->GetSportType()) == out.end())
      out.push_back(track->GetSportType());
  return static_cast<int32_t>(out.size());
}

double CSportUser::GetTotalDistance(int32_t sportType) const {
  double total = 0;
  for (CSportTrack* track : m_tracks)
    if (TypeMatches(track, sportType)) total += track->GetTotalDistance();
  return total;
}

SportDuration CSportUser::GetTotalMovingTime(int32_t sportType) const {
  SportDuration total = 0;
  for (CSportTrack* track : m_tracks)
    if (TypeMatches(track, sportType)) total += track->GetTotalMovingTime() / kSportSecond * kSportSecond;
  return total;
}

bool CSportUser::HasTrackOnDay(const CSportDate& date) {
  if (m_trackDaysStale) {
    m_trackDays.clear();
    for (CSportTrack* track : m_tracks) m_trackDays.insert(track->GetStartDate(true).GetDayNumber());
    m_trackDaysStale = false;
  }
  return m_trackDays.count(date.GetDayNumber()) != 0;
}

CSportDateRecord* CSportUser::GetDateRecord(const CSportDate& date) {
  auto& slot = m_dateRecords[date.GetDayNumber()];
  if (!slot) slot = std::make_unique<CSportDateRecord>(date, this);
  return slot.get();
}

void CSportUser::FileDateRecord(std::unique_ptr<CSportDateRecord> record) {
  const int32_t day = record->GetDate().GetDayNumber();
  m_dateRecords[day] = std::move(record);
}

void CSportUser::CarryWeightsForward() {
  // Carrying creates records of later days; walk the days that were there before.
  std::vector<CSportDateRecord*> records;
  for (auto& [day, record] : m_dateRecords) records.push_back(record.get());
  for (CSportDateRecord* record : records) record->CarryWeightForward();
}

int32_t CSportUser::GetEquipments(utList_C<CSportEquipment*>& out, int32_t sportType) const {
  for (const auto& [id, item] : m_equipment)
    if (sportType == kAllSportTypes || item->GetSportType() == sportType) out.AddTail(item);
  return out.GetCount();
}

int32_t CSportUser::GetEquipmentSportTypes(std::vector<int32_t>& out) const {
  for (const auto& [id, item] : m_equipment)
    if (std::find(out.begin(), out.end(), item->GetSportType()) == out.end())
      out.push_back(item->GetSportType());
  return static_cast<int32_t>(out.size());
}

CSportEquipment* CSportUser::CreateEquipment() {
  if (!WorkspaceMgr::Instance().GetActiveProject()) return nullptr;
  vrkPOI_C* record =
      CSportDB::Instance().NewTypedPOI(CSportDB::kTypeEquipment, utWString_C(CSportEquipment::kPOIName),
                                       duCoordinate_C(kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate));
  if (!record) return nullptr;
  CSportEquipment* item = CSportDB::Instance().AdoptEquipment(std::make_unique<CSportEquipment>(record));
  item->SetOwner(this);
  return item;
}

CSportEquipment* CSportUser::FindEquipment(int32_t id) const {
  const auto found = m_equipment.find(id);
  return found != m_equipment.end() ? found->second : nullptr;
}

void CSportUser::AddEquipment(CSportEquipment* item) { m_equipment[item->GetID()] = item; }

void CSportUser::RemoveEquipment(CSportEquipment* item) {
  m_equipment.erase(item->GetID());
  for (CSportTrack* track : m_tracks) track->RemoveEquipment(item);
}
