/*
 * Holds the open object stores and the records in them: a registry numbers each store so that it
 * can be found again from that number, and a store creates, finds, links, saves and deletes
 * records through its database object. Creation follows one path: Begin takes a record from the
 * table of the type, the caller fills it, and Finish writes it or gives it back. Deleted
 * identifiers are reused, so a reused record is first freed of links and properties aimed at its
 * predecessor. Texts live in a pool owned by the store and end with it. Calls on a store that is
 * not open do nothing and return null, 0 or false.
 */
#include "vrkObjStore.h"

#include <cstring>
#include <new>

#include "utText.h"
#include "vrkKindLayout.h"
#include "vrkObjTable.h"

namespace {

// Null gives 0, the value that stands for no reference in every identifier field filled by the
// Create methods.
int32_t IdOf(const vrkObj_C* record) { return record ? record->id : 0; }
uint8_t TypeOf(const vrkObj_C* record) { return record ? record->typeCode : 0; }

}  // namespace

vrkObjStoreRegistry_C::vrkObjStoreRegistry_C() {
  // Before C++20 a default-constructed atomic holds no defined value, so each slot is set
  // explicitly.
  for (std::atomic<vrkObjStore_C*>& slot : m_slots) slot.store(nullptr);
}

// The local static is built on first use, and the language makes that first call safe between
// threads.
vrkObjStoreRegistry_C& vrkObjStoreRegistry_C::Get() {
  static vrkObjStoreRegistry_C registry;
  return registry;
}

// Hands out the lowest free number, or 0 when none is left. m_nextFree always names that lowest
// one: with 1 and 3 in use it is 2, and once 2 is taken the scan passes 3 and settles on 4.
uint8_t vrkObjStoreRegistry_C::Register(vrkObjStore_C* store) {
  const std::lock_guard<std::mutex> hold(m_lock);
  if (m_count >= kLastNumber || m_nextFree == 0) return 0;
  const uint8_t n = m_nextFree;
  // The last free number taken leaves none (0) until a store leaves.
  uint8_t next = 0;
  for (int i = n + 1; i <= kLastNumber; ++i) {
    // Relaxed order is enough, as slots change only under the lock held here.
    if (!m_slots[i].load(std::memory_order_relaxed)) {
      next = static_cast<uint8_t>(i);
      break;
    }
  }
  m_nextFree = next;
  // Pairs with the acquire in Lookup: a thread that sees the pointer also sees what was written to
  // the store before it was registered.
  m_slots[n].store(store, std::memory_order_release);
  ++m_count;
  return n;
}

void vrkObjStoreRegistry_C::Remove(uint8_t number) {
  const std::lock_guard<std::mutex> hold(m_lock);
  // 0 and 255 are not valid numbers, and an empty slot is ignored. Close can therefore call this
  // for a store that never got a number.
  if (number == 0 || number == 255 || !m_slots[number].load(std::memory_order_relaxed)) return;
  m_slots[number].store(nullptr, std::memory_order_release);
  --m_count;
  // Keeps m_nextFree the lowest free number; 0 means that none was free until now.
  if (m_nextFree == 0 || number < m_nextFree) m_nextFree = number;
}

vrkObjStore_C* vrkObjStoreRegistry_C::Lookup(uint8_t number) const {
  // Reads without the lock, so finding a store from a record does not wait for others being opened
  // or closed.
  return number == 0 || number == 255 ? nullptr : m_slots[number].load(std::memory_order_acquire);
}

uint8_t vrkObjStoreRegistry_C::GetCount() const {
  const std::lock_guard<std::mutex> hold(m_lock);
  return m_count;
}

vrkObjStore_C* GetStoreByNumber(uint8_t number) { return vrkObjStoreRegistry_C::Get().Lookup(number); }

