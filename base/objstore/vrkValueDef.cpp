#include "vrkValueDef.h"

#include <unordered_set>

#include "utList.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkTypeDef.h"

namespace {

vrkValD_C* LiveDef(vrkObjStore_C* store, int32_t id) {
  return id ? LiveRecord(static_cast<vrkValD_C*>(store->Find(kVrkValD, id)), kVrkValD) : nullptr;
}

vrkType_C* LiveType(vrkObjStore_C* store, int32_t id) {
  return id ? LiveRecord(static_cast<vrkType_C*>(store->Find(kVrkTypeD, id)), kVrkTypeD) : nullptr;
}

// Takes the definition out of its type's chain; its own links are left for the caller.
void Unlink(vrkObjStore_C* store, vrkValD_C* def) {
  vrkType_C* type = LiveType(store, def->parentId);
  if (!type) return;
  if (vrkValD_C* prev = LiveDef(store, def->prevId)) {
    prev->SetField(prev->nextId, def->nextId, true);
  } else {
    type->SetField(type->firstValDId, def->nextId, true);
  }
  if (vrkValD_C* next = LiveDef(store, def->nextId)) next->SetField(next->prevId, def->prevId, true);
}

vrkVal_C* ValueOf(const vrkValD_C* def, const vrkObj_C* object, uint8_t objectType) {
  vrkObjStore_C* store = LiveStore(def, kVrkValD);
  if (!store || !LiveStore(object, objectType)) return nullptr;
  return static_cast<vrkVal_C*>(store->FindLink(kVrkVal, objectType, object->id, kVrkValD, def->id));
}

}  // namespace

vrkValD_C* CreateValueDef(vrkProject_C* project, const char16_t* name, vrkType_C* type, uint8_t kind,
                          vrkValD_C* predecessor, bool hidden) {
  vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  if (!store || LiveStore(type, kVrkTypeD) != store) return nullptr;
  if (predecessor && (LiveStore(predecessor, kVrkValD) != store || predecessor->parentId != type->id))
    return nullptr;
  if (!predecessor) {
    const std::vector<vrkValD_C*> chain = ValueDefChain(type);
    if (!chain.empty()) predecessor = chain.back();
  }
  return store->CreateValD(kVrkValD, name, type, kind, predecessor, hidden ? 128 : 0);
}

vrkVal_C* SetObjectValue(vrkProject_C* project, const char16_t* text, const vrkObj_C* object,
                         const vrkValD_C* def) {
  vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  if (!store || !text || !object || LiveStore(def, kVrkValD) != store) return nullptr;
  if (LiveStore(object, object->typeCode) != store) return nullptr;
  return store->CreateVal(kVrkVal, object, def, text);
}

std::vector<vrkValD_C*> ValueDefChain(const vrkType_C* type) {
  std::vector<vrkValD_C*> chain;
  vrkObjStore_C* store = LiveStore(type, kVrkTypeD);
  if (!store) return chain;
  std::unordered_set<int32_t> seen;
  for (vrkValD_C* def = LiveDef(store, type->firstValDId); def && seen.insert(def->id).second;
       def = LiveDef(store, def->nextId))
    chain.push_back(def);
  return chain;
}

void vrkValD_C::Delete() {
  vrkObjStore_C* store = LiveStore(this, kVrkValD);
  if (!store) return;
  utList_C<vrkVal_C*> values;
  GetValues(values);
  for (utListNode_S* pos = values.GetHeadPosition(); pos;)
    store->Delete(utList_C<vrkVal_C*>::GetNext(pos), false);
  Unlink(store, this);
  store->Delete(this, false);
}

bool vrkValD_C::SetName(const char16_t* text) {
  return LiveStore(this, kVrkValD) && SetText(name, text, true);
}

bool vrkValD_C::SetKind(uint8_t kind) { return LiveStore(this, kVrkValD) && SetField(objType, kind, true); }

void vrkValD_C::MoveAfter(vrkValD_C* other) {
  vrkObjStore_C* store = LiveStore(this, kVrkValD);
  if (!store || other == this) return;
  if (other && (LiveStore(other, kVrkValD) != store || other->parentId != parentId)) return;
  vrkType_C* type = LiveType(store, parentId);
  if (!type) return;
  if (!other && type->firstValDId == id) return;
  Unlink(store, this);
  if (other) {
    vrkValD_C* after = LiveDef(store, other->nextId);
    prevId = other->id;
    nextId = other->nextId;
    Save();
    other->SetField(other->nextId, id, true);
    if (after) after->SetField(after->prevId, id, true);
    return;
  }
  vrkValD_C* head = LiveDef(store, type->firstValDId);
  prevId = 0;
  nextId = head ? head->id : 0;
  Save();
  if (head) head->SetField(head->prevId, id, true);
  type->SetField(type->firstValDId, id, true);
}

vrkType_C* vrkValD_C::GetType() const {
  vrkObjStore_C* store = LiveStore(this, kVrkValD);
  return store ? LiveType(store, parentId) : nullptr;
}

int32_t vrkValD_C::GetValues(utListBase_C& list) const {
  vrkObjStore_C* store = LiveStore(this, kVrkValD);
  return store ? store->GetByLink(list, kVrkVal, 0, 0, kVrkValD, id) : 0;
}

vrkVal_C* vrkValD_C::GetPOIValue(const vrkPOI_C* poi) const { return ValueOf(this, poi, kVrkPOI); }
vrkVal_C* vrkValD_C::GetLineValue(const vrkLine_C* line) const { return ValueOf(this, line, kVrkLine); }
vrkVal_C* vrkValD_C::GetVPValue(const vrkVP_C* vp) const { return ValueOf(this, vp, kVrkVP); }

bool vrkValD_C::IsSameAs(const vrkValD_C* other) const {
  if (!LiveRecord(this, kVrkValD) || !LiveRecord(other, kVrkValD)) return false;
  return other == this || (other->objType == objType && other->name == name);
}

bool vrkVal_C::SetText(const char16_t* text) {
  return LiveStore(this, kVrkVal) && vrkObj_C::SetText(value, text, true);
}

vrkValD_C* vrkVal_C::GetValueDef() const {
  vrkObjStore_C* store = LiveStore(this, kVrkVal);
  return store && endType == kVrkValD ? LiveDef(store, endId) : nullptr;
}

vrkObj_C* vrkTag_C::GetStartObject() const {
  vrkObjStore_C* store = LiveStore(this, typeCode);
  if (!store || startId == 0) return nullptr;
  vrkObj_C* start = store->Find(startType, startId);
  return LiveRecord(start, startType);
}
