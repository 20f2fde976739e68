/*
 * Keeps a piece of sports equipment, its stored fields, and its links to an owner, tracks and
 * maintenance records, and tells when its expected life by days or distance is used up. The
 * constructor reads the stored values into members; setters change members, and Save writes them
 * back. Tracks and maintenance records are held as plain pointers. The distance sum is cached, and
 * changing the tracks or the owner marks it stale, so the next GetUsedDistance adds it up again.
 */
#include "velorit/CSportEquipment.h"

#include <algorithm>

#include "velorit/CSportDB.h"
#include "velorit/CSportMaintainRecord.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportUser.h"
#include "velorit/SportToday.h"
#include "duGeometry.h"

namespace {

constexpr const char16_t* kUserKey = u"EquipmentValueUserID";
constexpr const char16_t* kNameKey = u"EquipmentValueName";
constexpr const char16_t* kSportTypeKey = u"EquipmentValueSportType";
constexpr const char16_t* kPurchaseKey = u"EquipmentValuePurchaseDate";
constexpr const char16_t* kPriceKey = u"EquipmentValuePrice";
constexpr const char16_t* kModelKey = u"EquipmentValueModelName";
constexpr const char16_t* kLifeKey = u"EquipmentValueExpectedLifeDate";
constexpr const char16_t* kLifeDistanceKey = u"EquipmentValueExpectedLifeDistance";
constexpr const char16_t* kAlarmKey = u"EquipmentValueAlarmSet";
constexpr const char16_t* kInUseKey = u"EquipmentValueCurrentInUse";
constexpr const char16_t* kNoteKey = u"EquipmentValueNote";

}  // namespace

// Fixed lengths, not calendar ones: 12 months make 360 days, 1 year makes 365. Other units count
// as single days.
int32_t CSportEquipment::DaysPerUnit(int32_t unit) {
  switch (unit) {
    case kYear:
      return 365;
    case kMonth:
      return 30;
    case kWeek:
      return 7;
    default:
      return 1;
  }
}

// In 64 bits: a large number of years would overflow 32 and turn the limit negative.
int64_t CSportEquipment::LimitDays(int32_t number, int32_t unit) {
  return static_cast<int64_t>(number) * DaysPerUnit(unit);
}

CSportEquipment::CSportEquipment(vrkPOI_C* record) : CSportValueObj(record, kTypeName) {
  int32_t ownerId = 0;
  // Set directly and not through SetOwner, so loading does not call the owner's AddEquipment. A
  // stored id of 0 means no owner.
  if (GetInt(kUserKey, ownerId) && ownerId != 0) m_owner = CSportDB::Instance().FindUserById(ownerId);
  m_name = GetText(kNameKey);
  GetInt(kSportTypeKey, m_sportType);
  GetDate(kPurchaseKey, m_purchaseDate);
  GetDouble(kPriceKey, m_price);
  m_modelName = GetText(kModelKey);
  GetPair(kLifeKey, m_lifeNumber, m_lifeUnit);
  GetDouble(kLifeDistanceKey, m_lifeDistance);
  int32_t flag = 0;
  // A flag that is not stored leaves the member at its default.
  if (GetInt(kAlarmKey, flag)) m_alarm = flag != 0;
  if (GetInt(kInUseKey, flag)) m_inUse = flag != 0;
  m_note = GetText(kNoteKey);
}

void CSportEquipment::SetOwner(CSportUser* owner) {
  // Without this return, setting the same owner again would take the equipment off the owner's
  // list and add it anew.
  if (owner == m_owner) return;
  if (m_owner) m_owner->RemoveEquipment(this);
  m_owner = owner;
  if (m_owner) m_owner->AddEquipment(this);
  m_usedStale = true;
}

bool CSportEquipment::GetExpectedLife(int32_t& number, int32_t& unit) const {
  number = m_lifeNumber;
  unit = m_lifeUnit;
  return number > 0;
}

// Unlike SetOwner, this does not call the owner's RemoveEquipment, and it clears the stored user
// at once instead of waiting for Save.
void CSportEquipment::ForgetOwner() {
  m_owner = nullptr;
  SetInt(kUserKey, 0);
}

void CSportEquipment::SetExpectedLife(int32_t number, int32_t unit) {
  m_lifeNumber = number;
  m_lifeUnit = unit;
}

