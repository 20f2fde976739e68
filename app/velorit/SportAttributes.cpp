/*
 * Reads and writes the properties of sport records as text and converts these texts to and from
 * numbers, dates, times and lists. The record classes first check the open project, then resolve
 * the key, and FindSportValue picks the POI or line value. SportRecordAttrs_C remembers the
 * project serial from its construction, while SportKeySet_C looks its keys up once and reads many
 * records. The From and To functions of SportAttrText mirror each other, so a text form must
 * change on both sides.
 */
#include "velorit/SportAttributes.h"

#include <limits>

#include "WorkspaceMgr.h"
#include "utText.h"
#include "vrkObj.h"
#include "vrkObjStore.h"
#include "vrkValueDef.h"

namespace {

bool IsBlank(char16_t unit) { return unit == u' ' || unit == u'\t'; }

// The integers of a text separated by blanks, as many as asked for; missing ones are 0.
void ReadInts(const utWString_C& text, int32_t* values, int32_t count) {
  const char16_t* pos = text.GetStr();
  for (int32_t i = 0; i < count; ++i) {
    while (IsBlank(*pos)) ++pos;
    // For "7 12" and a count of 3 the passes start at 7, at 12 and at the terminator. Neither loop
    // steps past the terminator, so further passes stay there.
    values[i] = utWtoi(pos);
    while (*pos && !IsBlank(*pos)) ++pos;
  }
}

// The values reach Format unchanged, so their types must fit the conversions in the format;
// FromTime casts its words to int32_t for "%d".
utWString_C Formatted(const char16_t* format, auto... values) {
  utWString_C text;
  Format(text, format, values...);
  return text;
}

}  // namespace

uint32_t CurrentProjectSerial() { return WorkspaceMgr::Instance().GetOpenSerial(); }

bool IsRecordInOpenProject(const vrkObj_C* record, uint32_t serial) {
  // The record pointer is only tested for null, not followed, so this may be asked about a record
  // whose project has already been closed.
  const WorkspaceMgr& manager = WorkspaceMgr::Instance();
  return record && manager.GetActiveProject() && manager.GetOpenSerial() == serial;
}

vrkVal_C* FindSportValue(const vrkValD_C* key, const vrkObj_C* record) {
  if (!key || !record) return nullptr;
  // The type code decides which cast is valid. A record of another type counts as having no value.
  switch (record->GetTypeCode()) {
    case kVrkPOI:
      return key->GetPOIValue(static_cast<const vrkPOI_C*>(record));
    case kVrkLine:
      return key->GetLineValue(static_cast<const vrkLine_C*>(record));
    default:
      return nullptr;
  }
}

utWString_C ReadSportAttr(const vrkValD_C* key, const vrkObj_C* record) {
  const vrkVal_C* value = FindSportValue(key, record);
  return value ? utWString_C(value->GetText()) : utWString_C();
}

bool WriteSportAttr(const vrkValD_C* key, const vrkObj_C* record, const utWString_C& text) {
  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  if (!project || !key || !record) return false;
  // An existing value is changed in place; a new one is made only when the lookup finds none, so
  // repeated writes do not pile up values under one key.
  if (vrkVal_C* value = FindSportValue(key, record)) return value->SetText(text.GetStr());
  return SetObjectValue(project, text.GetStr(), record, key) != nullptr;
}

utWString_C SportRecordAttrs_C::GetText(const char16_t* key) const {
  return IsRecordInOpenProject(m_record, m_serial) && key ? ReadSportAttr(m_keys(key), m_record)
                                                          : utWString_C();
}

void SportRecordAttrs_C::SetText(const char16_t* key, const utWString_C& text) {
  if (IsRecordInOpenProject(m_record, m_serial) && key) WriteSportAttr(m_keys(key), m_record, text);
}

bool SportRecordAttrs_C::Remove(const char16_t* key) {
  if (!IsRecordInOpenProject(m_record, m_serial) || !key) return false;
  vrkVal_C* value = FindSportValue(m_keys(key), m_record);
  vrkObjStore_C* store = m_record->GetStore();
  if (!value || !store) return false;
  store->Delete(value, false);
  return true;
}

SportKeySet_C::SportKeySet_C(SportRecordAttrs_C::KeyLookup keys, std::initializer_list<const char16_t*> names) {
  m_keys.reserve(names.size());
  // A key that is not found is stored as null rather than left out, so positions keep matching the
  // names given; reading it yields an empty text.
  for (const char16_t* name : names) m_keys.push_back(keys(name));
}

// Passing the current serial reduces the check to a record and an open project. The caller must
// make sure that this set and the record belong to that project, and should use the returned text
// before the value is changed or deleted.
const char16_t* SportKeySet_C::Text(const vrkObj_C* record, size_t key) const {
  const vrkVal_C* value = IsRecordInOpenProject(record, CurrentProjectSerial()) && key < m_keys.size()
                              ? FindSportValue(m_keys[key], record)
                              : nullptr;
  return value && value->GetText() ? value->GetText() : u"";
}