// Closes whatever was open, then builds in order of need: pool and arena, the pooled path, the
// database object, the store number and last the database itself. The path must not point into
// this store's own pool, because Close frees that before the path is read.
bool vrkObjStore_C::Open(const vrkTypeRow_S* types, const char16_t* path, void* owner) {
  Close();
  m_owner = owner;
  // The nothrow form turns a lack of memory into a null pointer, which the test below handles like
  // any other failure.
  m_pool.reset(new (std::nothrow) utStrPool_C(kPoolChunkSize));
  m_arena.reset(new (std::nothrow) utArena_C(kArenaSize));
  bool ok = m_pool && m_arena && m_arena->GetBase() && path;
  if (ok) {
    m_path = PoolString(path);
    // The database object lives inside the arena, so it is not freed on its own; Close calls its
    // destructor by hand and then drops the arena.
    void* memory = m_arena->Alloc(sizeof(vrkObjDB_C));
    m_db = memory ? new (memory) vrkObjDB_C() : nullptr;
    ok = m_db != nullptr;
  }
  if (ok) {
    m_number = vrkObjStoreRegistry_C::Get().Register(this);
    // A store without a number would open, yet none of its records could reach it to save.
    if (m_number == 0) {
      SetMessage(u"too many object stores are open.");
      ok = false;
    }
  }
  // The number is already set at this point, so records made while the database opens can carry
  // it.
  ok = ok && m_db->Open(this, types, m_path);
  if (!ok) {
    // Nothing of a failed open is committed; the file stays as it was.
    utWString_C message(m_message);
    // Has to come before Close, which would ask the database to commit.
    if (m_db) m_db->Close(false);
    Close();
    // Close has emptied the message, so the copy is put back for the caller to read, and kFailed
    // replaces the kClosed it set.
    m_message = message;
    m_state = kFailed;
    return false;
  }
  m_state = kOpen;
  return true;
}

// Tears down in reverse: the number goes first so that lookups stop finding the store, then the
// database commits and is destroyed while its arena still exists. Texts from PoolString are
// invalid afterwards. It may be called on a store that is already closed.
void vrkObjStore_C::Close() {
  vrkObjStoreRegistry_C::Get().Remove(m_number);
  if (m_db) {
    m_db->Close(true);
    m_db->~vrkObjDB_C();
    m_db = nullptr;
  }
  m_arena.reset();
  m_pool.reset();
  m_message.Empty();
  m_path = nullptr;
  m_owner = nullptr;
  m_number = 0;
  m_state = kClosed;
}

bool vrkObjStore_C::Commit() { return IsOpen() && m_db->Commit(); }

void vrkObjStore_C::WritePending() {
  if (IsOpen()) m_db->WritePending();
}

const char16_t* vrkObjStore_C::GetCommittedWithout() const {
  return m_db ? m_db->CommittedWithout().c_str() : u"";
}

// FindProperty and GetProperty compare names by pointer, which relies on equal texts sharing one
// pooled copy. Null stays null.
const char16_t* vrkObjStore_C::PoolString(const char16_t* text) {
  return text && m_pool ? m_pool->Intern(text) : nullptr;
}

const char16_t* vrkObjStore_C::GetTableName(uint8_t typeCode) const {
  return IsOpen() ? m_db->GetTableName(typeCode) : nullptr;
}

uint8_t vrkObjStore_C::GetKind(uint8_t typeCode) const { return IsOpen() ? m_db->GetKind(typeCode) : 0; }

// Deletes every live link that starts or ends at the record and every property it owns, matching
// on type and identifier together because identifiers repeat between types. It goes through all
// link and property tables in full, so its cost grows with their size.
void vrkObjStore_C::DropDependants(const vrkObj_C* record) {
  for (int32_t i = 1; i <= m_db->GetTypeCount(); ++i) {
    vrkObjTable_C* table = m_db->GetTable(static_cast<uint8_t>(i));
    const uint8_t kind = m_db->GetKind(static_cast<uint8_t>(i));
    // Kinds 4 and 5 hold links and 17 to 19 properties. The casts below are valid only for these.
    if (!table || !(kind == 4 || kind == 5 || (kind >= 17 && kind <= 19))) continue;
    for (int32_t id = 1; id <= table->GetHighest(); ++id) {
      vrkObj_C* other = table->Find(id);
      if (!other || other->deleted) continue;
      bool refers = false;
      if (kind == 4 || kind == 5) {
        const auto* link = static_cast<const vrkTag_C*>(other);
        refers = (link->startType == record->typeCode && link->startId == record->id) ||
                 (link->endType == record->typeCode && link->endId == record->id);
      } else {
        const auto* prop = static_cast<const vrkProp_C*>(other);
        refers = prop->ownerType == record->typeCode && prop->ownerId == record->id;
      }
      // The row is marked deleted as well, so the stale reference does not come back with the next
      // open.
      if (refers) Delete(other, false);
    }
  }
}

