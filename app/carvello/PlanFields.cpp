#include "PlanFields.h"

#include <unordered_map>

#include "WorkspaceMgr.h"
#include "utList.h"
#include "utText.h"
#include "vrkObj.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"
#include "vrkObjTable.h"
#include "vrkProject.h"
#include "vrkTypeDef.h"
#include "vrkValueDef.h"

namespace PlanFields {

namespace {

bool SameText(const char16_t* a, const char16_t* b) {
  return std::u16string_view(a ? a : u"") == std::u16string_view(b ? b : u"");
}

// The value records of the store by owner and definition, so that a field is found without a
// walk through every value. Rebuilt when the store's value table changed other than through
// this index (its highest identifier or free count moved), or another project was opened.
class ValueIndex {
 public:
  static ValueIndex& Get() {
    static ValueIndex index;
    return index;
  }

  vrkVal_C* Find(const vrkObj_C* object, const vrkValD_C* def) {
    vrkObjStore_C* store = LiveStore(def, kVrkValD);
    if (!store || !LiveStore(object, object->GetTypeCode())) return nullptr;
    Sync(store);
    Map* map = MapOf(object->GetTypeCode());
    const auto found = map ? map->find(KeyOf(object->GetID(), def->GetID())) : Map::iterator();
    if (!map || found == map->end()) return nullptr;
    vrkVal_C* value = found->second;
    if (LiveRecord(value, kVrkVal) && value->startType == object->GetTypeCode() &&
        value->startId == object->GetID() && value->endId == def->GetID())
      return value;
    map->erase(found);
    return nullptr;
  }

  // A value made through the index after Find missed.
  void Added(vrkVal_C* value) {
    Map* map = value ? MapOf(value->startType) : nullptr;
    if (!map) return;
    map->insert_or_assign(KeyOf(value->startId, value->endId), value);
    Mark(value->GetStore());
  }

 private:
  // POI and line owners have tables of their own.
  using Map = std::unordered_map<uint64_t, vrkVal_C*>;
  Map* MapOf(uint8_t type) {
    return type == kVrkPOI ? &m_poiValues : type == kVrkLine ? &m_lineValues : nullptr;
  }
  static uint64_t KeyOf(int32_t object, int32_t def) {
    return static_cast<uint64_t>(static_cast<uint32_t>(object)) << 32 | static_cast<uint32_t>(def);
  }

  void Mark(vrkObjStore_C* store) {
    const vrkObjTable_C* table = store->GetDB()->GetTable(kVrkVal);
    m_store = store;
    m_serial = WorkspaceMgr::Instance().GetOpenSerial();
    m_highest = table->GetHighest();
    m_free = table->GetFreeCount();
  }

  void Sync(vrkObjStore_C* store) {
    const vrkObjTable_C* table = store->GetDB()->GetTable(kVrkVal);
    if (store == m_store && m_serial == WorkspaceMgr::Instance().GetOpenSerial() &&
        table->GetHighest() == m_highest && table->GetFreeCount() == m_free)
      return;
    m_poiValues.clear();
    m_lineValues.clear();
    for (int32_t id = 1; id <= table->GetHighest(); ++id) {
      auto* value = static_cast<vrkVal_C*>(table->Find(id));
      Map* map =
          value && !value->IsDeleted() && value->endType == kVrkValD ? MapOf(value->startType) : nullptr;
      // The first value of an owner and definition counts, as a search in identifier order finds it.
      if (map) map->emplace(KeyOf(value->startId, value->endId), value);
    }
    Mark(store);
  }

  Map m_poiValues;
  Map m_lineValues;
  vrkObjStore_C* m_store = nullptr;
  uint32_t m_serial = 0;
  int32_t m_highest = -1;
  int32_t m_free = -1;
};

vrkVal_C* ValueOf(const vrkObj_C* object, const vrkValD_C* def) {
  if (!object || !def) return nullptr;
  const uint8_t type = object->GetTypeCode();
  return type == kVrkPOI || type == kVrkLine ? ValueIndex::Get().Find(object, def) : nullptr;
}

}  // namespace

vrkType_C* FindOrCreateType(uint8_t kind, const char16_t* name) {
  return WorkspaceMgr::Instance().FindOrCreateType(kind, name);
}

vrkValD_C* FindValueDef(const vrkType_C* type, const char16_t* name) {
  if (!type) return nullptr;
  utList_C<vrkValD_C*> defs;
  type->GetValueDefs(defs, false);
  for (utListNode_S* pos = defs.GetHeadPosition(); pos;) {
    vrkValD_C* def = utList_C<vrkValD_C*>::GetNext(pos);
    if (def->GetKind() == kTextKind && SameText(def->GetName(), name)) return def;
  }
  return nullptr;
}

utWString_C ReadText(const vrkObj_C* object, const vrkValD_C* def) {
  const vrkVal_C* value = ValueOf(object, def);
  return value && value->GetText() ? utWString_C(value->GetText()) : utWString_C();
}

utWString_C ReadText(const vrkObj_C* object, const vrkType_C* type, const char16_t* name) {
  return ReadText(object, FindValueDef(type, name));
}

int32_t ReadInt(const vrkObj_C* object, const vrkType_C* type, const char16_t* name) {
  return utWtoi(ReadText(object, type, name).GetStr());
}

void WriteText(const vrkObj_C* object, vrkValD_C* def, const utWString_C& text) {
  if (!object || !def) return;
  if (vrkVal_C* value = ValueOf(object, def)) {
    value->SetText(text.GetStr());
    return;
  }
  ValueIndex::Get().Added(
      SetObjectValue(WorkspaceMgr::Instance().GetActiveProject(), text.GetStr(), object, def));
}

void WriteText(const vrkObj_C* object, vrkType_C* type, const char16_t* name, const utWString_C& text) {
  if (!object || !type) return;
  WriteText(object, WorkspaceMgr::Instance().FindOrCreateValueDef(type, name, kTextKind, true), text);
}

void WriteInt(const vrkObj_C* object, vrkType_C* type, const char16_t* name, int32_t value) {
  WriteText(object, type, name, IntText(value));
}

utWString_C NumberedName(const char16_t* base, int32_t number) {
  utWString_C name;
  Format(name, u"%s_%d", base, number);
  return name;
}

utWString_C IntText(int32_t value) {
  utWString_C text;
  Format(text, u"%d", value);
  return text;
}

}  // namespace PlanFields
