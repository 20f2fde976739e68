/*
 * Keeps extra data about any object, such as its times, photo identifiers, turns and read text, as
 * named properties in the object's store, and gathers or deletes the values linked to it. Every
 * function in the namespace reaches the store through the object and gives up when there is none;
 * the setters also refuse a deleted object. Setters look a property up first and create it only
 * when it is missing, so a name stays single for each object. Integer properties are looked up
 * with FindProperty, text ones with GetProperty.
 */
#include "vrkObjOps.h"

#include "vrkLineLayout.h"
#include "vrkObjStore.h"

namespace {

// The unsigned value is kept as a signed one with the same bits: 0xFFFFFFFE is stored as -2, and
// the cast in GetStoredTime turns it back.
bool SetIntProperty(vrkObjStore_C* store, const vrkObj_C* object, const char16_t* name, uint32_t value) {
  const auto v = static_cast<int32_t>(value);
  if (vrkProp_C* prop = store->FindProperty(kVrkPropInt, object, name))
    return prop->SetField(prop->intValue, v, true);
  return store->CreatePropInt(kVrkPropInt, object, name, v, 0) != nullptr;
}

bool SetTextProperty(vrkObjStore_C* store, const vrkObj_C* object, const char16_t* name,
                     const char16_t* value) {
  if (vrkProp_C* prop = store->GetProperty(kVrkPropText, object, name)) {
    return prop->SetText(prop->textValue, value, true);
  }
  return store->CreatePropText(kVrkPropText, object, name, value, 0) != nullptr;
}

// The value definitions that the type owns, following its chain.
bool OwnsValueDef(vrkObjStore_C* store, const vrkType_C* type, int32_t valDId) {
  // Definitions form a chain from the type's firstValDId through nextId, where 0 ends it.
  auto* def = static_cast<const vrkValD_C*>(store->Find(kVrkValD, type->firstValDId));
  // The limit ends the walk even if damaged links make the chain run in a circle.
  for (int32_t i = ChainLimit(store, kVrkValD); def && i > 0; --i) {
    if (def->id == valDId && !def->IsDeleted()) return true;
    def = def->nextId ? static_cast<const vrkValD_C*>(store->Find(kVrkValD, def->nextId)) : nullptr;
  }
  return false;
}

}  // namespace

// The low words count only when the high words are equal: (1, 0) is later than (0, 0xFFFFFFFF).
int32_t CompareTimes(uint32_t high1, uint32_t low1, uint32_t high2, uint32_t low2) {
  if (high1 != high2) return high1 < high2 ? -1 : 1;
  if (low1 != low2) return low1 < low2 ? -1 : 1;
  return 0;
}