// Sets reused when the table hands out the identifier of a deleted record. Its row still exists in
// the database then, which is why Finish updates it instead of inserting.
vrkObj_C* vrkObjStore_C::NewRecord(uint8_t typeCode, bool& reused) {
  reused = false;
  vrkObjTable_C* table = IsOpen() ? m_db->GetTable(typeCode) : nullptr;
  if (!table) return nullptr;
  vrkObj_C* record = table->NewRecord(reused);
  if (!record) return nullptr;
  // Links and properties left on a deleted record would otherwise belong to the new one.
  if (reused) DropDependants(record);
  // The counters reach the summary with the next commit, in the same transaction as the rows.
  return record;
}

bool vrkObjStore_C::Insert(const vrkObj_C* record) { return IsOpen() && m_db->InsertRecord(record); }

bool vrkObjStore_C::Save(const vrkObj_C* record) { return IsOpen() && m_db->UpdateRecord(record); }

// The result may be a record marked deleted, so callers that need a live one must test for it.
vrkObj_C* vrkObjStore_C::Find(uint8_t typeCode, int32_t id) const {
  const vrkObjTable_C* table = IsOpen() ? m_db->GetTable(typeCode) : nullptr;
  return table ? table->Find(id) : nullptr;
}

// Clears the record's fields, marks its row deleted and frees its identifier for reuse. With
// keepRow the database is not touched, which GiveBack needs when a reused record could not be
// saved. Links and properties aimed at the record stay until NewRecord reuses the identifier.
void vrkObjStore_C::Delete(vrkObj_C* record, bool keepRow) {
  if (!IsOpen() || !record || record->deleted || record->storeNo != m_number) return;
  vrkObjTable_C* table = m_db->GetTable(record->typeCode);
  // Accepts only the very record the table holds under that identifier, so a copy or a stale
  // pointer cannot release another record's number.
  if (!table || table->Find(record->id) != record) return;
  const vrkKindLayout_S* layout = vrkGetKindLayout(m_db->GetKind(record->typeCode));
  if (layout) {
    for (int32_t c = 0; c < layout->count; ++c) {
      const vrkColumn_S& column = layout->columns[c];
      // The layout gives each field's place as a byte offset from the start of the record.
      char* field = reinterpret_cast<char*>(record) + column.offset;
      switch (column.field) {
        case vrkFieldType_E::kU8:
          *reinterpret_cast<uint8_t*>(field) = 0;
          break;
        case vrkFieldType_E::kU16:
          std::memset(field, 0, sizeof(uint16_t));
          break;
        case vrkFieldType_E::kI32:
        case vrkFieldType_E::kPixel:
          std::memset(field, 0, sizeof(int32_t));
          break;
        case vrkFieldType_E::kDouble:
          std::memset(field, 0, sizeof(double));
          break;
        case vrkFieldType_E::kText:
          // Only the pointer is cleared; the text itself belongs to the pool and may be shared
          // with other records.
          std::memset(field, 0, sizeof(const char16_t*));
          break;
        // For a side column the offset is a slot number, not a byte position: the measure is kept
        // by the table, outside the record.
        case vrkFieldType_E::kSide:
          table->SetSide(record->id, static_cast<uint8_t>(column.offset), 0.0);
          break;
      }
    }
  }
  if (!keepRow) {
    // Marked before the update so that the row is written with the flag and the cleared fields
    // together.
    record->deleted = 1;
    m_db->UpdateRecord(record);
  }
  // Comes after the row is written, since from here on the identifier can go to a new record.
  table->Release(record);
  // Follows the release, so the counters written take it into account.
  if (!keepRow) m_db->WriteTypeCounters(record->typeCode);
}

// Passes over deleted records and ends at the first identifier that has no record, so it depends
// on the identifiers in a table running without gaps from 1.
vrkObj_C* vrkObjStore_C::GetFirst(uint8_t typeCode) const {
  const vrkObjTable_C* table = IsOpen() ? m_db->GetTable(typeCode) : nullptr;
  if (!table) return nullptr;
  for (int32_t id = 1;; ++id) {
    vrkObj_C* record = table->Find(id);
    if (!record || !record->deleted) return record;
  }
}