double SportKeySet_C::Double(const vrkObj_C* record, size_t key) const {
  const char16_t* text = Text(record, key);
  return *text ? utWtof(text) : 0.0;
}

SportDuration SportKeySet_C::Duration(const vrkObj_C* record, size_t key) const {
  const char16_t* text = Text(record, key);
  return static_cast<SportDuration>(*text ? utWtoi(text) : 0) * kSportSecond;
}

namespace SportAttrText {

utWString_C FromInt(int32_t value) { return Formatted(u"%d", value); }
// Six decimals are kept: 0.12345678 is stored as 0.123457.
utWString_C FromDouble(double value) { return Formatted(u"%f", value); }
utWString_C FromBool(bool value) { return utWString_C(value ? u"1" : u"0"); }
utWString_C FromPair(int32_t a, int32_t b) { return Formatted(u"%d %d", a, b); }
utWString_C FromDate(const CSportDate& date) {
  return Formatted(u"%d %d %d", date.GetYear(), date.GetMonth(), date.GetDay());
}
utWString_C FromTime(SportTime time) {
  // A low word with its top bit set is written as negative: 0x00000001FFFFFFFF becomes "1 -1".
  return Formatted(u"%d %d", static_cast<int32_t>(static_cast<uint32_t>(time >> 32)),
                   static_cast<int32_t>(static_cast<uint32_t>(time)));
}
utWString_C FromDuration(SportDuration span) {
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  // The division drops part seconds toward zero, so 1.9 seconds become 1. The limits below keep
  // the cast to 32 bits from wrapping.
  const int64_t seconds = span / kSportSecond;
  return FromInt(static_cast<int32_t>(seconds > kMax ? kMax : seconds < kMin ? kMin : seconds));
}
utWString_C FromIdList(const std::vector<int32_t>& ids) {
  utWString_C text;
  // The identifiers 4, 7 and 9 give "4,7,9"; an empty list gives an empty text, which ToIdList
  // reads back as an empty list.
  for (size_t i = 0; i < ids.size(); ++i) text.Append(Formatted(i == 0 ? u"%d" : u",%d", ids[i]));
  return text;
}
utWString_C IndexedKey(const char16_t* stem, int32_t position) {
  return Formatted(u"%s%d", stem ? stem : u"", position);
}

bool ToInt(const utWString_C& text, int32_t& value) {
  value = text.IsEmpty() ? 0 : utWtoi(text.GetStr());
  return !text.IsEmpty();
}
bool ToDouble(const utWString_C& text, double& value) {
  value = text.IsEmpty() ? 0.0 : utWtof(text.GetStr());
  return !text.IsEmpty();
}
bool ToBool(const utWString_C& text, bool& value) {
  if (text.IsEmpty()) return false;
  value = utWtoi(text.GetStr()) != 0;
  return true;
}
bool ToPair(const utWString_C& text, int32_t& a, int32_t& b) {
  int32_t values[2] = {0, 0};
  ReadInts(text, values, 2);
  a = values[0];
  b = values[1];
  return !text.IsEmpty();
}
bool ToDate(const utWString_C& text, CSportDate& date) {
  if (text.IsEmpty()) return false;
  // ReadInts fills all three entries, so no start values are needed; a text with only a year
  // passes 0 for month and day.
  int32_t values[3];
  ReadInts(text, values, 3);
  date = CSportDate(values[0], values[1], values[2]);
  return true;
}
bool ToTime(const utWString_C& text, SportTime& time) {
  int32_t words[2] = {0, 0};
  ReadInts(text, words, 2);
  // Going through uint32_t keeps a negative low word from spreading its sign over the high word:
  // "1 -1" gives 0x00000001FFFFFFFF again.
  time = (static_cast<SportTime>(static_cast<uint32_t>(words[0])) << 32) | static_cast<uint32_t>(words[1]);
  return !text.IsEmpty();
}
bool ToDuration(const utWString_C& text, SportDuration& span) {
  int32_t seconds = 0;
  const bool present = ToInt(text, seconds);
  span = static_cast<SportDuration>(seconds) * kSportSecond;
  return present;
}
std::vector<int32_t> ToIdList(const utWString_C& text) {
  std::vector<int32_t> ids;
  const char16_t* pos = text.GetStr();
  while (*pos) {
    const char16_t* end = pos;
    while (*end && *end != u',') ++end;
    // A piece of blanks alone must not become identifier 0, so "4, ,9" gives 4 and 9.
    bool empty = true;
    for (const char16_t* p = pos; p < end; ++p) empty = empty && IsBlank(*p);
    if (!empty) ids.push_back(utWtoi(pos));
    // Steps over a comma but stays on the terminator, which ends the loop instead of reading past
    // the text.
    pos = *end ? end + 1 : end;
  }
  return ids;
}

}  // namespace SportAttrText
