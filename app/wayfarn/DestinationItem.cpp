/*
 * Reads and writes one destination's attributes as text values of its POI, found through the value
 * definitions of the POI's type. The named getters and setters are thin pairs over GetValue,
 * GetNumber and SetValue, with ratings and category numbers written as decimal text. Category
 * names and tags are resolved through DestinationMgr. The tag ids held here are counted uses in
 * its dictionary, so registering and releasing have to stay in balance.
 */
#include "wayfarn/DestinationItem.h"

#include <algorithm>
#include <string_view>

#include "wayfarn/DestTagText.h"
#include "wayfarn/DestinationMgr.h"
#include "FindOrCreateValueDef.h"
#include "wayfarn/TripMgr.h"
#include "utText.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkValueDef.h"

namespace {

// The definition of that kind and exact name under the type, without making one: a read that made
// a missing definition would change the trip (and mark it modified) while a window only shows it,
// and a definition that is not there has no value to read. The setters make it.
vrkValD_C* FindValueDef(const vrkType_C* type, const char16_t* key, uint8_t kind) {
  if (!type) return nullptr;
  const std::u16string_view wanted(key);
  for (vrkValD_C* def : ValueDefChain(type)) {
    // Name and kind must both match; a definition of the same name but another kind is passed
    // over.
    if (def->GetKind() == kind && def->GetName() && wanted == def->GetName()) return def;
  }
  return nullptr;
}

utWString_C Decimal(int32_t value) {
  utWString_C text;
  Format(text, u"%d", value);
  return text;
}

}  // namespace

// A missing POI, definition or value all end in the same empty text, so a caller cannot tell them
// apart.
utWString_C DestinationItem::GetValue(const char16_t* key, uint8_t kind) const {
  if (!m_poi) return {};
  const vrkValD_C* def = FindValueDef(vrkPOI::GetType(m_poi), key, kind);
  const vrkVal_C* value = def ? def->GetPOIValue(m_poi) : nullptr;
  return value ? utWString_C(value->GetText()) : utWString_C();
}

// Looks the definition up in the active trip, so the POI has to belong to that trip.
void DestinationItem::SetValue(const char16_t* key, uint8_t kind, const utWString_C& text) {
  if (!m_poi) return;
  vrkProject_C* project = TripMgr::Instance().GetActiveProject();
  vrkValD_C* def = FindOrCreateValueDef(project, vrkPOI::GetType(m_poi), key, kind, false);
  if (!def) return;
  const char16_t* chars = text.IsEmpty() ? u"" : text.GetStr();
  // An existing value is changed in place; only a POI without one gets a new value record.
  if (vrkVal_C* value = def->GetPOIValue(m_poi)) {
    value->SetText(chars);
  } else {
    SetObjectValue(project, chars, m_poi, def);
  }
}

// Keeps "no value" apart from a stored zero: a missing value gives -1, the text "0" gives 0.
int32_t DestinationItem::GetNumber(const char16_t* key, uint8_t kind) const {
  if (!m_poi) return -1;
  const vrkValD_C* def = FindValueDef(vrkPOI::GetType(m_poi), key, kind);
  const vrkVal_C* value = def ? def->GetPOIValue(m_poi) : nullptr;
  return value ? utWtoi(value->GetText()) : -1;
}

utWString_C DestinationItem::GetName() const { return m_poi ? utWString_C(vrkPOI::GetName(m_poi)) : utWString_C(); }

void DestinationItem::SetName(const utWString_C& name) {
  if (m_poi) vrkPOI::SetName(m_poi, name.IsEmpty() ? u"" : name.GetStr());
}

utWString_C DestinationItem::GetBrief() const { return GetValue(DestKey::kBrief, DestKey::kTextKind); }
void DestinationItem::SetBrief(const utWString_C& text) { SetValue(DestKey::kBrief, DestKey::kTextKind, text); }

utWString_C DestinationItem::GetDescription() const {
  return GetValue(DestKey::kDescription, DestKey::kTextKind);
}
void DestinationItem::SetDescription(const utWString_C& text) {
  SetValue(DestKey::kDescription, DestKey::kTextKind, text);
}

int32_t DestinationItem::GetRating() const { return GetNumber(DestKey::kRating, DestKey::kRatingKind); }
void DestinationItem::SetRating(int32_t rating) {
  SetValue(DestKey::kRating, DestKey::kRatingKind, Decimal(rating));
}

int32_t DestinationItem::GetCategoryNumber() const {
  return GetNumber(DestKey::kCategory, DestKey::kCategoryKind);
}
void DestinationItem::SetCategoryNumber(int32_t number) {
  SetValue(DestKey::kCategory, DestKey::kCategoryKind, Decimal(number));
}

utWString_C DestinationItem::GetCategoryName() const {
  return DestinationMgr::Instance().GetCategoryName(GetCategoryNumber());
}

void DestinationItem::SetCategoryByName(const utWString_C& name) {
  const int32_t number = DestinationMgr::Instance().FindCategoryNumber(name);
  // A name that matches no category gives -1, which must not be stored as a number.
  if (number >= 0) SetCategoryNumber(number);
}

utWString_C DestinationItem::GetTags() const { return GetValue(DestKey::kTag, DestKey::kTextKind); }

void DestinationItem::ReleaseTags() {
  DestinationMgr& store = DestinationMgr::Instance();
  for (int32_t id : m_tagIds) store.ReleaseTag(id);
  // Emptying the list makes a repeated call harmless; otherwise the same uses would be given back
  // twice.
  m_tagIds.clear();
}

void DestinationItem::SetTags(const utWString_C& text) {
  RegisterTags(text);
  SetValue(DestKey::kTag, DestKey::kTextKind, text);
}

// Former tags are released first. For the text beach "old town" Beach the tokens are beach, old
// town and Beach; the third resolves to the id of the first and is skipped, leaving two ids.
void DestinationItem::RegisterTags(const utWString_C& text) {
  ReleaseTags();
  DestinationMgr& store = DestinationMgr::Instance();
  std::vector<utWString_C> tokens;
  SplitTagText(text, tokens);
  for (const utWString_C& token : tokens) {
    // Looked up before RegisterTag because that call already raises the use count, which would
    // count a repeated tag twice for one item.
    const int32_t known = store.FindTagId(token);
    if (known >= 0 && std::find(m_tagIds.begin(), m_tagIds.end(), known) != m_tagIds.end()) continue;
    m_tagIds.push_back(store.RegisterTag(token));
  }
}

// Without a schedule the caller's variable is left untouched, so only the result tells whether it
// was filled.
bool DestinationItem::HasSchedule(uint64_t& schedule) const {
  if (m_hasSchedule) schedule = m_schedule;
  return m_hasSchedule;
}

void DestinationItem::SetSchedule(uint64_t schedule) {
  m_hasSchedule = true;
  m_schedule = schedule;
}

utWString_C DestinationItem::GetRouteInfo() const { return GetValue(DestKey::kRouteInfo, DestKey::kRouteInfoKind); }