// Goes on by identifier: with 2 deleted, the record after 1 is 3. No list is kept, so records
// created during a walk are met when their identifier lies further on.
vrkObj_C* vrkObjStore_C::GetNext(const vrkObj_C* record) const {
  const vrkObjTable_C* table = IsOpen() && record ? m_db->GetTable(record->typeCode) : nullptr;
  if (!table) return nullptr;
  for (int32_t id = record->id + 1;; ++id) {
    vrkObj_C* next = table->Find(id);
    if (!next || !next->deleted) return next;
  }
}

int32_t vrkObjStore_C::GetAll(uint8_t typeCode, utListBase_C& list) {
  return IsOpen() ? m_db->SelectAll(list, typeCode) : 0;
}

int32_t vrkObjStore_C::GetByParent(utListBase_C& list, uint8_t typeCode, uint8_t parentType, int32_t parentId,
                                   uint8_t secondType, int32_t secondId) {
  return IsOpen() ? m_db->SelectByParent(list, typeCode, parentType, parentId, secondType, secondId) : 0;
}

// Offers the matching live links to visit until it returns false. A start or end type of 0 accepts
// any, and the identifier beside it is then ignored. The visitor must not create or delete links
// of this type, as the loop may be running over the table's own list.
template <typename Visit>
void vrkObjStore_C::VisitLinks(uint8_t typeCode, uint8_t startType, int32_t startId, uint8_t endType, int32_t endId,
                               Visit visit) const {
  const uint8_t kind = GetKind(typeCode);
  // GetKind returns 0 for a store that is not open, so this test also covers the use of m_db
  // below.
  if (kind != 4 && kind != 5) return;
  const vrkObjTable_C* table = m_db->GetTable(typeCode);
  if (!table->IsLinkTable()) return;
  // True when the visit asks for no more links.
  const auto offer = [&](const vrkTag_C* link) {
    if (!link || link->deleted) return false;
    if (startType != 0 && (link->startType != startType || link->startId != startId)) return false;
    if (endType != 0 && (link->endType != endType || link->endId != endId)) return false;
    return !visit(link);
  };
  if (startType != 0) {
    // Only the links filed under the start can match; they come in identifier order.
    if (const std::vector<const vrkTag_C*>* links = table->FindLinksFrom(startType, startId))
      for (const vrkTag_C* link : *links)
        if (offer(link)) return;
    return;
  }
  // Without a start there is no list to use, so a search by end alone reads the whole table.
  for (int32_t id = 1; id <= table->GetHighest(); ++id)
    if (offer(static_cast<const vrkTag_C*>(table->Find(id)))) return;
}

// Counts only the links the list accepted. The list gets pointers to the store's own records, not
// copies.
int32_t vrkObjStore_C::GetByLink(utListBase_C& list, uint8_t typeCode, uint8_t startType, int32_t startId,
                                 uint8_t endType, int32_t endId) const {
  int32_t found = 0;
  VisitLinks(typeCode, startType, startId, endType, endId, [&](const vrkTag_C* link) {
    if (list.AddTail(link)) ++found;
    return true;
  });
  return found;
}

// Both ways through VisitLinks go in identifier order, so with several matches the one with the
// lowest identifier is returned.
vrkTag_C* vrkObjStore_C::FindLink(uint8_t typeCode, uint8_t startType, int32_t startId, uint8_t endType,
                                  int32_t endId) const {
  const vrkTag_C* first = nullptr;
  VisitLinks(typeCode, startType, startId, endType, endId, [&](const vrkTag_C* link) {
    first = link;
    return false;
  });
  // The visitor only passes the links as const; the caller gets the store's own record and may
  // change it.
  return const_cast<vrkTag_C*>(first);
}

int32_t vrkObjStore_C::QueryPOIs(utListBase_C& list, uint8_t typeCode, const duRect_C& pixelBox,
                                 const duGeoRect_C& geoBox, int32_t mapId, const char16_t* name) {
  return IsOpen() ? m_db->QueryPOIs(list, typeCode, pixelBox, geoBox, mapId, name) : 0;
}

int32_t vrkObjStore_C::QueryCPs(utListBase_C& list, uint8_t typeCode, const duRect_C& pixelBox,
                                const duGeoRect_C& geoBox, int32_t mapId, const char16_t* name) {
  return IsOpen() ? m_db->QueryCPs(list, typeCode, pixelBox, geoBox, mapId, name) : 0;
}

