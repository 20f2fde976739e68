#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "duGeometry.h"
#include "utArena.h"
#include "utList.h"
#include "utStrPool.h"
#include "utWString.h"
#include "vrkObj.h"
#include "vrkObjDB.h"

class vrkObjStore_C;

// The open store registered under a number, or null for 0, 255 or a free number.
vrkObjStore_C* GetStoreByNumber(uint8_t number);

// Process-wide numbers 1 to 253 of the open stores. Any thread: a store registers and leaves on the
// thread that opens and closes it, which may be a worker (a logger read makes its track file there),
// under the lock; Lookup, asked on every object access, reads its slot without the lock.
class vrkObjStoreRegistry_C {
 public:
  // At most 253 stores are open at once: 0 stands for none, and 254 and 255 are never handed out.
  static constexpr uint8_t kLastNumber = 253;

  static vrkObjStoreRegistry_C& Get();
  // The store's new number, or 0 when none is free.
  uint8_t Register(vrkObjStore_C* store);
  void Remove(uint8_t number);
  vrkObjStore_C* Lookup(uint8_t number) const;
  uint8_t GetCount() const;

 private:
  vrkObjStoreRegistry_C();

  mutable std::mutex m_lock;
  uint8_t m_nextFree = 1;
  uint8_t m_count = 0;
  std::atomic<vrkObjStore_C*> m_slots[255];
};

// The in-memory object store of one open map project: every record of the project, the pool of
// their texts and the object database. Every change is written at once inside the database's long
// transaction, which Commit ends.
class vrkObjStore_C {
 public:
  enum State_E : uint8_t { kClosed = 0, kOpen = 1, kFailed = 2 };
  static constexpr uint32_t kArenaSize = 4096;
  static constexpr uint32_t kPoolChunkSize = 1048576;

  vrkObjStore_C() = default;
  ~vrkObjStore_C() { Close(); }
  vrkObjStore_C(const vrkObjStore_C&) = delete;
  vrkObjStore_C& operator=(const vrkObjStore_C&) = delete;

  bool Open(const vrkTypeRow_S* types, const char16_t* path, void* owner);
  void Close();
  bool Commit();
  // The new records that wait are written into the open transaction; nothing is committed.
  void WritePending();

  bool IsOpen() const { return m_state == kOpen; }
  State_E GetState() const { return m_state; }
  uint8_t GetNumber() const { return m_number; }
  const char16_t* GetPath() const { return m_path; }
  const char16_t* GetMessage() const { return m_message.GetStr(); }
  // What the last Commit saved the project without, naming the objects; empty when it saved all
  // or nothing.
  const char16_t* GetCommittedWithout() const;
  void SetMessage(const char16_t* message) { m_message.Assign(message); }
  void* GetOwner() const { return m_owner; }
  utArena_C& GetArena() { return *m_arena; }
  vrkObjDB_C* GetDB() const { return m_db; }

  // The pooled copy of text; null for null or without a pool.
  const char16_t* PoolString(const char16_t* text);
  const char16_t* GetTableName(uint8_t typeCode) const;
  uint8_t GetKind(uint8_t typeCode) const;

  vrkObj_C* NewRecord(uint8_t typeCode, bool& reused);
  bool Insert(const vrkObj_C* record);
  bool Save(const vrkObj_C* record);
  vrkObj_C* Find(uint8_t typeCode, int32_t id) const;
  void Delete(vrkObj_C* record, bool keepRow);
  vrkObj_C* GetFirst(uint8_t typeCode) const;
  vrkObj_C* GetNext(const vrkObj_C* record) const;

  int32_t GetAll(uint8_t typeCode, utListBase_C& list);
  int32_t GetByParent(utListBase_C& list, uint8_t typeCode, uint8_t parentType, int32_t parentId,
                      uint8_t secondType = 0, int32_t secondId = 0);
  int32_t GetByLink(utListBase_C& list, uint8_t typeCode, uint8_t startType, int32_t startId, uint8_t endType,
                    int32_t endId) const;
  // The first link GetByLink would list, or null; nothing is listed.
  vrkTag_C* FindLink(uint8_t typeCode, uint8_t startType, int32_t startId, uint8_t endType, int32_t endId) const;
  int32_t QueryPOIs(utListBase_C& list, uint8_t typeCode, const duRect_C& pixelBox, const duGeoRect_C& geoBox,
                    int32_t mapId, const char16_t* name);
  int32_t QueryCPs(utListBase_C& list, uint8_t typeCode, const duRect_C& pixelBox, const duGeoRect_C& geoBox,
                   int32_t mapId, const char16_t* name);
  int32_t QueryVPs(utListBase_C& list, uint8_t typeCode, int32_t lineId, int32_t poiId, int32_t wpId,
                   const char16_t* name);
  int32_t QueryWayPoints(utListBase_C& list, uint8_t typeCode, int32_t lineId, int32_t mapId,
                         const duRect_C& pixelBox, const duGeoRect_C& geoBox, int32_t firstOrder,
                         int32_t lastOrder);
  int32_t QueryLines(utListBase_C& list, uint8_t typeCode, int32_t parentId, int32_t vpId, bool groupOnly,
                     int32_t mapId, const char16_t* name);
  int32_t QueryMaps(utListBase_C& list, uint8_t typeCode, int32_t globalFilter, int32_t calibratedFilter,
                    const char16_t* name, int32_t parentId);

