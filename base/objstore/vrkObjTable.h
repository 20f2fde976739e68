#pragma once

#include <cstdint>
#include <vector>

#include "vrkLinkIndex.h"
#include "vrkObj.h"

// The records of one object type, in chunks of blocks (cleared as handed out) where record n takes
// block n - 1, so that it is found without a search and never moves; a last-in first-out list of
// deleted records waiting for reuse and, for a link table, the index of its links by start.
class vrkObjTable_C {
 public:
  vrkObjTable_C() = default;
  ~vrkObjTable_C() { Free(); }
  vrkObjTable_C(const vrkObjTable_C&) = delete;
  vrkObjTable_C& operator=(const vrkObjTable_C&) = delete;

  // A link table, whose records hold a vrkTag_C, keeps the index of its links by start.
  void SetIdentity(uint8_t storeNo, uint8_t typeCode, uint32_t recordSize, bool linkTable = false);
  // Doubles kept beside each record in slots 0 to count - 1 (none by default); set before Init.
  void SetSideCount(uint8_t count) { m_sideCount = count; }
  uint8_t GetSideCount() const { return m_sideCount; }
  // Empties the table; the chunks are sized for the expected number of records.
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
  // The highest identifier of a live record, 0 when none is live.
  int32_t GetLastLive() const;
  // Gives up the deleted records after identifier last (after the last live one at the latest):
  // their identifiers leave the free list and are issued again, in order, to new records.
  void DropDeletedAfter(int32_t last);
  // The record of the next identifier while loading; a deleted one goes onto the free list.
  vrkObj_C* AddLoaded(int32_t id, bool deleted);
  // For a load from several threads: makes room for the records 1 to count of an empty table, to
  // be cleared one by one by TakeReserved; false when memory runs out.
  bool Reserve(int32_t count);
  // The reserved record of the identifier, cleared; runs of whole chunks can be taken on different
  // threads at once.
  vrkObj_C* TakeReserved(int32_t id);
  int32_t GetChunkRecords() const { return int32_t{1} << m_chunkShift; }
  vrkObj_C* Find(int32_t id) const;
  // The side value of a record, 0 for a slot or record the table does not have. Values of a chunk
  // of records are kept in memory only once one of them is not 0; false when that memory cannot be
  // had or the record or slot does not exist.
  double GetSide(int32_t id, uint8_t slot) const;
  bool SetSide(int32_t id, uint8_t slot, double value);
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
  // Clears the block of the identifier as a new record.
  vrkObj_C* ClearBlock(int32_t id);
  // Adds a chunk of blocks; false when memory runs out.
  bool AddChunk();
  vrkObj_C* Block(int32_t id) const;
  void ClearSide(int32_t id);
  // The entry of a chunk in m_chunks: its blocks, then the values of each side slot.
  size_t ChunkEntry(uint32_t n) const { return (n >> m_chunkShift) * (size_t{1} + m_sideCount); }

  uint8_t m_storeNo = 0;
  uint8_t m_typeCode = 0;
  uint8_t m_sideCount = 0;
  uint32_t m_recordSize = 0;
  uint32_t m_blockSize = 0;
  int32_t m_highest = 0;
  std::vector<int32_t> m_free;  // identifiers, most recently deleted last
  uint32_t m_chunkShift = 0;    // log2 of the blocks per chunk
  // Per chunk its blocks and the values of each side slot (null while all of them are 0).
  std::vector<char*> m_chunks;
  bool m_linkTable = false;
  vrkLinkIndex_C m_links;
};