int32_t vrkObjStore_C::QueryVPs(utListBase_C& list, uint8_t typeCode, int32_t lineId, int32_t poiId,
                                int32_t wpId, const char16_t* name) {
  return IsOpen() ? m_db->QueryVPs(list, typeCode, lineId, poiId, wpId, name) : 0;
}

int32_t vrkObjStore_C::QueryWayPoints(utListBase_C& list, uint8_t typeCode, int32_t lineId, int32_t mapId,
                                      const duRect_C& pixelBox, const duGeoRect_C& geoBox, int32_t firstOrder,
                                      int32_t lastOrder) {
  return IsOpen()
             ? m_db->QueryWayPoints(list, typeCode, lineId, mapId, pixelBox, geoBox, firstOrder, lastOrder)
             : 0;
}

int32_t vrkObjStore_C::QueryLines(utListBase_C& list, uint8_t typeCode, int32_t parentId, int32_t vpId,
                                  bool groupOnly, int32_t mapId, const char16_t* name) {
  return IsOpen() ? m_db->QueryLines(list, typeCode, parentId, vpId, groupOnly, mapId, name) : 0;
}

int32_t vrkObjStore_C::QueryMaps(utListBase_C& list, uint8_t typeCode, int32_t globalFilter,
                                 int32_t calibratedFilter, const char16_t* name, int32_t parentId) {
  return IsOpen() ? m_db->QueryMaps(list, typeCode, globalFilter, calibratedFilter, name, parentId) : 0;
}

// Null means nothing was taken. Otherwise the caller must end with Finish or GiveBack, or the
// identifier stays in use without its data being saved.
template <typename R>
R* vrkObjStore_C::Begin(uint8_t typeCode, bool& reused) {
  vrkObjTable_C* table = IsOpen() ? m_db->GetTable(typeCode) : nullptr;
  // The type's records must be of the structure the caller fills.
  if (!table || table->GetRecordSize() < sizeof(R)) return nullptr;
  return static_cast<R*>(NewRecord(typeCode, reused));
}

// A reused record already has a row and is updated; a new one is inserted. On failure the record
// has been given back, so the caller must not touch its pointer again.
template <typename R>
R* vrkObjStore_C::Finish(R* record, bool reused) {
  if (reused ? Save(record) : Insert(record)) return record;
  GiveBack(record, reused);
  return nullptr;
}

void vrkObjStore_C::GiveBack(vrkObj_C* record, bool reused) {
  if (reused) {
    // Clears what the caller filled in and frees the identifier, leaving the row in the database
    // as it is.
    Delete(record, true);
  } else {
    // The identifier was never given a row: it is issued again by the next creation.
    m_db->GetTable(record->typeCode)->Unissue(record);
  }
}

vrkType_C* vrkObjStore_C::CreateType(uint8_t typeCode, const char16_t* name, const char16_t* icon,
                                     const vrkObj_C* parent, uint8_t userFlag) {
  bool reused = false;
  auto* r = Begin<vrkType_C>(typeCode, reused);
  if (!r) return nullptr;
  r->name = PoolString(name);
  r->icon = PoolString(icon);
  r->userFlag = userFlag;
  r->parentId = IdOf(parent);
  return Finish(r, reused);
}

vrkTagDef_C* vrkObjStore_C::CreateTagD(uint8_t typeCode, const char16_t* name, const char16_t* description,
                                       uint8_t objType, const char16_t* userText) {
  bool reused = false;
  auto* r = Begin<vrkTagDef_C>(typeCode, reused);
  if (!r) return nullptr;
  r->name = PoolString(name);
  r->description = PoolString(description);
  r->objType = objType;
  r->userText = PoolString(userText);
  return Finish(r, reused);
}

