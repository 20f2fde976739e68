#pragma once

#include <cstdint>
#include <vector>

#include "vrkLinkIndex.h"
#include "vrkObj.h"

class utArena_C;
class utBlockPool_C;

// Identifier index of one record table: slot (n - 1) mod capacity holds record n, or the newest
// of the records sharing that slot once identifiers exceed the largest capacity.
class vrkObjIndex_C {
 public:
  static constexpr int32_t kMaxCapacity = 10240;

  vrkObjIndex_C() = default;
  ~vrkObjIndex_C() { Free(); }
  vrkObjIndex_C(const vrkObjIndex_C&) = delete;
  vrkObjIndex_C& operator=(const vrkObjIndex_C&) = delete;

  // Slots for the given number of records: the smallest multiple of 256 above it, at most 10240.
  bool Init(int32_t expected);
  void Free();
  bool Insert(vrkObj_C* record);
  // Takes the record out of its slot chain.
  void Remove(vrkObj_C* record);
  vrkObj_C* Lookup(int32_t id) const;
  int32_t GetCapacity() const { return m_capacity; }

 private:
  bool Resize(int32_t capacity);
  vrkObj_C*& Slot(int32_t id) const { return m_slots[(id - 1) % m_capacity]; }

  int32_t m_capacity = 0;
  int32_t m_highest = 0;
  utArena_C* m_memory = nullptr;
  vrkObj_C** m_slots = nullptr;
};

// The records of one object type: a block pool, the identifier index, a last-in first-out list of
// deleted records waiting for reuse and, for a link table, the index of its links by start.
class vrkObjTable_C {
 public:
  vrkObjTable_C() = default;
  ~vrkObjTable_C() { Free(); }
  vrkObjTable_C(const vrkObjTable_C&) = delete;
  vrkObjTable_C& operator=(const vrkObjTable_C&) = delete;

  // A link table, whose records hold a vrkTag_C, keeps the index of its links by start.
  void SetIdentity(uint8_t storeNo, uint8_t typeCode, uint32_t recordSize, bool linkTable = false);
  bool Init(int32_t expected);
  void Free();

  // A reused deleted record cleared after its header (reused set) or a new zero-filled one with
  // the next identifier; null when no block can be had.
  vrkObj_C* NewRecord(bool& reused);
  // Takes back the newest record when its row could not be written, so that its identifier is
  // issued again; false for any other record.
  bool Unissue(vrkObj_C* record);
  // Marks a live record deleted and puts it at the head of the free list; identifier 0 is left
  // alone. The caller never releases a record twice.
  void Release(vrkObj_C* record);
  // The record of the next identifier while loading; a deleted one goes onto the free list.
  vrkObj_C* AddLoaded(int32_t id, bool deleted);
  vrkObj_C* Find(int32_t id) const;
  // Files a link record of this table under its current start; called whenever its row is written
  // or read. Records of other tables and of other kinds are left alone.
  void UpdateLink(const vrkObj_C* record);
  // The live links from the start object by ascending identifier; null for none.
  const std::vector<const vrkTag_C*>* FindLinksFrom(uint8_t startType, int32_t startId) const;
  int32_t GetCount(bool live) const { return live ? m_highest - GetFreeCount() : m_highest; }
  int32_t GetHighest() const { return m_highest; }
  int32_t GetFreeCount() const { return static_cast<int32_t>(m_free.size()); }
  uint8_t GetTypeCode() const { return m_typeCode; }
  uint32_t GetRecordSize() const { return m_recordSize; }
  bool IsLinkTable() const { return m_linkTable; }

 private:
  vrkObj_C* NextBlock();

  uint8_t m_storeNo = 0;
  uint8_t m_typeCode = 0;
  uint32_t m_recordSize = 0;
  int32_t m_highest = 0;
  std::vector<int32_t> m_free;  // identifiers, most recently deleted last
  utBlockPool_C* m_pool = nullptr;
  vrkObjIndex_C m_index;
  bool m_linkTable = false;
  vrkLinkIndex_C m_links;
};
