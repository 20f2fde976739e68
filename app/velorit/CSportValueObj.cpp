/*
 * Reads and writes the text attributes of single POI records in the open sport project, and keeps
 * a process-wide map from POI identifier to the living object built on it. Each text access first
 * checks that the record belongs to the open project, then takes its key from a cache that is
 * thrown away when the project changes. Writes go to the one current key type alone, while reads
 * fall back to the older types when the current one has no value.
 */
#include "velorit/CSportValueObj.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "WorkspaceMgr.h"
#include "utList.h"
#include "utText.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

constexpr uint8_t kPOITypeKind = 9;
constexpr uint8_t kTextKeyKind = 1;
// Types under which older runs kept value-object keys when that family was touched first.
constexpr const char16_t* kOlderKeyTypes[] = {u"MAINTAIN_RECORD_TYPE_NAME", u"LapPointTypeName"};

struct OlderKey {
  const char16_t* typeName;
  vrkValD_C* key;
};

// Keys of the value objects for the open sport project, looked up once each.
struct KeyCache {
  uint32_t openSerial = 0;
  vrkProject_C* project = nullptr;
  vrkType_C* type = nullptr;
  std::unordered_map<std::u16string, vrkValD_C*> keys;
  std::unordered_map<std::u16string, std::vector<OlderKey>> olderKeys;
};

KeyCache& Cache() {
  static KeyCache cache;
  return cache;
}

// Never destroyed: value objects owned by other singletons leave it during program exit.
std::unordered_map<int32_t, CSportValueObj*>& Objects() {
  static auto* objects = new std::unordered_map<int32_t, CSportValueObj*>();
  return *objects;
}

// Looks only and creates nothing, so a search of the older types adds no keys to them.
vrkValD_C* FindKey(const vrkType_C* type, const char16_t* name) {
  utList_C<vrkValD_C*> keys;
  type->GetValueDefs(keys, false);
  for (utListNode_S* pos = keys.GetHeadPosition(); pos;) {
    vrkValD_C* key = utList_C<vrkValD_C*>::GetNext(pos);
    if (key->GetKind() == kTextKeyKind && utWcsEqual(key->GetName(), name, false)) return key;
  }
  return nullptr;
}

// The cache for the open sport project with its key type; null when none can be had.
KeyCache* OpenCache() {
  WorkspaceMgr& manager = WorkspaceMgr::Instance();
  vrkProject_C* project = manager.GetActiveProject();
  if (!project) return nullptr;
  KeyCache& cache = Cache();
  // The serial is compared along with the pointer, since a newly opened project may lie at the
  // address of a closed one; the cached key pointers would then belong to the old store.
  if (cache.project != project || cache.openSerial != manager.GetOpenSerial()) {
    cache = KeyCache();
    cache.project = project;
    cache.openSerial = manager.GetOpenSerial();
  }
  if (!cache.type) cache.type = manager.FindOrCreateType(kPOITypeKind, CSportValueObj::kKeyTypeName);
  return cache.type ? &cache : nullptr;
}

vrkValD_C* Key(KeyCache& cache, const char16_t* name) {
  const auto found = cache.keys.find(name);
  if (found != cache.keys.end()) return found->second;
  vrkValD_C* key = WorkspaceMgr::Instance().FindOrCreateValueDef(cache.type, name, kTextKeyKind, false);
  // A failed creation is not cached, so the next access tries again.
  if (key) cache.keys.emplace(name, key);
  return key;
}

const std::vector<OlderKey>& OlderKeys(KeyCache& cache, const char16_t* name) {
  const auto found = cache.olderKeys.find(name);
  if (found != cache.olderKeys.end()) return found->second;
  std::vector<OlderKey> keys;
  for (const char16_t* typeName : kOlderKeyTypes)
    if (const vrkType_C* type = WorkspaceMgr::Instance().FindType(kPOITypeKind, typeName))
      if (vrkValD_C* key = FindKey(type, name)) keys.push_back(OlderKey{typeName, key});
  // An empty list is cached too, so a name the older types lack is searched once per open project.
  // The reference survives later insertions but not the cache reset in OpenCache.
  return cache.olderKeys.emplace(name, std::move(keys)).first->second;
}

}  // namespace

CSportValueObj::CSportValueObj(vrkPOI_C* record, const char16_t* typeName)
    : m_typeName(typeName),
      m_record(record),
      m_id(record ? record->GetID() : 0),
      m_serial(CurrentProjectSerial()) {
  // A second object on the same POI takes over the entry of the first.
  if (m_record) Objects()[m_id] = this;
}

CSportValueObj::~CSportValueObj() { Unregister(); }

void CSportValueObj::Unregister() {
  if (!m_record) return;
  const auto found = Objects().find(m_id);
  // The entry goes only if it is this object's own. With A and then B built on POI 7, the map
  // holds B, and destroying A must leave that entry alone.
  if (found != Objects().end() && found->second == this) Objects().erase(found);
}

utWString_C CSportValueObj::GetText(const char16_t* key) const {
  KeyCache* cache = IsRecordInOpenProject(m_record, m_serial) && key ? OpenCache() : nullptr;
  if (!cache) return utWString_C();
  if (const vrkVal_C* value = FindSportValue(Key(*cache, key), m_record))
    return utWString_C(value->GetText());
  // Written by an older run under another family's type: the object's own family first.
  const std::vector<OlderKey>& older = OlderKeys(*cache, key);
  // Two passes over one list. A lap point reads "LapPointTypeName" in the first pass although it
  // stands second in the list; equipment matches neither older type, so its values come from the
  // second pass in list order.
  for (const bool ownFamily : {true, false})
    for (const OlderKey& olderKey : older)
      if (utWcsEqual(olderKey.typeName, m_typeName.GetStr(), false) == ownFamily)
        if (const vrkVal_C* value = FindSportValue(olderKey.key, m_record))
          return utWString_C(value->GetText());
  return utWString_C();
}

void CSportValueObj::SetText(const char16_t* key, const utWString_C& text) {
  KeyCache* cache = IsRecordInOpenProject(m_record, m_serial) && key ? OpenCache() : nullptr;
  // The value lands under the current type, which GetText asks first, so it hides one kept under
  // an older type.
  if (cache) WriteSportAttr(Key(*cache, key), m_record, text);
}

int32_t CSportValueObj::GetID() const { return m_record ? m_id : 0; }

void CSportValueObj::DeleteFromDB() {
  // Must come before m_record is cleared, because Unregister returns early without a record. For
  // the same reason the destructor's later call does nothing.
  Unregister();
  if (IsRecordInOpenProject(m_record, m_serial)) DeletePOI(m_record);
  m_record = nullptr;
}

CSportValueObj* CSportValueObj::FromPOI(int32_t poiId) {
  const auto found = Objects().find(poiId);
  return found != Objects().end() ? found->second : nullptr;
}