// Puts the definition into the owner's chain right after predecessor. With 5 followed by 8 and a
// new 9 after 5, the record gets prevId 5 and nextId 8, then 5 points on to 9 and 8 back to it.
// Without a predecessor it becomes the owner's first definition with no successor, so to extend a
// chain the caller must pass the definition to follow.
vrkValD_C* vrkObjStore_C::CreateValD(uint8_t typeCode, const char16_t* name, vrkType_C* owner,
                                     uint8_t objType, vrkValD_C* predecessor, uint8_t userFlag) {
  bool reused = false;
  auto* r = Begin<vrkValD_C>(typeCode, reused);
  if (!r) return nullptr;
  r->name = PoolString(name);
  r->objType = objType;
  r->userFlag = userFlag;
  r->parentId = IdOf(owner);
  if (predecessor) {
    r->prevId = predecessor->id;
    r->nextId = predecessor->nextId;
  }
  // The new record is saved before its neighbours change, so a failure leaves the chain intact.
  if (!Finish(r, reused)) return nullptr;
  if (predecessor) {
    // Has to be looked up before the next line overwrites predecessor's nextId.
    auto* oldNext = static_cast<vrkValD_C*>(Find(typeCode, predecessor->nextId));
    predecessor->SetField(predecessor->nextId, r->id, true);
    if (oldNext) oldNext->SetField(oldNext->prevId, r->id, true);
  } else if (owner) {
    owner->SetField(owner->firstValDId, r->id, true);
  }
  return r;
}

// Each end is kept as type and identifier, since an identifier is unique only within its type. A
// null end is stored as 0 and 0.
vrkTag_C* vrkObjStore_C::CreateLink(uint8_t typeCode, const vrkObj_C* start, const vrkObj_C* end) {
  bool reused = false;
  auto* r = Begin<vrkTag_C>(typeCode, reused);
  if (!r) return nullptr;
  r->startType = TypeOf(start);
  r->startId = IdOf(start);
  r->endType = TypeOf(end);
  r->endId = IdOf(end);
  return Finish(r, reused);
}

// A link that carries text. vrkObj::GetValues expects the object as start and the value definition
// as end.
vrkVal_C* vrkObjStore_C::CreateVal(uint8_t typeCode, const vrkObj_C* start, const vrkObj_C* end,
                                   const char16_t* value) {
  bool reused = false;
  auto* r = Begin<vrkVal_C>(typeCode, reused);
  if (!r) return nullptr;
  r->startType = TypeOf(start);
  r->startId = IdOf(start);
  r->endType = TypeOf(end);
  r->endId = IdOf(end);
  r->value = PoolString(value);
  return Finish(r, reused);
}

// Ties a pixel of the map to a coordinate. Unlike CreatePOI, it does not keep the coordinate's
// altitude.
vrkCalPoint_C* vrkObjStore_C::CreateCP(uint8_t typeCode, const char16_t* name, const vrkObj_C* map,
                                       const duPoint_C& pixel, const duCoordinate_C& coordinate) {
  bool reused = false;
  auto* r = Begin<vrkCalPoint_C>(typeCode, reused);
  if (!r) return nullptr;
  r->name = PoolString(name);
  r->mapId = IdOf(map);
  r->x = pixel.GetX();
  r->y = pixel.GetY();
  r->lon = coordinate.GetLon();
  r->lat = coordinate.GetLat();
  return Finish(r, reused);
}

vrkPOI_C* vrkObjStore_C::CreatePOI(uint8_t typeCode, const char16_t* name, const duPoint_C& pixel,
                                   const duCoordinate_C& coordinate, const vrkObj_C* type,
                                   const vrkObj_C* map, uint8_t userFlag) {
  bool reused = false;
  auto* r = Begin<vrkPOI_C>(typeCode, reused);
  if (!r) return nullptr;
  r->name = PoolString(name);
  r->x = pixel.GetX();
  r->y = pixel.GetY();
  r->lon = coordinate.GetLon();
  r->lat = coordinate.GetLat();
  r->alt = coordinate.GetAlt();
  r->userFlag = userFlag;
  r->typeId = IdOf(type);
  r->mapId = IdOf(map);
  return Finish(r, reused);
}

// Only the new record points to next; no neighbour is changed, so a caller inserting into a
// sequence must relink the one before it.
vrkVP_C* vrkObjStore_C::CreateVP(uint8_t typeCode, const char16_t* name, const vrkObj_C* type,
                                 const vrkObj_C* line, const vrkObj_C* poi, const vrkObj_C* wayPoint,
                                 const vrkObj_C* next, int32_t order) {
  bool reused = false;
  auto* r = Begin<vrkVP_C>(typeCode, reused);
  if (!r) return nullptr;
  r->name = PoolString(name);
  r->order = order;
  r->typeId = IdOf(type);
  r->lineId = IdOf(line);
  r->poiId = IdOf(poi);
  r->wpId = IdOf(wayPoint);
  r->nextVpId = IdOf(next);
  return Finish(r, reused);
}

