/*
 * Stores the fixed-size records of one type in chunks that never move, so a record's address stays
 * good until Free. Identifiers run from 1 to m_highest and lead by arithmetic to chunk and slot;
 * deleted records keep their block and wait in m_free for reuse. SetIdentity must come before
 * Init, which sizes the blocks from the record size. Records then arrive through NewRecord,
 * through AddLoaded in sequence, or through Reserve and TakeReserved, and link tables also keep an
 * index of their records.
 */
#include "vrkObjTable.h"

#include <algorithm>
#include <cstring>

#include "utMem.h"

namespace {

constexpr uint32_t kMinChunkShift = 7;   // 128 blocks
constexpr uint32_t kMaxChunkShift = 16;  // 65536 blocks

// Chunks of a loaded table hold about a 256th of its records, so that little of the last one stays
// unused; a new table starts small.
uint32_t ChunkShiftFor(int32_t expected) {
  // For 100000 expected records the target is 390, so the shift stops at 9, which is 512 blocks a
  // chunk.
  uint32_t shift = kMinChunkShift;
  while (shift < kMaxChunkShift && (int64_t{1} << shift) < expected / 256) ++shift;
  return shift;
}

}  // namespace

void vrkObjTable_C::SetIdentity(uint8_t storeNo, uint8_t typeCode, uint32_t recordSize, bool linkTable) {
  m_storeNo = storeNo;
  m_typeCode = typeCode;
  m_recordSize = recordSize;
  // UpdateLink casts records to vrkTag_C, so a table with smaller records is never indexed.
  m_linkTable = linkTable && recordSize >= sizeof(vrkTag_C);
  m_links.Clear();
}

bool vrkObjTable_C::Init(int32_t expected) {
  Free();
  // Blocks keep the alignment of the doubles and pointers in the records.
  const uint32_t size = std::max<uint32_t>(m_recordSize, sizeof(vrkObj_C));
  m_blockSize = (size + alignof(double) - 1) / alignof(double) * alignof(double);
  m_chunkShift = ChunkShiftFor(expected);
  return true;
}

void vrkObjTable_C::Free() {
  // The index refers to records inside the chunks, so it is emptied before they go.
  m_links.Clear();
  for (char* chunk : m_chunks) utFree(chunk);
  m_chunks.clear();
  m_highest = 0;
  m_free.clear();
}

vrkObj_C* vrkObjTable_C::Block(int32_t id) const {
  const auto n = static_cast<uint32_t>(id - 1);
  const size_t slot = n & ((uint32_t{1} << m_chunkShift) - 1);
  return reinterpret_cast<vrkObj_C*>(m_chunks[ChunkEntry(n)] + slot * m_blockSize);
}

bool vrkObjTable_C::AddChunk() {
  // Blocks are cleared one by one as they are handed out, while the filling that follows finds
  // them in the cache.
  auto* chunk = static_cast<char*>(utMalloc(size_t{m_blockSize} << m_chunkShift, false));
  if (!chunk) return false;
  m_chunks.push_back(chunk);
  // Each chunk is followed by m_sideCount entries for its side columns, which stay null until
  // SetSide stores a nonzero value.
  m_chunks.insert(m_chunks.end(), m_sideCount, nullptr);
  return true;
}

vrkObj_C* vrkObjTable_C::ClearBlock(int32_t id) {
  vrkObj_C* record = Block(id);
  std::memset(static_cast<void*>(record), 0, m_blockSize);
  record->storeNo = m_storeNo;
  record->typeCode = m_typeCode;
  record->id = id;
  ClearSide(id);
  return record;
}

vrkObj_C* vrkObjTable_C::NextBlock() {
  if (m_blockSize == 0 || m_highest == INT32_MAX) return nullptr;
  if (ChunkEntry(static_cast<uint32_t>(m_highest)) >= m_chunks.size() && !AddChunk()) return nullptr;
  // Raised before ClearBlock, because SetSide refuses identifiers above m_highest.
  ++m_highest;
  return ClearBlock(m_highest);
}

bool vrkObjTable_C::Reserve(int32_t count) {
  if (m_blockSize == 0 || m_highest != 0 || count < 0) return false;
  while (count > 0 && ChunkEntry(static_cast<uint32_t>(count - 1)) >= m_chunks.size()) {
    if (!AddChunk()) return false;
  }
  // The reserved blocks still hold raw memory; each needs TakeReserved before anything reads it,
  // GetLastLive included.
  m_highest = count;
  return true;
}