namespace vrkObj {

bool SetTimes(const vrkObj_C* object, uint32_t high, uint32_t low) {
  vrkObjStore_C* store = object ? object->GetStore() : nullptr;
  if (!store || object->IsDeleted()) return false;
  // Both words are written even if the first fails, which a direct && between the calls would
  // prevent.
  const bool a = SetIntProperty(store, object, u"t1", high);
  const bool b = SetIntProperty(store, object, u"t2", low);
  return a && b;
}

void DeleteTimes(const vrkObj_C* object) {
  vrkObjStore_C* store = object ? object->GetStore() : nullptr;
  if (!store) return;
  // A missing property comes back as null, which Delete ignores.
  for (const char16_t* name : {u"t1", u"t2"})
    store->Delete(store->FindProperty(kVrkPropInt, object, name), false);
}

bool GetStoredTime(const vrkObj_C* object, uint32_t& high, uint32_t& low) {
  vrkObjStore_C* store = object ? object->GetStore() : nullptr;
  if (!store) return false;
  const vrkProp_C* t1 = store->FindProperty(kVrkPropInt, object, u"t1");
  const vrkProp_C* t2 = store->FindProperty(kVrkPropInt, object, u"t2");
  // With only one word present the outputs stay untouched.
  if (!t1 || !t2) return false;
  high = static_cast<uint32_t>(t1->intValue);
  low = static_cast<uint32_t>(t2->intValue);
  return true;
}

int32_t GetValues(const vrkObj_C* object, utListBase_C& list, const vrkType_C* type) {
  vrkObjStore_C* store = object ? object->GetStore() : nullptr;
  if (!store) return 0;
  utList_C<vrkVal_C*> all;
  // The object is the start of its value links; the zeros accept any end.
  store->GetByLink(all, kVrkVal, object->typeCode, object->id, 0, 0);
  int32_t added = 0;
  for (utListNode_S* pos = all.GetHeadPosition(); pos;) {
    vrkVal_C* value = utList_C<vrkVal_C*>::GetNext(pos);
    // With a type given, a value counts only if it ends at a live definition in that type's chain.
    if (type && (value->endType != kVrkValD || !OwnsValueDef(store, type, value->endId))) continue;
    if (list.AddTail(value)) ++added;
  }
  return added;
}

// Collects the values before the first deletion, so the walk over the links is finished when
// records start to be cleared. A null type deletes all values of the object.
void DeleteValues(const vrkObj_C* object, const vrkType_C* type) {
  vrkObjStore_C* store = object ? object->GetStore() : nullptr;
  if (!store) return;
  utList_C<vrkVal_C*> values;
  GetValues(object, values, type);
  for (utListNode_S* pos = values.GetHeadPosition(); pos;)
    store->Delete(utList_C<vrkVal_C*>::GetNext(pos), false);
}

bool SetFlickrIDs(const vrkObj_C* object, const char16_t* id, const char16_t* source) {
  vrkObjStore_C* store = object ? object->GetStore() : nullptr;
  if (!store || object->IsDeleted()) return false;
  const bool a = SetTextProperty(store, object, u"flickrID", id);
  const bool b = SetTextProperty(store, object, u"flickrSrc", source);
  return a && b;
}

bool SetFbIDs(const vrkObj_C* object, const char16_t* id, const char16_t* source, const char16_t* thumb) {
  vrkObjStore_C* store = object ? object->GetStore() : nullptr;
  if (!store || object->IsDeleted()) return false;
  const bool a = SetTextProperty(store, object, u"fbID", id);
  const bool b = SetTextProperty(store, object, u"fbSrc", source);
  const bool c = SetTextProperty(store, object, u"fbThumb", thumb);
  return a && b && c;
}

// The outputs are set only when all three properties exist. They are the records' own text
// pointers, not copies, so the caller must not free them.
bool GetFbIDs(const vrkObj_C* object, const char16_t*& id, const char16_t*& source, const char16_t*& thumb) {
  vrkObjStore_C* store = object ? object->GetStore() : nullptr;
  if (!store) return false;
  const vrkProp_C* a = store->GetProperty(kVrkPropText, object, u"fbID");
  const vrkProp_C* b = store->GetProperty(kVrkPropText, object, u"fbSrc");
  const vrkProp_C* c = store->GetProperty(kVrkPropText, object, u"fbThumb");
  if (!a || !b || !c) return false;
  id = a->textValue;
  source = b->textValue;
  thumb = c->textValue;
  return true;
}

bool SetQuarterTurns(const vrkObj_C* object, int32_t turns) {
  vrkObjStore_C* store = object ? object->GetStore() : nullptr;
  if (!store || object->IsDeleted()) return false;
  // The remainder of a negative number is negative in C++, hence the added 4: -1 becomes 3, 5
  // becomes 1 and -4 becomes 0.
  return SetIntProperty(store, object, u"turns", static_cast<uint32_t>(((turns % 4) + 4) % 4));
}

int32_t GetQuarterTurns(const vrkObj_C* object) {
  vrkObjStore_C* store = object ? object->GetStore() : nullptr;
  const vrkProp_C* turns = store ? store->FindProperty(kVrkPropInt, object, u"turns") : nullptr;
  // Folded again on reading, so a stored value outside 0 to 3 still gives a valid turn.
  return turns ? ((turns->intValue % 4) + 4) % 4 : 0;
}

bool SetExifRead(const vrkObj_C* object, const char16_t* text) {
  vrkObjStore_C* store = object ? object->GetStore() : nullptr;
  if (!store || object->IsDeleted()) return false;
  return SetTextProperty(store, object, u"exifRead", text);
}

const char16_t* GetExifRead(const vrkObj_C* object) {
  vrkObjStore_C* store = object ? object->GetStore() : nullptr;
  const vrkProp_C* read = store ? store->GetProperty(kVrkPropText, object, u"exifRead") : nullptr;
  return read ? read->textValue : nullptr;
}

}  // namespace vrkObj