bool CSportEquipment::Save() {
  // Without an owner nothing is written, the maintenance records included.
  if (!m_owner || !GetRecord()) return false;
  SetInt(kUserKey, m_owner->GetID());
  SetText(kNameKey, m_name);
  SetInt(kSportTypeKey, m_sportType);
  SetDate(kPurchaseKey, m_purchaseDate);
  SetDouble(kPriceKey, m_price);
  SetText(kModelKey, m_modelName);
  SetPair(kLifeKey, m_lifeNumber, m_lifeUnit);
  SetDouble(kLifeDistanceKey, m_lifeDistance);
  SetInt(kAlarmKey, m_alarm ? 1 : 0);
  SetInt(kInUseKey, m_inUse ? 1 : 0);
  SetText(kNoteKey, m_note);
  for (CSportMaintainRecord* record : m_records) record->Save();
  return true;
}

int32_t CSportEquipment::GetDaysInUse() const {
  // The purchase day counts as day 1: bought today gives 1, and a purchase date in the future
  // gives 0.
  const int32_t days = LocalToday().GetDayNumber() + 1 - m_purchaseDate.GetDayNumber();
  return days > 0 ? days : 0;
}

double CSportEquipment::GetUsedDistance() {
  if (!m_owner) return 0.0;
  if (m_usedStale) {
    m_usedDistance = 0.0;
    for (CSportTrack* track : m_tracks) m_usedDistance += track->GetTotalDistance();
    m_usedStale = false;
  }
  return m_usedDistance;
}

double CSportEquipment::GetDistanceAfter(const CSportDate& date) const {
  double total = 0.0;
  const int32_t day = date.GetDayNumber();
  for (CSportTrack* track : m_tracks)
    if (track->GetStartDate(true).GetDayNumber() > day) total += track->GetTotalDistance();
  return total;
}

bool CSportEquipment::IsDateExpired() const {
  // A life of one week is still good on day 7 and expired on day 8. A number of 0 or less means no
  // limit.
  return m_lifeNumber > 0 && GetDaysInUse() > LimitDays(m_lifeNumber, m_lifeUnit);
}

bool CSportEquipment::IsDistanceExceeded() {
  return m_lifeDistance > 0 && GetUsedDistance() > m_lifeDistance;
}

// These two follow the alarm switch; IsLifeReached answers the same questions whether or not the
// alarm is set.
bool CSportEquipment::IsLifeDateExpired() const { return m_alarm && IsDateExpired(); }
bool CSportEquipment::IsLifeDistanceExceeded() { return m_alarm && IsDistanceExceeded(); }
bool CSportEquipment::IsLifeReached() { return IsDateExpired() || IsDistanceExceeded(); }

int32_t CSportEquipment::GetMaintainRecords(utList_C<CSportMaintainRecord*>& out) const {
  for (CSportMaintainRecord* record : m_records) out.AddTail(record);
  return out.GetCount();
}

CSportMaintainRecord* CSportEquipment::NewMaintainRecord() {
  vrkPOI_C* poi = CSportDB::Instance().NewTypedPOI(
      CSportMaintainRecord::kTypeName, utWString_C(CSportMaintainRecord::kPOIName),
      duCoordinate_C(kUnsetCoordinate, kUnsetCoordinate, kUnsetCoordinate));
  // Creating the POI comes first, so a failure leaves no half-linked record behind.
  if (!poi) return nullptr;
  CSportMaintainRecord* record =
      CSportDB::Instance().AdoptMaintainRecord(std::make_unique<CSportMaintainRecord>(poi));
  record->SetEquipment(this);
  record->SetAlarmPeriod(0, kMonth);
  m_records.push_back(record);
  return record;
}

void CSportEquipment::RemoveMaintainRecord(CSportMaintainRecord* record) { std::erase(m_records, record); }

void CSportEquipment::BindTrack(CSportTrack* track) {
  // A track is held once, so binding it twice does not double its distance.
  if (std::find(m_tracks.begin(), m_tracks.end(), track) == m_tracks.end()) m_tracks.push_back(track);
  m_usedStale = true;
}

void CSportEquipment::UnbindTrack(CSportTrack* track) {
  std::erase(m_tracks, track);
  m_usedStale = true;
}

void CSportEquipment::DeleteFromDB() {
  // Loops over a copy, so that m_tracks may shrink through UnbindTrack while the tracks let go of
  // this equipment.
  const std::vector<CSportTrack*> tracks = m_tracks;
  for (CSportTrack* track : tracks) track->RemoveEquipment(this);
  m_tracks.clear();
  if (m_owner) m_owner->RemoveEquipment(this);
  m_owner = nullptr;
  // Comes last, after tracks and owner have dropped their links to this object.
  CSportValueObj::DeleteFromDB();
}