vrkObj_C* vrkObjTable_C::TakeReserved(int32_t id) {
  return id > 0 && id <= m_highest ? ClearBlock(id) : nullptr;
}

void vrkObjTable_C::ClearSide(int32_t id) {
  for (uint8_t slot = 0; slot < m_sideCount; ++slot) SetSide(id, slot, 0.0);
}

double vrkObjTable_C::GetSide(int32_t id, uint8_t slot) const {
  if (slot >= m_sideCount || id <= 0 || id > m_highest) return 0.0;
  const auto n = static_cast<uint32_t>(id - 1);
  const auto* values = reinterpret_cast<const double*>(m_chunks[ChunkEntry(n) + 1 + slot]);
  return values ? values[n & ((uint32_t{1} << m_chunkShift) - 1)] : 0.0;
}

bool vrkObjTable_C::SetSide(int32_t id, uint8_t slot, double value) {
  if (slot >= m_sideCount || id <= 0 || id > m_highest) return false;
  const auto n = static_cast<uint32_t>(id - 1);
  char*& entry = m_chunks[ChunkEntry(n) + 1 + slot];
  if (!entry) {
    // A missing column already reads as 0.0, so clearing a record allocates nothing.
    if (value == 0.0) return true;
    entry = static_cast<char*>(utMalloc(sizeof(double) << m_chunkShift, true));
    if (!entry) return false;
  }
  reinterpret_cast<double*>(entry)[n & ((uint32_t{1} << m_chunkShift) - 1)] = value;
  return true;
}

vrkObj_C* vrkObjTable_C::NewRecord(bool& reused) {
  reused = false;
  if (!m_free.empty()) {
    // The identifier released last is used first. Store number, type code and identifier in the
    // header stay as they were.
    vrkObj_C* record = Find(m_free.back());
    m_free.pop_back();
    // Every field after the header is cleared, memory-only fields included.
    if (m_recordSize > sizeof(vrkObj_C))
      std::memset(reinterpret_cast<char*>(record) + sizeof(vrkObj_C), 0, m_recordSize - sizeof(vrkObj_C));
    ClearSide(record->id);
    record->userFlag = 0;
    record->deleted = 0;
    UpdateLink(record);
    reused = true;
    return record;
  }
  return NextBlock();
}

bool vrkObjTable_C::Unissue(vrkObj_C* record) {
  // Only the newest live record can be taken back, which keeps the identifiers without gaps; its
  // chunk stays for the next one.
  if (!record || record->id != m_highest || record->deleted) return false;
  m_links.Remove(record->id);
  --m_highest;
  return true;
}

void vrkObjTable_C::Release(vrkObj_C* record) {
  if (!record || record->id == 0) return;
  record->deleted = 1;
  UpdateLink(record);
  m_free.push_back(record->id);
}

int32_t vrkObjTable_C::GetLastLive() const {
  int32_t id = m_highest;
  while (id > 0 && Block(id)->deleted) --id;
  return id;
}

void vrkObjTable_C::DropDeletedAfter(int32_t last) {
  // Live records are never cut off: with m_highest 10 and the last live record 7, a last of 5
  // gives 7, and 9 gives 9.
  m_highest = std::clamp(last, GetLastLive(), m_highest);
  // Identifiers above the new end must leave the free list, as NextBlock will issue them again.
  std::erase_if(m_free, [this](int32_t id) { return id > m_highest; });
}

vrkObj_C* vrkObjTable_C::AddLoaded(int32_t id, bool deleted) {
  // Rows must come in ascending order without gaps, so a missing identifier has to be added as
  // deleted.
  if (id != m_highest + 1) return nullptr;
  vrkObj_C* record = NextBlock();
  if (record && deleted) Release(record);
  return record;
}

vrkObj_C* vrkObjTable_C::Find(int32_t id) const { return id <= 0 || id > m_highest ? nullptr : Block(id); }

void vrkObjTable_C::UpdateLink(const vrkObj_C* record) {
  // The comparison turns away a copy that merely carries the identifier of a record in this table.
  if (m_linkTable && record && Find(record->id) == record)
    m_links.Update(static_cast<const vrkTag_C*>(record));
}

const std::vector<const vrkTag_C*>* vrkObjTable_C::FindLinksFrom(uint8_t startType, int32_t startId) const {
  return m_links.Find(startType, startId);
}