  vrkType_C* CreateType(uint8_t typeCode, const char16_t* name, const char16_t* icon, const vrkObj_C* parent,
                        uint8_t userFlag);
  vrkTagDef_C* CreateTagD(uint8_t typeCode, const char16_t* name, const char16_t* description,
                          uint8_t objType, const char16_t* userText);
  vrkValD_C* CreateValD(uint8_t typeCode, const char16_t* name, vrkType_C* owner, uint8_t objType,
                        vrkValD_C* predecessor, uint8_t userFlag);
  vrkTag_C* CreateLink(uint8_t typeCode, const vrkObj_C* start, const vrkObj_C* end);
  vrkVal_C* CreateVal(uint8_t typeCode, const vrkObj_C* start, const vrkObj_C* end, const char16_t* value);
  vrkCalPoint_C* CreateCP(uint8_t typeCode, const char16_t* name, const vrkObj_C* map, const duPoint_C& pixel,
                          const duCoordinate_C& coordinate);
  vrkPOI_C* CreatePOI(uint8_t typeCode, const char16_t* name, const duPoint_C& pixel,
                      const duCoordinate_C& coordinate, const vrkObj_C* type, const vrkObj_C* map,
                      uint8_t userFlag);
  vrkVP_C* CreateVP(uint8_t typeCode, const char16_t* name, const vrkObj_C* type, const vrkObj_C* line,
                    const vrkObj_C* poi, const vrkObj_C* wayPoint, const vrkObj_C* next, int32_t order);
  vrkWayPoint_C* CreateWayPoint(uint8_t typeCode, const vrkObj_C* line, const duPoint_C& pixel,
                                const duCoordinate_C& coordinate, const vrkObj_C* map, const vrkObj_C* next,
                                const vrkObj_C* gpsLog, int32_t order, double temperature, double mbar,
                                double bpm, double rpm, double mbarAlti, double rpmSpeed);
  vrkGPSLog_C* CreateGPSLog(uint8_t typeCode, uint32_t timeHigh, uint32_t timeLow, double speed,
                            double accelX, double accelY, double accelZ);
  vrkVStyle_C* CreateVStyle(uint8_t typeCode, const char16_t* name, uint8_t defineType, uint16_t styleType,
                            int32_t pattern, int32_t width, int32_t height, uint32_t fillColor,
                            uint32_t backColor, uint32_t outlineColor, int32_t fontSize,
                            const char16_t* fontName, const char16_t* patternName, const char16_t* iconName);
  vrkLine_C* CreateLine(uint8_t typeCode, const char16_t* name, const vrkObj_C* type, const vrkObj_C* parent,
                        const vrkObj_C* vp, const vrkObj_C* map, uint8_t isGroup);
  vrkMap_C* CreateMap(uint8_t typeCode, const char16_t* name, const char16_t* file, const vrkObj_C* parent,
                      uint8_t global);
  vrkProp_C* CreatePropInt(uint8_t typeCode, const vrkObj_C* owner, const char16_t* name, int32_t value,
                           int32_t userFlag);
  vrkProp_C* CreatePropDouble(uint8_t typeCode, const vrkObj_C* owner, const char16_t* name, double value,
                              int32_t userFlag);
  vrkProp_C* CreatePropText(uint8_t typeCode, const vrkObj_C* owner, const char16_t* name,
                            const char16_t* value, int32_t userFlag);

  vrkProp_C* FindProperty(uint8_t typeCode, const vrkObj_C* owner, const char16_t* name);
  vrkProp_C* GetProperty(uint8_t typeCode, const vrkObj_C* owner, const char16_t* name);

 private:
  // Offers each live link of a link table that GetByLink takes, in its order, to visit until it
  // returns false.
  template <typename Visit>
  void VisitLinks(uint8_t typeCode, uint8_t startType, int32_t startId, uint8_t endType, int32_t endId,
                  Visit visit) const;
  // A new or reused record of the type, cleared; null when the type has no table.
  template <typename R>
  R* Begin(uint8_t typeCode, bool& reused);
  // Writes the row of a record made by Begin; on failure the record goes back and null comes out.
  template <typename R>
  R* Finish(R* record, bool reused);
  // Undoes the creation of a record that could not be made.
  void GiveBack(vrkObj_C* record, bool reused);
  vrkProp_C* BeginProp(uint8_t typeCode, const vrkObj_C* owner, const char16_t* name, int32_t userFlag,
                       bool& reused);
  // Deletes the links, values and properties that still refer to a record whose identifier is
  // about to be used again.
  void DropDependants(const vrkObj_C* record);

  State_E m_state = kClosed;
  uint8_t m_number = 0;
  const char16_t* m_path = nullptr;
  utWString_C m_message;
  void* m_owner = nullptr;
  vrkObjDB_C* m_db = nullptr;
  std::unique_ptr<utArena_C> m_arena;
  std::unique_ptr<utStrPool_C> m_pool;
};
