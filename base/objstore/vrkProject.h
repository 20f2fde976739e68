#pragma once

#include <cstdint>
#include <memory>

#include "duGeometry.h"
#include "utList.h"
#include "utWString.h"
#include "vrkLineLayout.h"
#include "vrkObj.h"

class vrkObjStore_C;

// One open map project: the owner of the object store opened on the project's database file, of
// its default map folder "GLOBAL" and, as the layout host, of the in-memory layout of its lines and
// the project's bounding box. Every query answers 0, none or false unless the project is open
// (state 1).
class vrkProject_C : public vrkLayoutHost_C {
 public:
  enum State_E : int32_t { kNotOpened = 0, kOpen = 1, kOpenFailed = 2 };

  explicit vrkProject_C(utWString_C* ownerMessage);
  ~vrkProject_C();
  vrkProject_C(const vrkProject_C&) = delete;
  vrkProject_C& operator=(const vrkProject_C&) = delete;

  bool Open(const char16_t* path);
  bool Save();
  State_E GetState() const { return m_state; }
  bool IsOpen() const { return m_state == kOpen; }
  // The open store, or null.
  vrkObjStore_C* GetStore() const;
  utWString_C* GetOwnerMessage() const { return m_ownerMessage; }
  vrkMap_C* GetGlobalMap() const { return IsOpen() ? m_globalMap : nullptr; }
  vrkLineSegment_C* NewLayoutRecord() { return NewSegment(false, false); }
  void FreeLayoutRecord(vrkLineSegment_C* segment) { FreeSegment(segment); }

  vrkObj_C* FindObject(uint8_t typeCode, int32_t id) const;
  static uint8_t GetTypeCode(const vrkObj_C* record) { return record ? record->GetTypeCode() : 0; }
  // True for a live record of the type.
  static bool IsOfType(const vrkObj_C* record, uint8_t typeCode) { return LiveRecord(record, typeCode); }

  int32_t GetMaps(utListBase_C& list, const vrkMap_C* parent, bool calibratedOnly, bool globalOnly);
  int32_t GetMapsInRect(utListBase_C& list, const duGeoRect_C& rect);
  int32_t GetChildTypes(utListBase_C& list, const vrkType_C* parent);
  int32_t GetTagDefs(utListBase_C& list);
  int32_t GetFileRecords(utListBase_C& list, uint8_t kind);
  int32_t GetStyles(utListBase_C& list);
  int32_t GetPOIsInPixelRect(utListBase_C& list, const vrkMap_C* map, const duRect_C& rect);
  int32_t GetPOIs(utListBase_C& list, const vrkMap_C* map, const duGeoRect_C& rect);
  int32_t GetFlaggedPOIs(utListBase_C& list);
  int32_t QueryObjectsInPixelRect(utListBase_C& list, const vrkMap_C* map, const duRect_C& rect,
                                  const vrkTypeFilter_S& types, const char16_t* name);
  int32_t QueryObjects(utListBase_C& list, const vrkMap_C* map, const duGeoRect_C& rect,
                       const vrkTypeFilter_S& types, const char16_t* name, int32_t level);
  int32_t GetLines(utListBase_C& list, const char16_t* name, bool includePlainLines);
  // The project box, computed first when stale; false without a global map.
  bool GetBoundingBox(duGeoRect_C& out);
  vrkMap_C* FindGlobalMap();
  vrkMap_C* CreateGlobalMap();
  void ComputeLayout();
  void ComputeBoundingBox();

  // The process-wide tolerances of the 18 display levels, filled for the first map type asked.
  static const double* GetZoomTable(int32_t mapType);

 private:
  utWString_C* m_ownerMessage;
  State_E m_state = kNotOpened;
  std::unique_ptr<vrkObjStore_C> m_store;
  vrkMap_C* m_globalMap = nullptr;
};

// The time by which records are ordered: none, or a 64-bit file time (high word first). Reading a
// key never writes to the store.
struct vrkTimeKey_S {
  bool has = false;
  uint32_t high = 0;
  uint32_t low = 0;
};
vrkTimeKey_S LineTimeKey(const vrkLine_C* line);
vrkTimeKey_S WayPointTimeKey(const vrkWayPoint_C* w);
// A POI's time; a time of 0 counts as none.
vrkTimeKey_S POITimeKey(const vrkPOI_C* poi);
// Earlier first, records without a time after those with one, two untimed records equal: -1, 0
// or 1. Sorting by it is a strict weak ordering.
int32_t CompareTimeKeys(const vrkTimeKey_S& a, const vrkTimeKey_S& b);
int32_t CompareByTime(const vrkLine_C* a, const vrkLine_C* b);
int32_t CompareWayPointsByTime(const vrkWayPoint_C* a, const vrkWayPoint_C* b);
int32_t ComparePOIsByTime(const vrkPOI_C* a, const vrkPOI_C* b);

// The default line colour at index modulo 10; false for a negative index.
bool DefaultLineColor(int32_t index, uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha);