// Most values go into the record, but mbar, rpm, mbarAlti and rpmSpeed go into the table's side
// slots 0 to 3. As in CreateVP, the preceding point is not relinked.
vrkWayPoint_C* vrkObjStore_C::CreateWayPoint(uint8_t typeCode, const vrkObj_C* line, const duPoint_C& pixel,
                                             const duCoordinate_C& coordinate, const vrkObj_C* map,
                                             const vrkObj_C* next, const vrkObj_C* gpsLog, int32_t order,
                                             double temperature, double mbar, double bpm, double rpm,
                                             double mbarAlti, double rpmSpeed) {
  bool reused = false;
  auto* r = Begin<vrkWayPoint_C>(typeCode, reused);
  if (!r) return nullptr;
  r->lineId = IdOf(line);
  r->nextId = IdOf(next);
  r->gpsLogId = IdOf(gpsLog);
  r->mapId = IdOf(map);
  r->x = pixel.GetX();
  r->y = pixel.GetY();
  r->lon = coordinate.GetLon();
  r->lat = coordinate.GetLat();
  r->alt = coordinate.GetAlt();
  r->order = order;
  r->temperature = temperature;
  r->bpm = bpm;
  // The measures kept beside the record, in slot order; a new or reused record has them all 0.
  const double side[vrkWayPoint_C::kSideCount] = {mbar, rpm, mbarAlti, rpmSpeed};
  vrkObjTable_C* table = m_db->GetTable(typeCode);
  for (uint8_t slot = 0; slot < vrkWayPoint_C::kSideCount; ++slot) {
    // A slot left alone already reads as 0, so zeros are skipped and take no memory: a point with
    // only mbar 1013 fills slot 0 alone. The measures are set before Finish so that they are there
    // when the row is written.
    if (side[slot] == 0.0 || table->SetSide(r->id, slot, side[slot])) continue;
    // No memory for the measure.
    GiveBack(r, reused);
    return nullptr;
  }
  return Finish(r, reused);
}

vrkGPSLog_C* vrkObjStore_C::CreateGPSLog(uint8_t typeCode, uint32_t timeHigh, uint32_t timeLow, double speed,
                                         double accelX, double accelY, double accelZ) {
  bool reused = false;
  auto* r = Begin<vrkGPSLog_C>(typeCode, reused);
  if (!r) return nullptr;
  r->timeHigh = timeHigh;
  r->timeLow = timeLow;
  r->speed = speed;
  r->accelX = accelX;
  r->accelY = accelY;
  r->accelZ = accelZ;
  return Finish(r, reused);
}

// Font, pattern and icon names may be null and are then stored as null.
vrkVStyle_C* vrkObjStore_C::CreateVStyle(uint8_t typeCode, const char16_t* name, uint8_t defineType,
                                         uint16_t styleType, int32_t pattern, int32_t width, int32_t height,
                                         uint32_t fillColor, uint32_t backColor, uint32_t outlineColor,
                                         int32_t fontSize, const char16_t* fontName,
                                         const char16_t* patternName, const char16_t* iconName) {
  bool reused = false;
  auto* r = Begin<vrkVStyle_C>(typeCode, reused);
  if (!r) return nullptr;
  r->name = PoolString(name);
  r->defineType = defineType;
  r->styleType = styleType;
  r->pattern = pattern;
  r->width = width;
  r->height = height;
  r->fillColor = fillColor;
  r->backColor = backColor;
  r->outlineColor = outlineColor;
  r->fontSize = fontSize;
  r->fontName = PoolString(fontName);
  r->patternName = PoolString(patternName);
  r->iconName = PoolString(iconName);
  return Finish(r, reused);
}

vrkLine_C* vrkObjStore_C::CreateLine(uint8_t typeCode, const char16_t* name, const vrkObj_C* type,
                                     const vrkObj_C* parent, const vrkObj_C* vp, const vrkObj_C* map,
                                     uint8_t isGroup) {
  bool reused = false;
  auto* r = Begin<vrkLine_C>(typeCode, reused);
  if (!r) return nullptr;
  r->name = PoolString(name);
  r->typeId = IdOf(type);
  r->parentId = IdOf(parent);
  r->vpId = IdOf(vp);
  r->mapId = IdOf(map);
  r->isGroup = isGroup;
  return Finish(r, reused);
}

