#include "vrkObjTable.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "utArena.h"
#include "utBlockPool.h"
#include "utMem.h"

namespace {

int32_t CapacityFor(int32_t n) { return std::min((n / 256 + 1) * 256, vrkObjIndex_C::kMaxCapacity); }

}  // namespace

bool vrkObjIndex_C::Init(int32_t expected) {
  Free();
  return Resize(CapacityFor(std::max(expected, 0)));
}

void vrkObjIndex_C::Free() {
  delete m_memory;
  m_memory = nullptr;
  m_slots = nullptr;
  m_capacity = 0;
  m_highest = 0;
}

bool vrkObjIndex_C::Resize(int32_t capacity) {
  auto* memory = new (std::nothrow) utArena_C(static_cast<uint32_t>(capacity) * sizeof(vrkObj_C*));
  if (!memory || !memory->GetBase()) {
    delete memory;
    return false;
  }
  auto** slots = static_cast<vrkObj_C**>(memory->Alloc(static_cast<uint32_t>(capacity) * sizeof(vrkObj_C*)));
  // Growth happens only while every inserted identifier has a slot of its own.
  if (m_slots) utMemCopy(slots, m_slots, static_cast<size_t>(m_capacity) * sizeof(vrkObj_C*));
  delete m_memory;
  m_memory = memory;
  m_slots = slots;
  m_capacity = capacity;
  return true;
}

bool vrkObjIndex_C::Insert(vrkObj_C* record) {
  if (!m_slots || !record || record->id <= 0) return false;
  if (record->id >= m_capacity && m_capacity < kMaxCapacity && !Resize(CapacityFor(record->id))) return false;
  vrkObj_C*& slot = Slot(record->id);
  record->indexNext = slot;
  slot = record;
  m_highest = std::max(m_highest, record->id);
  return true;
}

void vrkObjIndex_C::Remove(vrkObj_C* record) {
  if (!m_slots || !record || record->id <= 0) return;
  for (vrkObj_C** link = &Slot(record->id); *link; link = &(*link)->indexNext) {
    if (*link == record) {
      *link = record->indexNext;
      record->indexNext = nullptr;
      return;
    }
  }
}

vrkObj_C* vrkObjIndex_C::Lookup(int32_t id) const {
  if (!m_slots || id <= 0) return nullptr;
  vrkObj_C* record = Slot(id);
  while (record && record->id != id) record = record->indexNext;
  return record;
}

void vrkObjTable_C::SetIdentity(uint8_t storeNo, uint8_t typeCode, uint32_t recordSize, bool linkTable) {
  m_storeNo = storeNo;
  m_typeCode = typeCode;
  m_recordSize = recordSize;
  m_linkTable = linkTable && recordSize >= sizeof(vrkTag_C);
  m_links.Clear();
}

bool vrkObjTable_C::Init(int32_t expected) {
  Free();
  m_pool = new (std::nothrow) utBlockPool_C(std::max<uint32_t>(m_recordSize, sizeof(vrkObj_C)), 64);
  return m_pool && m_pool->GetChunkCount() > 0 && m_index.Init(expected);
}

void vrkObjTable_C::Free() {
  m_links.Clear();
  m_index.Free();
  delete m_pool;
  m_pool = nullptr;
  m_highest = 0;
  m_free.clear();
}

vrkObj_C* vrkObjTable_C::NextBlock() {
  if (!m_pool) return nullptr;
  auto* record = static_cast<vrkObj_C*>(m_pool->Alloc());
  if (!record) return nullptr;
  record->storeNo = m_storeNo;
  record->typeCode = m_typeCode;
  record->id = m_highest + 1;
  if (!m_index.Insert(record)) {
    m_pool->Free(record);
    return nullptr;
  }
  ++m_highest;
  return record;
}

vrkObj_C* vrkObjTable_C::NewRecord(bool& reused) {
  reused = false;
  if (!m_free.empty()) {
    vrkObj_C* record = Find(m_free.back());
    m_free.pop_back();
    // Every field after the header is cleared, memory-only fields included.
    if (m_recordSize > sizeof(vrkObj_C))
      std::memset(reinterpret_cast<char*>(record) + sizeof(vrkObj_C), 0, m_recordSize - sizeof(vrkObj_C));
    record->userFlag = 0;
    record->deleted = 0;
    UpdateLink(record);
    reused = true;
    return record;
  }
  return NextBlock();
}

bool vrkObjTable_C::Unissue(vrkObj_C* record) {
  if (!record || record->id != m_highest || record->deleted) return false;
  m_links.Remove(record->id);
  m_index.Remove(record);
  m_pool->Free(record);
  --m_highest;
  return true;
}

void vrkObjTable_C::Release(vrkObj_C* record) {
  if (!record || record->id == 0) return;
  record->deleted = 1;
  UpdateLink(record);
  m_free.push_back(record->id);
}

vrkObj_C* vrkObjTable_C::AddLoaded(int32_t id, bool deleted) {
  if (id != m_highest + 1) return nullptr;
  vrkObj_C* record = NextBlock();
  if (record && deleted) Release(record);
  return record;
}

vrkObj_C* vrkObjTable_C::Find(int32_t id) const {
  if (id <= 0 || id > m_highest) return nullptr;
  return m_index.Lookup(id);
}

void vrkObjTable_C::UpdateLink(const vrkObj_C* record) {
  if (m_linkTable && record && Find(record->id) == record)
    m_links.Update(static_cast<const vrkTag_C*>(record));
}

const std::vector<const vrkTag_C*>* vrkObjTable_C::FindLinksFrom(uint8_t startType, int32_t startId) const {
  return m_links.Find(startType, startId);
}
