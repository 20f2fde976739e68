#include "vrkObj.h"

#include <cstring>

#include "vrkObjStore.h"
#include "vrkObjTable.h"

const vrkTypeRow_S kVrkObjectTypes[20] = {
    {kVrkTypeD, 1, sizeof(vrkType_C), u"TypeD"},
    {kVrkTagD, 2, sizeof(vrkTagDef_C), u"TagD"},
    {kVrkFileD, 2, sizeof(vrkFile_C), u"FileD"},
    {kVrkValD, 3, sizeof(vrkValD_C), u"ValD"},
    {kVrkNTag, 4, sizeof(vrkTag_C), u"NTag"},
    {kVrkFTag, 4, sizeof(vrkTag_C), u"FTag"},
    {kVrkVal, 5, sizeof(vrkVal_C), u"Val"},
    {kVrkCP, 6, sizeof(vrkCalPoint_C), u"CP"},
    {kVrkPOI, 7, sizeof(vrkPOI_C), u"POI"},
    {kVrkWP, 8, sizeof(vrkWayPoint_C), u"WP"},
    {kVrkLine, 9, sizeof(vrkLine_C), u"Line"},
    {kVrkMap, 16, sizeof(vrkMap_C), u"Map"},
    {kVrkPropInt, 17, sizeof(vrkProp_C), u"PropInt"},
    {kVrkPropDouble, 18, sizeof(vrkProp_C), u"PropDouble"},
    {kVrkPropText, 19, sizeof(vrkProp_C), u"PropText"},
    {kVrkVP, 20, sizeof(vrkVP_C), u"VP"},
    {kVrkGPSLog, 21, sizeof(vrkGPSLog_C), u"GPSLog"},
    {kVrkVStyle, 22, sizeof(vrkVStyle_C), u"VStyle"},
    {kVrkVSTag, 4, sizeof(vrkTag_C), u"VSTag"},
    {0, 0, 0, nullptr},
};

vrkObjStore_C* vrkObj_C::GetStore() const {
  vrkObjStore_C* store = GetStoreByNumber(storeNo);
  return store && store->IsOpen() ? store : nullptr;
}

bool vrkObj_C::Save() {
  vrkObjStore_C* store = GetStore();
  return store && store->Save(this);
}

double vrkObj_C::GetSide(uint8_t slot) const {
  const vrkObjStore_C* store = GetStore();
  const vrkObjTable_C* table = store ? store->GetDB()->GetTable(typeCode) : nullptr;
  return table ? table->GetSide(id, slot) : 0.0;
}

bool vrkObj_C::SetSide(uint8_t slot, double value, bool save) {
  if (GetSide(slot) == value) return true;
  vrkObjStore_C* store = GetStore();
  vrkObjTable_C* table = store ? store->GetDB()->GetTable(typeCode) : nullptr;
  if (!table || table->Find(id) != this || !table->SetSide(id, slot, value)) return false;
  return save ? Save() : true;
}

bool vrkObj_C::SetText(const char16_t*& field, const char16_t* text, bool save) {
  vrkObjStore_C* store = GetStore();
  if (!store) return false;
  return SetField(field, store->PoolString(text), save);
}

bool vrkObj_C::SetPair(int32_t& x, int32_t& y, int32_t newX, int32_t newY, bool save) {
  if (x == newX && y == newY) return true;
  x = newX;
  y = newY;
  return save ? Save() : true;
}

bool vrkObj_C::SetPair(double& a, double& b, double newA, double newB, bool save) {
  if (a == newA && b == newB) return true;
  a = newA;
  b = newB;
  return save ? Save() : true;
}

namespace {

template <typename R>
bool SetLonLatAlt(R& record, const duCoordinate_C& c, bool save) {
  if (record.lon == c.GetLon() && record.lat == c.GetLat() && record.alt == c.GetAlt()) return true;
  record.lon = c.GetLon();
  record.lat = c.GetLat();
  record.alt = c.GetAlt();
  return save ? record.Save() : true;
}

}  // namespace

bool vrkPOI_C::SetCoordinate(const duCoordinate_C& c, bool save) { return SetLonLatAlt(*this, c, save); }
bool vrkWayPoint_C::SetCoordinate(const duCoordinate_C& c, bool save) { return SetLonLatAlt(*this, c, save); }

bool vrkType_C::IsAncestorOf(const vrkType_C* other) const {
  vrkObjStore_C* store = GetStore();
  if (!store || !other || other == this) return false;
  // A chain longer than the number of type definitions is a loop in a damaged file.
  const int32_t limit = store->GetDB()->GetTable(typeCode)->GetHighest();
  int32_t steps = 0;
  for (int32_t parent = other->parentId; parent != 0 && steps <= limit; ++steps) {
    const auto* type = static_cast<const vrkType_C*>(store->Find(typeCode, parent));
    if (!type) return false;
    if (type == this) return true;
    parent = type->parentId;
  }
  return false;
}

void vrkTypeFilter_S::Fill(uint8_t value) { std::memset(types, value, sizeof types); }

void vrkTypeFilter_S::Add(uint8_t typeCode) {
  if (typeCode >= 1 && typeCode <= 19) types[typeCode - 1] = 1;
}