// Only the name, file, parent and global flag are set; the other fields stay as Begin delivered
// them.
vrkMap_C* vrkObjStore_C::CreateMap(uint8_t typeCode, const char16_t* name, const char16_t* file,
                                   const vrkObj_C* parent, uint8_t global) {
  bool reused = false;
  auto* r = Begin<vrkMap_C>(typeCode, reused);
  if (!r) return nullptr;
  r->name = PoolString(name);
  r->file = PoolString(file);
  r->parentId = IdOf(parent);
  r->global = global;
  return Finish(r, reused);
}

// An owner is required because a property is found only through its owner's type and identifier.
// It does not look for an existing property of the same name, so callers that want a single one
// search first, as SetIntProperty in vrkObjOps.cpp does.
vrkProp_C* vrkObjStore_C::BeginProp(uint8_t typeCode, const vrkObj_C* owner, const char16_t* name,
                                    int32_t userFlag, bool& reused) {
  if (!owner) return nullptr;
  auto* r = Begin<vrkProp_C>(typeCode, reused);
  if (!r) return nullptr;
  r->name = PoolString(name);
  r->ownerType = owner->typeCode;
  r->ownerId = owner->id;
  if (userFlag != 0) r->propFlag = userFlag;
  return r;
}

// The type code must be that of an integer property table, as only intValue is filled.
vrkProp_C* vrkObjStore_C::CreatePropInt(uint8_t typeCode, const vrkObj_C* owner, const char16_t* name,
                                        int32_t value, int32_t userFlag) {
  bool reused = false;
  vrkProp_C* r = BeginProp(typeCode, owner, name, userFlag, reused);
  if (!r) return nullptr;
  r->intValue = value;
  return Finish(r, reused);
}

vrkProp_C* vrkObjStore_C::CreatePropDouble(uint8_t typeCode, const vrkObj_C* owner, const char16_t* name,
                                           double value, int32_t userFlag) {
  bool reused = false;
  vrkProp_C* r = BeginProp(typeCode, owner, name, userFlag, reused);
  if (!r) return nullptr;
  r->doubleValue = value;
  return Finish(r, reused);
}

vrkProp_C* vrkObjStore_C::CreatePropText(uint8_t typeCode, const vrkObj_C* owner, const char16_t* name,
                                         const char16_t* value, int32_t userFlag) {
  bool reused = false;
  vrkProp_C* r = BeginProp(typeCode, owner, name, userFlag, reused);
  if (!r) return nullptr;
  r->textValue = PoolString(value);
  return Finish(r, reused);
}

// Goes through all live properties of the type, so the cost grows with the table and not with the
// owner. If a name occurs twice for an owner, the lowest identifier wins.
vrkProp_C* vrkObjStore_C::FindProperty(uint8_t typeCode, const vrkObj_C* owner, const char16_t* name) {
  const uint8_t kind = GetKind(typeCode);
  if (!owner || !name || kind < 17 || kind > 19) return nullptr;
  // Pooling the name once lets the loop compare pointers instead of texts.
  const char16_t* pooled = PoolString(name);
  for (vrkObj_C* r = GetFirst(typeCode); r; r = GetNext(r)) {
    auto* prop = static_cast<vrkProp_C*>(r);
    if (prop->ownerType == owner->typeCode && prop->ownerId == owner->id && prop->name == pooled) return prop;
  }
  return nullptr;
}

// Lets the database select the owner's properties first and then picks by name, where FindProperty
// walks the records itself.
vrkProp_C* vrkObjStore_C::GetProperty(uint8_t typeCode, const vrkObj_C* owner, const char16_t* name) {
  if (!IsOpen() || !owner || !name) return nullptr;
  const char16_t* pooled = PoolString(name);
  utList_C<vrkProp_C*> list;
  m_db->SelectProperties(list, typeCode, owner->typeCode, owner->id);
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) {
    vrkProp_C* prop = utList_C<vrkProp_C*>::GetNext(pos);
    if (prop->name == pooled) return prop;
  }
  return nullptr;
}
