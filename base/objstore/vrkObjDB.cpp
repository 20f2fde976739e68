/*
 * Keeps the object records in memory in step with a SQLite file. Opening creates or reads a
 * summary table, checks it against the object types and loads the rows into one memory table per
 * type; afterwards queries run in the file but answer with the records in memory, found by
 * identifier. New records are copied into a queue per table and written in batches, some of them
 * by a writer thread, while updates go to the row or to its queued copy. The work runs in one open
 * transaction, which Commit ends. The writer thread uses the same connection, so SettleWrites,
 * also called by BeginTransaction, must come before this thread uses it.
 */
#include "vrkObjDB.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "utArena.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "utWString.h"
#include "vrkKindLayout.h"
#include "vrkObjStore.h"
#include "vrkObjTable.h"

namespace {

// Its first row holds the schema version in fDBType; the rows after it describe the object types
// in the order of the descriptors.
constexpr const char* kSummary = "OX_VRKLib";

// Table names go into statement texts, so they are limited to plain identifier characters.
bool IsPlainName(const char16_t* name) {
  // A null or empty name fails, and so does a letter beyond ASCII. SQLite cannot bind a table name
  // as a parameter, so the name is pasted unquoted into the statements.
  if (!name || !*name) return false;
  for (const char16_t* p = name; *p; ++p) {
    const char16_t c = *p;
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
      return false;
  }
  return true;
}

// Whether rows of the layout hold a text column.
bool HasTexts(const vrkKindLayout_S& layout) {
  // The answer also decides about threads: copies of rows with texts hold pointers, and reading
  // such rows fills the string pool, so these tables are neither read nor written on another
  // thread.
  for (int32_t c = 0; c < layout.count; ++c)
    if (layout.columns[c].field == vrkFieldType_E::kText) return true;
  return false;
}

// Type definitions and maps come back sorted by fOrder. For the other kinds the clause is a blank,
// which leaves the order of the rows to SQLite.
const char* OrderClause(uint8_t kind) { return kind == 1 || kind == 16 ? "ORDER BY fOrder" : " "; }

// The column of a queried kind that refers to a parent of the given kind, or null.
const char* ParentColumn(uint8_t kind, uint8_t parentKind) {
  struct Pair {
    uint8_t kind, parent;
    const char* column;
  };
  // An entry reads queried kind, parent kind, column: {7, 16, "fMapID"} finds points of interest
  // by their map. The first match wins, so a pair may stand here once. Waypoints have no entry for
  // their line; QueryWayPoints selects them by it.
  static constexpr Pair kPairs[] = {
      {1, 1, "fParentID"},  {3, 1, "fParentID"},   {6, 16, "fParentID"}, {7, 1, "fTypeID"},
      {7, 16, "fMapID"},    {8, 16, "fMapID"},     {9, 1, "fTypeID"},    {9, 9, "fParentID"},
      {9, 20, "fVPID"},     {16, 16, "fParentID"}, {20, 1, "fTypeID"},   {20, 7, "fPOIID"},
      {20, 9, "fParentID"},
  };
  for (const Pair& pair : kPairs)
    if (pair.kind == kind && pair.parent == parentKind) return pair.column;
  return nullptr;
}

// LIKE pattern matching names that contain text; a '%' or '_' in the text is a wildcard.
std::u16string ContainsPattern(const char16_t* text) { return u"%" + std::u16string(text) + u"%"; }

// The source is a char buffer, in which a field need not be aligned for T, so the bytes are copied
// instead of casting the pointer. T must be the type the layout gives for that offset.
template <typename T>
T FieldAt(const void* fields, uint32_t offset) {
  T value;
  std::memcpy(&value, static_cast<const char*>(fields) + offset, sizeof value);
  return value;
}

// The offset counts from the start of the record, header included, the same base FieldAt uses in a
// copy.
template <typename T>
void SetFieldAt(vrkObj_C* record, uint32_t offset, T value) {
  std::memcpy(reinterpret_cast<char*>(record) + offset, &value, sizeof value);
}

// A copy of a record's fields: the record, at least its header, then its side values.
size_t RecordPart(const vrkTypeDesc_S& desc) { return std::max<size_t>(desc.recordSize, sizeof(vrkObj_C)); }
// With a record of 100 bytes and 4 side values a copy takes 100 + 4 * 8 = 132 bytes, and the side
// values start at byte 100.
size_t CopySize(const vrkTypeDesc_S& desc) {
  return RecordPart(desc) + sizeof(double) * desc.table->GetSideCount();
}

// Side values live in the table under the record's identifier, so copying the structure alone
// would lose them. Texts are copied as pointers, and the copy is good only while those texts
// exist.
void CopyFields(char* out, const vrkTypeDesc_S& desc, const vrkObj_C* record) {
  std::memcpy(out, record, RecordPart(desc));
  for (uint8_t slot = 0; slot < desc.table->GetSideCount(); ++slot) {
    const double value = desc.table->GetSide(record->id, slot);
    std::memcpy(out + RecordPart(desc) + sizeof(double) * slot, &value, sizeof value);
  }
}

// A stored pixel coordinate truncated toward zero; out-of-range values are clamped, NaN gives 0.
int32_t TruncatePixel(double v) {
  // NaN has to be caught first: both comparisons below are false for it, and casting NaN to an
  // integer is undefined. Examples: 12.9 gives 12, -12.9 gives -12, and 3e9 gives 2147483647.
  if (std::isnan(v)) return 0;
  if (v <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

// Filter conditions and their parameters, built part by part.
struct Condition {
  // A part adds its text and its parameters together, so the n-th question mark belongs to the
  // n-th parameter. Parts begin with AND and end with a blank, because SelectWhere places them
  // directly behind "WHERE fZero=0 ".
  std::string text;
  std::vector<vrkParam_S> params;

  void Id(const char* column, int32_t id) {
    // An identifier of 0 means no restriction; rows are numbered from 1, so 0 names no row.
    if (id == 0) return;
    text += std::string("AND ") + column + " = ? ";
    params.push_back(vrkParam_S::Int(id));
  }
  // The name only decides whether the condition applies; what is bound is the pattern, which the
  // callers keep in a local variable until the query is done.
  void Name(const std::u16string& pattern, const char16_t* name) {
    if (!name) return;
    text += "AND fName LIKE ? ";
    params.push_back(vrkParam_S::Text(pattern.c_str()));
  }
  void PixelBox(const char* x, const char* y, const duRect_C& box) {
    // A box without area sets no limit instead of matching nothing. BETWEEN includes both ends, so
    // positions on the edges match.
    if (!box.HasArea()) return;
    text += std::string("AND ( ") + x + " BETWEEN ? AND ? ) AND ( " + y + " BETWEEN ? AND ? ) ";
    params.insert(params.end(), {vrkParam_S::Int(box.GetLeft()), vrkParam_S::Int(box.GetRight()),
                                 vrkParam_S::Int(box.GetTop()), vrkParam_S::Int(box.GetBottom())});
  }
  void GeoBox(const char* lon, const char* lat, const duGeoRect_C& box) {
    if (!box.HasArea()) return;
    text += std::string("AND ( ") + lon + " BETWEEN ? AND ? ) AND ( " + lat + " BETWEEN ? AND ? ) ";
    // The longitude pair comes before the latitude pair, as the marks stand in the text.
    params.insert(params.end(),
                  {vrkParam_S::Double(box.GetMin().GetLon()), vrkParam_S::Double(box.GetMax().GetLon()),
                   vrkParam_S::Double(box.GetMin().GetLat()), vrkParam_S::Double(box.GetMax().GetLat())});
  }
  // The filter has three states: 1 asks for rows with 0 in the column, 2 for rows with 1, and
  // other values add no condition. A calibrated filter of 2 in QueryMaps thus binds 2 - 1 = 1 to
  // fBeCal.
  void Flag(const char* column, int32_t filter) {
    if (filter != 1 && filter != 2) return;
    text += std::string("AND ") + column + " = ? ";
    params.push_back(vrkParam_S::Int(filter - 1));
  }
};

}  // namespace

// The name fills the %s of the format; a null becomes an empty text, for messages that have no
// place for a name. The finished message goes to the store.
void vrkObjDB_C::SetMessage(const char* format, const char16_t* name) {
  utWString_C message;
  const std::u16string wideFormat = utFromUtf8(format);
  Format(message, wideFormat.c_str(), name ? name : u"");
  m_store->SetMessage(message.GetStr());
}

// Takes a descriptor index from 1 to m_count, not a type code; entry 0 has no table name.
std::string vrkObjDB_C::TableName(int32_t index) const { return utToUtf8(m_descs[index].tableName); }

// Comes before work on the file and may be called repeatedly: it settles the rows written aside
// and starts a transaction only when none is open. m_inTransaction holds what was known last,
// InTransaction what SQLite reports now; a difference shows that SQLite ended the transaction by
// itself.
void vrkObjDB_C::BeginTransaction() {
  if (!m_db) return;
  SettleWrites();
  // SQLite rolls the whole transaction back on some failures (a full disk, an I/O error): what
  // was written in it since the last commit is gone from the file, though the records hold it.
  if (m_inTransaction && !m_db->InTransaction() && m_db->TotalChanges() > m_changesAtBegin) m_changesLost = true;
  m_inTransaction = m_db->InTransaction();
  if (!m_inTransaction) {
    // The count at the start tells a lost transaction with changes from an empty one. With 120
    // here and 135 when the loss is noticed, 15 row changes are gone; with 120 both times nothing
    // was lost.
    m_changesAtBegin = m_db->TotalChanges();
    m_db->Transaction(true);
    m_inTransaction = 1;
  }
}

bool vrkObjDB_C::PrepareBound(const std::string& sql, const std::vector<vrkParam_S>& params) {
  return PrepareBound(utFromUtf8(sql), params);
}

// On success the statement stays prepared for the caller, who steps and finalizes it. After a
// failed bind it is finalized here.
bool vrkObjDB_C::PrepareBound(const std::u16string& sql, const std::vector<vrkParam_S>& params) {
  if (!m_db || !m_db->Prepare(sql.c_str())) return false;
  for (size_t i = 0; i < params.size(); ++i) {
    const vrkParam_S& p = params[i];
    // The marks of a statement are numbered from 1, the parameters from 0.
    const int32_t index = static_cast<int32_t>(i) + 1;
    bool ok = true;
    switch (p.kind) {
      case vrkParam_S::kInt:
        ok = m_db->BindInt(index, p.i);
        break;
      case vrkParam_S::kDouble:
        ok = m_db->BindDouble(index, p.d);
        break;
      // A null text stays NULL.
      case vrkParam_S::kText:
        ok = !p.text || m_db->BindText(index, p.text);
        break;
    }
    if (!ok) {
      m_db->Finalize();
      return false;
    }
  }
  return true;
}

// Serves statements whose rows nobody reads: one step carries out an INSERT, UPDATE, DELETE or
// CREATE completely. The statement is finalized after a failure as well, so none stays open on the
// connection.
bool vrkObjDB_C::Run(const std::string& sql, const std::vector<vrkParam_S>& params) {
  bool hasRow = false;
  const bool ok = PrepareBound(sql, params) && m_db->Step(hasRow);
  if (m_db) m_db->Finalize();
  return ok;
}

// Works in a fixed order: connection, transaction, check of the type rows, descriptors with their
// memory tables, statement texts, summary, and last the stored rows. After a false result Close
// releases what exists so far, which is why members are set as soon as their piece is made.
bool vrkObjDB_C::Open(vrkObjStore_C* store, const vrkTypeRow_S* types, const char16_t* path) {
  m_dense = 1;
  m_inTransaction = 0;
  m_upgraded = false;
  m_count = 0;
  m_descs = nullptr;
  m_store = store;
  if (!store || !types) return false;
  utArena_C& arena = store->GetArena();
  bool isNew = false;
  if (path) {
    void* memory = arena.Alloc(sizeof(vrkSQLiteDB_C));
    if (!memory) return false;
    // The object is built in arena memory, so nothing deletes it; Close has to call its destructor
    // by hand. The same holds for the tables below.
    m_db = new (memory) vrkSQLiteDB_C();
    if (!m_db->Open(path, isNew)) {
      SetMessage(m_db->HoldsComputedColumns()
                     ? "%s is not a project database: its tables hold columns that compute their values."
                     : "cannot open the project database %s.",
                 path);
      return false;
    }
    // The safety level cannot change inside a transaction, and all work runs inside one: full
    // synchronisation costs the syncs of each save only, and makes a save durable.
    m_db->SetSynchronous(true);
  }
  // The tables of a new file and the changes of an upgrade come after this point, so that Close
  // without a commit can roll back what is still open.
  BeginTransaction();

  int32_t count = 0;
  for (const vrkTypeRow_S* row = types; row->typeCode != 0; ++row) {
    ++count;
    // Codes that run 1, 2, 3 without a gap let TypeIndex use the code itself as index. With codes
    // 1, 2, 5 the third row clears m_dense, and lookups search the descriptors instead.
    if (row->typeCode != count) {
      m_dense = 0;
      if (row->kind < 1 || row->kind > 22 || !row->tableName) return false;
    }
    if (!IsPlainName(row->tableName) || count > 254) return false;
  }
  if (count == 0) return false;
  auto* descs =
      static_cast<vrkTypeDesc_S*>(arena.Alloc(sizeof(vrkTypeDesc_S) * static_cast<uint32_t>(count + 1)));
  if (!descs) return false;
  // Entry 0 is no object type: its kind field carries the schema version, which CreateSummary
  // writes as the first summary row. It also leaves index 0 free to mean an unknown type code.
  descs[0] = {0, kSchemaVersion, 0, 0, 0, nullptr, nullptr};
  for (int32_t i = 1; i <= count; ++i) {
    const vrkTypeRow_S& row = types[i - 1];
    void* memory = arena.Alloc(sizeof(vrkObjTable_C));
    if (!memory) {
      // The tables made so far are destroyed by Close.
      m_descs = descs;
      m_count = i - 1;
      return false;
    }
    auto* table = new (memory) vrkObjTable_C();
    // Kinds 4 and 5 are links, whose tables keep an index by start object; the last argument turns
    // it on.
    table->SetIdentity(store->GetNumber(), row.typeCode, row.recordSize, row.kind == 4 || row.kind == 5);
    const vrkKindLayout_S* layout = vrkGetKindLayout(row.kind);
    table->SetSideCount(layout ? layout->sideCount : 0);
    // The name must come from the string pool, because MatchSummaryRows compares it by pointer.
    descs[i] = {row.typeCode, row.kind, row.recordSize, 0, 0, store->PoolString(row.tableName), table};
    m_descs = descs;
    m_count = i;
  }
  // Reached without a path too: the descriptors are set then, but nothing is created or loaded,
  // and the result is false.
  if (!m_db) return false;
  // Indexed like the descriptors, hence one entry more than there are types; entry 0 stays unused.
  m_rows.assign(static_cast<size_t>(count + 1), Rows_S());
  BuildRowStatements();
  if (isNew ? !CreateSummary() : !ReadSummary()) return false;
  if (!LoadTables(isNew)) return false;
  // A new file is saved at once as an empty project, so that it opens whatever happens next.
  return !isNew || Commit();
}

void vrkObjDB_C::Close(bool commit) {
  // The writer thread uses the connection and the descriptors, so its rows are settled and the
  // thread's state is released before either goes away.
  SettleWrites();
  m_aside.reset();
  if (m_db) {
    if (commit) {
      Commit();
    } else if (m_db->InTransaction()) {
      m_db->Rollback();
    }
    m_db->Close();
    m_db->~vrkSQLiteDB_C();
    m_db = nullptr;
  }
  // The tables go after the commit, which still reads their records and counters.
  for (int32_t i = 1; i <= m_count; ++i) m_descs[i].table->~vrkObjTable_C();
  m_rows.clear();
  m_leftOut.clear();
  m_inTransaction = 0;
  m_changesLost = false;
  m_failedUpdates.clear();
  m_count = 0;
  m_descs = nullptr;
  m_dense = 1;
}

// True means that everything was saved. False does not mean that nothing was: when rows were
// refused or still wait, the rest is committed all the same and m_committedWithout names what is
// missing.
bool vrkObjDB_C::Commit() {
  if (!m_db) return false;
  BeginTransaction();
  m_committedWithout.clear();
  // Rows that still wait (their table takes no row now) stay queued for the next save; the
  // counters count only the rows the file holds, so the rest is committed all the same.
  std::vector<std::u16string> waiting;
  // Must run before the queues and the counters are written, since it shortens the queues and
  // lowers the highest identifiers that the counters store.
  DropDeletedTails();
  for (int32_t i = 1; i <= m_count; ++i)
    if (!WritePendingRows(i)) NameWaitingRows(i, waiting);
  const bool updated = RetryFailedUpdates();
  const bool counters = WriteAllCounters();
  // Called again to notice a transaction that SQLite ended during the writes above. It sets
  // m_changesLost in that case, which the next test relies on.
  BeginTransaction();
  if (m_changesLost) {
    // A commit now would store a file that lacks changes the records hold, and no later save
    // writes them again: every commit of this open file fails, with the first failure's reason.
    m_db->Rollback();
    m_inTransaction = m_db->InTransaction();
    SetMessage("the changes since the last save could not be written to %s.", m_db->GetPath());
    return false;
  }
  // Nothing is committed while an update waits: it stays in the open transaction with the rest,
  // and the next Commit tries it again.
  if (!updated) {
    SetMessage("a change could not be written to %s.", m_db->GetPath());
    return false;
  }
  const bool committed = m_db->Transaction(false);
  // The state is asked for, not assumed: after a failed commit, for instance on a locked file, the
  // transaction can still be open.
  m_inTransaction = m_db->InTransaction();
  if (!committed) return false;
  std::vector<std::u16string> missing = m_leftOut;
  missing.insert(missing.end(), waiting.begin(), waiting.end());
  // Refused rows are reported once, since blank rows took their places in the file. Waiting rows
  // are still queued and are named again if the next save fails for them too.
  m_leftOut.clear();
  if (missing.empty()) return counters;
  m_committedWithout = u"not saved: ";
  constexpr size_t kNamed = 3;
  // With five missing objects the message names three and ends the list with "and 2 more".
  for (size_t n = 0; n < missing.size() && n < kNamed; ++n) m_committedWithout += (n ? u", " : u"") + missing[n];
  if (missing.size() > kNamed) m_committedWithout += u" and " + utFromUtf8(std::to_string(missing.size() - kNamed)) + u" more";
  m_committedWithout += u"; the rest of the project was saved.";
  m_store->SetMessage(m_committedWithout.c_str());
  return false;
}

// Brings the queued rows into the open transaction without committing it, so that statements on
// this connection see them. Rows that cannot be written stay queued.
void vrkObjDB_C::WritePending() {
  if (!m_db) return;
  BeginTransaction();
  for (int32_t i = 1; i <= m_count; ++i) WritePendingRows(i);
}

// Gives the descriptor index of a type code, or 0 for an unknown one; callers test for 0 before
// they use it.
int32_t vrkObjDB_C::TypeIndex(uint8_t typeCode) const {
  if (typeCode == 0 || !m_descs) return 0;
  // With 19 types numbered without gaps, code 7 is index 7 and code 30 gives 0.
  if (m_dense) return typeCode <= m_count ? typeCode : 0;
  for (int32_t i = 1; i <= m_count; ++i)
    if (m_descs[i].typeCode == typeCode) return i;
  return 0;
}

const char16_t* vrkObjDB_C::GetTableName(uint8_t typeCode) const {
  const int32_t i = TypeIndex(typeCode);
  return i ? m_descs[i].tableName : nullptr;
}

// An unknown type code gives 0, which the selects below take as a kind they do not serve, so they
// find nothing.
uint8_t vrkObjDB_C::GetKind(uint8_t typeCode) const {
  const int32_t i = TypeIndex(typeCode);
  return i ? m_descs[i].kind : 0;
}

vrkObjTable_C* vrkObjDB_C::GetTable(uint8_t typeCode) const {
  const int32_t i = TypeIndex(typeCode);
  return i ? m_descs[i].table : nullptr;
}

bool vrkObjDB_C::CreateSummary() {
  const std::string create =
      std::string("CREATE TABLE ") + kSummary +
      " (fUserType INT, fDBType INT, fObjNo INT, fObjFreeNo INT, fTypeName VARCHAR(128));";
  bool ok = Run(create);
  if (!ok) SetMessage("create table %s failed.", m_db->GetPath());
  // Starts at 0 so that the schema version is the first row; ReadSummary takes the version from
  // there and expects the types behind it in this order.
  for (int32_t i = 0; ok && i <= m_count; ++i) {
    ok = Run(std::string("INSERT INTO ") + kSummary + " VALUES(?, ?, ?, ?, ?);",
             {vrkParam_S::Int(m_descs[i].typeCode), vrkParam_S::Int(m_descs[i].kind), vrkParam_S::Int(0),
              vrkParam_S::Int(0), vrkParam_S::Text(m_descs[i].tableName)});
  }
  if (!ok) {
    SetMessage("insert data to summary table failed.", nullptr);
    return false;
  }
  return CreateTables();
}

bool vrkObjDB_C::CreateTables() {
  for (int32_t i = 1; i <= m_count; ++i) {
    const vrkKindLayout_S* layout = vrkGetKindLayout(m_descs[i].kind);
    if (!layout) return false;
    // The order of the columns is fixed: fID, fZero, then those of the layout. ReadRow and the
    // INSERT statements go by position, not by name. INT PRIMARY KEY, unlike INTEGER PRIMARY KEY,
    // is no alias of SQLite's rowid, so identifier and rowid are separate values.
    std::string sql = "CREATE TABLE " + TableName(i) + " (fID INT PRIMARY KEY, fZero INT";
    for (int32_t c = 0; c < layout->count; ++c)
      sql += std::string(", ") + layout->columns[c].name + " " + layout->columns[c].sqlType;
    sql += ");";
    if (!Run(sql)) {
      SetMessage("create table %s failed.", m_descs[i].tableName);
      return false;
    }
  }
  return true;
}

// Reads the version from the first summary row, upgrades an older file, then compares the
// remaining rows with the descriptors. The select stays open between the steps, so the position in
// it matters.
bool vrkObjDB_C::ReadSummary() {
  const std::u16string select = utFromUtf8(std::string("SELECT * FROM ") + kSummary);
  bool hasRow = false;
  if (!m_db->Prepare(select.c_str()) || !m_db->Step(hasRow) || m_db->ColumnCount() < 5) {
    m_db->Finalize();
    SetMessage("%s is not a project database or is damaged.", m_db->GetPath());
    return false;
  }
  uint32_t version = hasRow ? static_cast<uint32_t>(m_db->ColumnInt(2)) : 0;
  // A stored 0, which is also what a summary without rows gives, counts as version 9.
  if (version == 0) version = 9;
  if (version > kSchemaVersion) {
    m_db->Finalize();
    SetMessage("%s was written by a newer version of the program.", m_db->GetPath());
    return false;
  }
  if (version < kSchemaVersion) {
    // The select is closed before Upgrade works on the same connection, and has to be started anew
    // afterwards.
    m_db->Finalize();
    if (!Upgrade(*m_db, version)) return false;
    m_upgraded = true;
    // Steps over the version row again, so that MatchSummaryRows begins at the first type row with
    // and without an upgrade.
    if (!m_db->Prepare(select.c_str()) || !m_db->Step(hasRow)) {
      m_db->Finalize();
      return false;
    }
  }
  const bool ok = hasRow && MatchSummaryRows();
  m_db->Finalize();
  if (!ok) SetMessage("the summary table of %s does not match the object types.", m_db->GetPath());
  return ok;
}

// Expects the select to stand on the version row and takes one further row per descriptor, in the
// same order. Code, kind and table name must agree.
bool vrkObjDB_C::MatchSummaryRows() {
  for (int32_t i = 1; i <= m_count; ++i) {
    bool hasRow = false;
    if (!m_db->Step(hasRow) || !hasRow) return false;
    vrkTypeDesc_S& desc = m_descs[i];
    // Equal texts share one pointer in the pool, so the pointer comparison compares the names.
    if (m_db->ColumnInt(1) != desc.typeCode || m_db->ColumnInt(2) != desc.kind ||
        m_store->PoolString(m_db->ColumnText(5)) != desc.tableName)
      return false;
    // The count includes deleted rows, which keep their places; it is therefore also the highest
    // identifier LoadRows will ask for.
    desc.storedRows = m_db->ColumnInt(3);
    desc.storedFree = m_db->ColumnInt(4);
    if (desc.storedRows < 0) return false;
  }
  return true;
}

// Works in three stages: reader threads start on the large tables without texts, this thread
// meanwhile reads the others, and after all threads are joined the results of the large tables are
// put together. Until the join those tables belong to the readers.
bool vrkObjDB_C::LoadTables(bool isNew) {
  for (int32_t i = 1; i <= m_count; ++i) {
    vrkTypeDesc_S& desc = m_descs[i];
    if (!desc.table->Init(desc.storedRows)) return false;
    if (!isNew) m_rows[static_cast<size_t>(i)].written = desc.storedRows;
  }
  if (isNew) return true;
  // The tables read aside are read in runs of rows, each on a connection of its own, while the
  // others are read here; the file holds no change of this open's yet, so all connections see it
  // alike.
  struct Run {
    // Both first and last are identifiers and belong to the run. started tells whether its thread
    // was created, loaded whether it read all its rows.
    int32_t index = 0, first = 0, last = 0;
    vrkSQLiteDB_C db;
    // Releasing a record changes the table as a whole, which several runs fill at once. The
    // readers therefore only note deleted identifiers, and this thread releases the records after
    // the join.
    std::vector<int32_t> deleted;
    bool started = false, loaded = false;
    std::thread reader;
  };
  // Changes of an upgrade may still be uncommitted in this connection's transaction, where other
  // connections cannot see them, so after an upgrade every table is read here.
  const std::vector<int32_t> aside = m_upgraded ? std::vector<int32_t>() : TablesToReadAside();
  const std::vector<int32_t> runCounts = ReadRunCounts(aside);
  // The runs are held by pointer because the threads keep references to them, which must stay
  // valid while the vector grows.
  std::vector<std::unique_ptr<Run>> runs;
  for (size_t t = 0; t < aside.size(); ++t) {
    const int32_t index = aside[t];
    vrkObjTable_C* table = m_descs[index].table;
    const int32_t rows = m_descs[index].storedRows;
    const int32_t chunk = table->GetChunkRecords();
    // Room for all records is made before a thread starts, so that the runs have only to take
    // their places in it.
    bool started = table->Reserve(rows);
    for (int32_t r = 0; r < runCounts[t]; ++r) {
      auto run = std::make_unique<Run>();
      run->index = index;
      run->first = r == 0 ? 1 : runs.back()->last + 1;
      // Runs end on chunk limits, so that no two threads fill the same chunk. With 10000 rows, 3
      // runs and chunks of 1024 the first run ends at 3333 / 1024 * 1024 = 3072, the second at
      // 6144, and the last takes the rest up to 10000. The product is formed in 64 bits, as it can
      // exceed 32.
      run->last = r + 1 == runCounts[t] ? rows : int32_t(int64_t{rows} * (r + 1) / runCounts[t] / chunk * chunk);
      Run& made = *run;
      runs.push_back(std::move(run));
      // After one failure the table's later runs are not started either. They stay in the list as
      // not loaded, which makes this thread read the whole table below.
      if (!started || !made.db.OpenToRead(m_db->GetPath())) {
        started = false;
        continue;
      }
      // A run reads its rows once, in order: a few pages in memory serve it.
      made.db.SetCacheSize(kReadRunCache);
      try {
        made.reader = std::thread(
            [&made, this] { made.loaded = LoadRows(made.db, made.index, made.first, made.last, &made.deleted); });
        made.started = true;
      } catch (const std::system_error&) {
        started = false;
      }
    }
  }
  // Holds the descriptor index of a table that could not be read; 0 means none.
  int32_t failed = 0;
  for (int32_t i = 1; i <= m_count && failed == 0; ++i) {
    if (std::find(aside.begin(), aside.end(), i) == aside.end() &&
        !(LoadRows(*m_db, i, 1, m_descs[i].storedRows, nullptr) && ReadTakenIds(i)))
      failed = i;
  }
  // Joined even when a table has failed: destroying a joinable thread ends the program, and the
  // readers still write into tables that Close would destroy.
  for (const std::unique_ptr<Run>& run : runs) {
    if (run->reader.joinable()) run->reader.join();
    run->db.Close();
  }
  for (const int32_t index : aside) {
    bool read = true, loaded = true;
    for (const std::unique_ptr<Run>& run : runs) {
      if (run->index != index) continue;
      read = read && run->started;
      loaded = loaded && run->loaded;
    }
    vrkObjTable_C* table = m_descs[index].table;
    if (!loaded && failed == 0) {
      // What the other connections could not read (a file they cannot share, say) is read here.
      read = true;
      // Init starts the table afresh, since some runs may have filled their part before another
      // failed.
      loaded = table->Init(m_descs[index].storedRows) &&
               LoadRows(*m_db, index, 1, m_descs[index].storedRows, nullptr);
    } else if (loaded) {
      // Runs stand in rising order of identifiers, and so do their lists, so records are released
      // lowest first, whatever order the threads finished in.
      for (const std::unique_ptr<Run>& run : runs)
        if (run->index == index)
          for (const int32_t id : run->deleted) table->Release(table->Find(id));
    }
    // A table whose threads did not start is not blamed when it was not read here because another
    // had failed already. Of the failures found, the lowest index is the one named.
    if (read && !(loaded && ReadTakenIds(index)) && (failed == 0 || index < failed)) failed = index;
  }
  if (failed == 0) return true;
  SetMessage("the table %s does not hold the rows its summary counts.", m_descs[failed].tableName);
  return false;
}

std::vector<int32_t> vrkObjDB_C::TablesToReadAside() const {
  std::vector<int32_t> aside;
  for (int32_t i = 1; i <= m_count; ++i) {
    const vrkKindLayout_S* layout = vrkGetKindLayout(m_descs[i].kind);
    if (!layout || m_descs[i].storedRows < kRowsReadAside || m_descs[i].table->IsLinkTable()) continue;
    // Texts go into the store's pool and links into their table's index, which serve one thread.
    if (!HasTexts(*layout)) aside.push_back(i);
  }
  return aside;
}

// Divides the available runs among the tables by the number of values to read, since a row with
// many columns takes longer than a short one.
std::vector<int32_t> vrkObjDB_C::ReadRunCounts(const std::vector<int32_t>& aside) const {
  // Values of a row: its identifier, its deleted flag and the columns of its kind.
  const auto values = [this](int32_t index) {
    return int64_t{m_descs[index].storedRows} * (2 + vrkGetKindLayout(m_descs[index].kind)->count);
  };
  // hardware_concurrency may return 0 when the number is unknown; the lower limit covers that case
  // too.
  const auto runs = static_cast<int32_t>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 2, kReadRuns));
  int64_t total = 0;
  for (const int32_t index : aside) total += values(index);
  std::vector<int32_t> counts;
  for (const int32_t index : aside) {
    const int32_t chunks = m_descs[index].storedRows / m_descs[index].table->GetChunkRecords();
    // Rounds to the nearest share. With 4 runs and tables of 3 and 1 million values the shares are
    // (12 + 2) / 4 = 3 and (4 + 2) / 4 = 1.
    const auto share = static_cast<int32_t>((values(index) * runs + total / 2) / total);
    // A run gets at least one whole chunk, except that a table smaller than a chunk still gets one
    // run. The inner max keeps the upper limit from falling below the lower one, which clamp does
    // not allow.
    counts.push_back(std::clamp(share, 1, std::max(chunks, 1)));
  }
  return counts;
}

// Reads the rows first to last through the given connection. A list in deleted marks a call from a
// reader thread: records then come from the reserved room and deleted ones are noted in the list.
// With null the table adds the records itself and is told which are deleted.
bool vrkObjDB_C::LoadRows(vrkSQLiteDB_C& db, int32_t index, int32_t first, int32_t last,
                          std::vector<int32_t>* deleted) {
  vrkTypeDesc_S& desc = m_descs[index];
  // Even an empty table must be there with the columns of its kind.
  const vrkKindLayout_S* layout = vrkGetKindLayout(desc.kind);
  if (!layout) return false;
  const std::string table = utToUtf8(desc.tableName);
  // A later run begins at the rowid of its first identifier, found through the key, so it does not
  // walk over the rows of the runs before it.
  const std::u16string select =
      utFromUtf8(first == 1 ? "SELECT * FROM " + table + " ;"
                            : "SELECT * FROM " + table + " WHERE rowid >= (SELECT rowid FROM " + table +
                                  " WHERE fID = ?) ;");
  if (!db.Prepare(select.c_str()) || (first != 1 && !db.BindInt(1, first)) ||
      db.ColumnCount() < 2 + layout->count) {
    db.Finalize();
    return false;
  }
  bool ok = true;
  for (int32_t n = first; ok && n <= last; ++n) {
    bool hasRow = false;
    // Row n must carry identifier n. A gap, a row out of order or an early end of the table makes
    // the load fail.
    ok = db.Step(hasRow) && hasRow && db.ColumnInt(1) == n;
    const bool gone = ok && db.ColumnInt(2) != 0;
    vrkObj_C* record = !ok ? nullptr : deleted ? desc.table->TakeReserved(n) : desc.table->AddLoaded(n, gone);
    if (record && deleted && gone) deleted->push_back(n);
    ok = ok && record && ReadRow(db, record, desc);
    // Follows ReadRow because the link index is built from the start object, which has just been
    // read from the row.
    if (ok) desc.table->UpdateLink(record);
  }
  db.Finalize();
  return ok;
}

// Collects identifiers in the file above the rows the summary counts. InsertRecord refuses a new
// record with such an identifier, because its row would collide with the primary key.
bool vrkObjDB_C::ReadTakenIds(int32_t index) {
  Rows_S& rows = m_rows[static_cast<size_t>(index)];
  rows.taken.clear();
  if (!PrepareBound("SELECT fID FROM " + TableName(index) + " WHERE fID > ? ;",
                    {vrkParam_S::Int(m_descs[index].storedRows)}))
    return false;
  bool hasRow = false;
  bool ok = true;
  while ((ok = m_db->Step(hasRow)) && hasRow) rows.taken.push_back(m_db->ColumnInt(1));
  m_db->Finalize();
  return ok;
}

// Fills the record from the row the connection stands on. Text columns go to the store's string
// pool, so a table with texts must be read on the store's own thread.
bool vrkObjDB_C::ReadRow(vrkSQLiteDB_C& db, vrkObj_C* record, const vrkTypeDesc_S& desc) {
  const vrkKindLayout_S* layout = vrkGetKindLayout(desc.kind);
  bool ok = true;
  for (int32_t c = 0; c < layout->count; ++c) {
    const vrkColumn_S& column = layout->columns[c];
    // Columns 1 and 2 are fID and fZero, so the first column of the layout is number 3.
    const int32_t index = c + 3;
    switch (column.field) {
      case vrkFieldType_E::kU8:
        SetFieldAt(record, column.offset, static_cast<uint8_t>(db.ColumnInt(index)));
        break;
      case vrkFieldType_E::kU16:
        SetFieldAt(record, column.offset, static_cast<uint16_t>(db.ColumnInt(index)));
        break;
      case vrkFieldType_E::kI32:
        SetFieldAt(record, column.offset, db.ColumnInt(index));
        break;
      case vrkFieldType_E::kDouble:
        SetFieldAt(record, column.offset, db.ColumnDouble(index));
        break;
      case vrkFieldType_E::kPixel:
        SetFieldAt(record, column.offset, TruncatePixel(db.ColumnDouble(index)));
        break;
      case vrkFieldType_E::kText:
        SetFieldAt(record, column.offset, m_store->PoolString(db.ColumnText(index)));
        break;
      // For a side value the layout's offset is a slot number, not a byte position in the record.
      case vrkFieldType_E::kSide:
        if (!desc.table->SetSide(record->id, static_cast<uint8_t>(column.offset), db.ColumnDouble(index)))
          ok = false;
        break;
    }
  }
  return ok;
}

// Expects a copy made by CopyFields, not the record itself, because side values are read from
// behind the record part. first is the mark of the first layout column: 3 in the first row of an
// insert, behind fID and fZero, but 2 in an update, where only fZero comes before.
bool vrkObjDB_C::BindFields(const char* fields, const vrkTypeDesc_S& desc, int32_t first) {
  const vrkKindLayout_S* layout = vrkGetKindLayout(desc.kind);
  for (int32_t c = 0; c < layout->count; ++c) {
    const vrkColumn_S& column = layout->columns[c];
    const int32_t index = first + c;
    bool ok = true;
    switch (column.field) {
      case vrkFieldType_E::kU8:
        ok = m_db->BindInt(index, FieldAt<uint8_t>(fields, column.offset));
        break;
      case vrkFieldType_E::kU16:
        ok = m_db->BindInt(index, FieldAt<uint16_t>(fields, column.offset));
        break;
      case vrkFieldType_E::kI32:
        ok = m_db->BindInt(index, FieldAt<int32_t>(fields, column.offset));
        break;
      case vrkFieldType_E::kDouble:
        ok = m_db->BindDouble(index, FieldAt<double>(fields, column.offset));
        break;
      case vrkFieldType_E::kPixel:
        // The pixel is an integer in the record but goes into a DOUBLE column; TruncatePixel turns
        // it back on reading.
        ok = m_db->BindDouble(index, FieldAt<int32_t>(fields, column.offset));
        break;
      case vrkFieldType_E::kText: {
        const char16_t* text = FieldAt<const char16_t*>(fields, column.offset);
        // A null text has to be bound explicitly: SQLite keeps bindings when a statement is reset,
        // so a mark left alone would repeat the text of the row before.
        ok = text ? m_db->BindText(index, text) : m_db->BindNull(index);
        break;
      }
      case vrkFieldType_E::kSide:
        ok = m_db->BindDouble(index,
                              FieldAt<double>(fields, RecordPart(desc) + sizeof(double) * column.offset));
        break;
    }
    if (!ok) return false;
  }
  return true;
}

// The texts are built once per type, since they depend on the layout alone. With 3 layout columns
// a row is "(?, ?, ?, ?, ?)", and the update has fZero at mark 1, the columns at 2 to 4 and fID at
// 5, which is the 2 + count that UpdateRecord binds.
void vrkObjDB_C::BuildRowStatements() {
  m_insertSql.assign(static_cast<size_t>(m_count + 1), std::u16string());
  m_insertRowsSql.assign(static_cast<size_t>(m_count + 1), std::u16string());
  m_updateSql.assign(static_cast<size_t>(m_count + 1), std::u16string());
  for (int32_t i = 1; i <= m_count; ++i) {
    const vrkKindLayout_S* layout = vrkGetKindLayout(m_descs[i].kind);
    if (!layout) continue;
    std::string row = "(?, ?";
    std::string update = "UPDATE " + TableName(i) + " SET fZero=?";
    for (int32_t c = 0; c < layout->count; ++c) {
      row += ", ?";
      update += std::string(", ") + layout->columns[c].name + "=?";
    }
    row += ")";
    const std::string insert = "INSERT INTO " + TableName(i) + " VALUES " + row;
    std::string rows = insert;
    // Starts at 1 because the text already holds one row.
    for (int32_t r = 1; r < kRowsPerInsert; ++r) rows += ", " + row;
    m_insertSql[static_cast<size_t>(i)] = utFromUtf8(insert + ";");
    m_insertRowsSql[static_cast<size_t>(i)] = utFromUtf8(rows + ";");
    m_updateSql[static_cast<size_t>(i)] = utFromUtf8(update + " WHERE fID=? ;");
  }
}

// Queues the record's row; nothing needs to reach the file yet. False means that the record has no
// row waiting, though the link index knows it already.
bool vrkObjDB_C::InsertRecord(const vrkObj_C* record) {
  const int32_t i = record ? TypeIndex(record->typeCode) : 0;
  const vrkKindLayout_S* layout = i ? vrkGetKindLayout(m_descs[i].kind) : nullptr;
  if (!layout) return false;
  // The link index follows the record in memory, whatever becomes of the row.
  m_descs[i].table->UpdateLink(record);
  if (!m_db) return false;
  Rows_S& rows = m_rows[static_cast<size_t>(i)];
  // Identifiers must follow on without a gap, since a queued row's identifier is derived from its
  // position. With 100 rows written, none on their way and 20 queued, only 121 is accepted.
  if (record->id != rows.written + rows.aside + rows.pending + 1 ||
      std::find(rows.taken.begin(), rows.taken.end(), record->id) != rows.taken.end())
    return false;
  // A full queue goes to the writer thread if possible, otherwise it is written here. If that
  // fails too, the record is not queued.
  if (rows.pending >= kRowBatch && !HandRowsAside(i) && !WritePendingRows(i)) return false;
  // Raised before the copy, because CopyPending accepts only slots below this number.
  ++rows.pending;
  return CopyPending(rows, record, m_descs[i]);
}

// Moves most of a full queue to the writer thread. On false nothing was handed over, and the
// caller writes the queue itself.
bool vrkObjDB_C::HandRowsAside(int32_t index) {
  Rows_S& rows = m_rows[static_cast<size_t>(index)];
  // Hands over whole statements and keeps at least one statement's worth back. With 8 rows per
  // statement and 100 waiting, 92 / 8 * 8 = 88 go and 12 stay. An update of a row that stays
  // changes only its copy, while one on its way makes UpdateRecord settle the writer first.
  const int32_t count = (rows.pending - kRowsPerInsert) / kRowsPerInsert * kRowsPerInsert;
  // The copies of a table with texts point into records, which may free them meanwhile.
  const vrkKindLayout_S* layout = vrkGetKindLayout(m_descs[index].kind);
  if (!layout || HasTexts(*layout) || count <= 0 || !TakeWrittenAside(false)) return false;
  if (!m_aside) m_aside = std::make_unique<Aside_S>();
  if (!m_aside->writer.Start()) return false;
  // The batches written aside go into the transaction open when the first of them was handed over.
  if (m_aside->batches.empty()) BeginTransaction();
  const size_t size = CopySize(m_descs[index]);
  // The job keeps a reference to this batch. A deque leaves its elements in place when others are
  // added at the end or removed at the front.
  AsideBatch_S& batch = m_aside->batches.emplace_back();
  batch.index = index;
  batch.first = rows.written + rows.aside + 1;
  batch.count = count;
  // The whole buffer changes hands instead of being copied; a spare one, if there is any, replaces
  // it, and only the rows kept back are copied to its front.
  batch.copies = std::move(rows.copies);
  rows.copies = std::move(rows.spare);
  rows.copies.resize(static_cast<size_t>(kRowBatch) * size);
  rows.pending -= count;
  std::memcpy(rows.copies.data(), batch.copies.data() + static_cast<size_t>(count) * size,
              static_cast<size_t>(rows.pending) * size);
  rows.aside += count;
  // Runs on the writer thread. Until Ran or Wait shows that the job is over, batch and connection
  // belong to that thread, and this one must not read the batch's results.
  m_aside->writer.Hand([this, &batch] {
    // After a failure the transaction may be gone: the rest waits for this thread's own attempt.
    if (m_aside->failed || !m_db->InTransaction()) {
      m_aside->failed = true;
      return;
    }
    batch.done = WriteRows(batch.index, batch.copies.data(), batch.count, batch.first, batch.leftOut);
    m_aside->failed = batch.done < batch.count;
  });
  return true;
}

// Books the batches the writer has finished, or with wait all of them. True means none failed; on
// false the rows not written are back in their queues and the writer is ready for new work.
bool vrkObjDB_C::TakeWrittenAside(bool wait) {
  if (!m_aside || m_aside->batches.empty()) return true;
  std::deque<AsideBatch_S>& batches = m_aside->batches;
  if (wait) m_aside->writer.Wait();
  // Ran counts jobs since the start, taken those already booked. With 7 run and 5 booked the first
  // 2 batches in the deque are done, since jobs run in the order they were handed over.
  const size_t written = wait ? batches.size() : m_aside->writer.Ran() - m_aside->taken;
  bool whole = true;
  for (size_t n = 0; n < written && whole; ++n) {
    AsideBatch_S& batch = batches.front();
    whole = batch.done == batch.count;
    if (!whole) break;
    Rows_S& rows = m_rows[static_cast<size_t>(batch.index)];
    rows.written += batch.count;
    rows.aside -= batch.count;
    m_leftOut.insert(m_leftOut.end(), batch.leftOut.begin(), batch.leftOut.end());
    // One buffer per table is kept for the next hand-over, which saves allocating it again.
    if (rows.spare.empty()) rows.spare = std::move(batch.copies);
    batches.pop_front();
    ++m_aside->taken;
  }
  if (whole) return true;
  // The writer wrote nothing after the batch that failed: every table's rows not written go back
  // in front of its queue, in order.
  if (!wait) m_aside->writer.Wait();
  std::vector<std::vector<char>> unwritten(m_rows.size());
  for (AsideBatch_S& batch : batches) {
    Rows_S& rows = m_rows[static_cast<size_t>(batch.index)];
    const size_t size = CopySize(m_descs[batch.index]);
    // A batch may have been written in part, and later ones not at all: done rows count as
    // written, the others as pending again.
    rows.written += batch.done;
    rows.aside -= batch.count;
    rows.pending += batch.count - batch.done;
    m_leftOut.insert(m_leftOut.end(), batch.leftOut.begin(), batch.leftOut.end());
    std::vector<char>& back = unwritten[static_cast<size_t>(batch.index)];
    back.insert(back.end(), batch.copies.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(batch.done) * size),
                batch.copies.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(batch.count) * size));
    ++m_aside->taken;
  }
  batches.clear();
  m_aside->failed = false;
  for (size_t i = 1; i < m_rows.size(); ++i) {
    if (unwritten[i].empty()) continue;
    Rows_S& rows = m_rows[i];
    const size_t size = CopySize(m_descs[i]);
    // pending already includes the returned rows. With 5 back and 3 queued before, it is 8, and 8
    // - 5 = 3 rows are taken over from the old queue behind the returned ones.
    const size_t queued = static_cast<size_t>(rows.pending) * size - unwritten[i].size();
    unwritten[i].insert(unwritten[i].end(), rows.copies.begin(), rows.copies.begin() + static_cast<std::ptrdiff_t>(queued));
    // CopyPending allocates only an empty buffer, so this one must have room for a full queue. It
    // can hold more than that after a failure; InsertRecord then writes before it adds another
    // row.
    unwritten[i].resize(std::max(unwritten[i].size(), static_cast<size_t>(kRowBatch) * size));
    rows.copies = std::move(unwritten[i]);
    SetMessage("insert data to table %s failed.", m_descs[i].tableName);
  }
  return false;
}

// The caller has the connection to itself only until a later InsertRecord hands rows to the writer
// again, so it should be fetched anew before use and not kept.
vrkSQLiteDB_C* vrkObjDB_C::GetConnection() {
  SettleWrites();
  return m_db;
}

bool vrkObjDB_C::CopyPending(Rows_S& rows, const vrkObj_C* record, const vrkTypeDesc_S& desc) {
  // The position in the queue follows from the identifier: with 100 rows written and 20 on their
  // way, record 125 is in slot 4. A record outside the queue gives false.
  const int32_t slot = record->id - rows.written - rows.aside - 1;
  if (slot < 0 || slot >= rows.pending) return false;
  const size_t size = CopySize(desc);
  if (rows.copies.empty()) rows.copies.resize(static_cast<size_t>(kRowBatch) * size);
  CopyFields(rows.copies.data() + static_cast<size_t>(slot) * size, desc, record);
  return true;
}

// Removes deleted records at the end of each table, so that the file does not keep rows nobody can
// reach. Deleted records in the middle stay, since identifiers must follow on without gaps.
void vrkObjDB_C::DropDeletedTails() {
  std::vector<int32_t> referenced;
  for (int32_t i = 1; i <= m_count; ++i) {
    const vrkObjTable_C* table = m_descs[i].table;
    if (table->GetLastLive() == table->GetHighest()) continue;
    // The search over links and properties is made when the first table needs it, and serves the
    // others too: dropping deleted records does not change what live ones refer to.
    if (referenced.empty()) referenced = HighestReferenced();
    // Rows left where they are cost room only: the commit goes on without their removal.
    DropDeletedTail(i, referenced[static_cast<size_t>(i)]);
  }
}

// Gives for each table the highest identifier that a live link or property refers to. Such an
// identifier must not be dropped: a new object could receive it and would take over the old one's
// links and properties.
std::vector<int32_t> vrkObjDB_C::HighestReferenced() const {
  std::vector<int32_t> highest(static_cast<size_t>(m_count + 1), 0);
  const auto refer = [&](uint8_t typeCode, int32_t id) {
    // An unknown type code counts for entry 0, which belongs to no table.
    int32_t& top = highest[static_cast<size_t>(TypeIndex(typeCode))];
    top = std::max(top, id);
  };
  for (int32_t i = 1; i <= m_count; ++i) {
    const uint8_t kind = m_descs[i].kind;
    const bool links = kind == 4 || kind == 5, properties = kind >= 17 && kind <= 19;
    if (!links && !properties) continue;
    const vrkObjTable_C* table = m_descs[i].table;
    for (int32_t id = 1; id <= table->GetHighest(); ++id) {
      const vrkObj_C* record = table->Find(id);
      if (record->deleted) continue;
      if (links) {
        const auto* link = static_cast<const vrkTag_C*>(record);
        refer(link->startType, link->startId);
        refer(link->endType, link->endId);
      } else {
        const auto* property = static_cast<const vrkProp_C*>(record);
        refer(property->ownerType, property->ownerId);
      }
    }
  }
  return highest;
}

bool vrkObjDB_C::DropDeletedTail(int32_t index, int32_t keep) {
  vrkObjTable_C* table = m_descs[index].table;
  // The new end is not below the last live record nor the last one referred to. With highest 50,
  // last live 40 and keep 45, records 46 to 50 go; with keep 0 the end is 40.
  const int32_t last = std::clamp(keep, table->GetLastLive(), table->GetHighest());
  if (last == table->GetHighest()) return true;
  // Relies on no rows being on their way to the file: Commit's BeginTransaction settled them, so
  // written and pending cover the table.
  Rows_S& rows = m_rows[static_cast<size_t>(index)];
  // Rows above the written ones that the file holds are not this table's: they stay.
  if (rows.written > last && !Run("DELETE FROM " + TableName(index) + " WHERE fID > ? AND fID <= ? ;",
                                  {vrkParam_S::Int(last), vrkParam_S::Int(rows.written)}))
    return false;
  // Queued rows of dropped records are never written.
  rows.pending = std::clamp(last - rows.written, 0, rows.pending);
  rows.written = std::min(rows.written, last);
  // The memory follows only after the file has let go of the rows, so a failed DELETE leaves both
  // sides as they were.
  table->DropDeletedAfter(last);
  return true;
}

bool vrkObjDB_C::WritePendingRows(int32_t index) {
  // Comes first because rows handed to the writer have lower identifiers than the queue; settling
  // can raise written or put rows back in front of it.
  SettleWrites();
  Rows_S& rows = m_rows[static_cast<size_t>(index)];
  if (rows.pending == 0) return true;
  if (!m_db) return false;
  BeginTransaction();
  const size_t size = CopySize(m_descs[index]);
  const int32_t done = WriteRows(index, rows.copies.data(), rows.pending, rows.written + 1, m_leftOut);
  rows.written += done;
  rows.pending -= done;
  // The rows that could not be written wait at the front for the next attempt.
  std::memmove(rows.copies.data(), rows.copies.data() + static_cast<size_t>(done) * size,
               static_cast<size_t>(rows.pending) * size);
  if (rows.pending == 0) return true;
  SetMessage("insert data to table %s failed.", m_descs[index].tableName);
  return false;
}

// Writes the copies under identifiers counted up from first and returns how many rows are done,
// counted from the front. It runs on either thread, so it sets no message and reports refused rows
// through leftOut.
int32_t vrkObjDB_C::WriteRows(int32_t index, const char* copies, int32_t count, int32_t first,
                              std::vector<std::u16string>& leftOut) {
  const vrkTypeDesc_S& desc = m_descs[index];
  const size_t size = CopySize(desc);
  const int32_t columns = 2 + vrkGetKindLayout(desc.kind)->count;
  int32_t done = 0;
  // Binds `rows` rows from the next one not written (or from the fields given) and runs the
  // statement; a statement writes all its rows or none.
  auto write = [&](int32_t rows, const char* from = nullptr) {
    for (int32_t r = 0; r < rows; ++r) {
      const char* fields = from ? from : copies + static_cast<size_t>(done + r) * size;
      // The marks of a statement with several rows are numbered through: with 5 columns, row 2
      // counted from 0 starts at mark 2 * 5 + 1 = 11.
      const int32_t column = r * columns + 1;
      if (!(m_db->BindInt(column, first + done + r) &&
            m_db->BindInt(column + 1, FieldAt<uint8_t>(fields, offsetof(vrkObj_C, deleted))) &&
            BindFields(fields, desc, column + 2)))
        return false;
    }
    bool hasRow = false;
    // The reset makes the statement ready for the next rows without preparing it again.
    if (!(m_db->Step(hasRow) && m_db->Reset())) return false;
    done += rows;
    return true;
  };
  // Rows in statements of kRowsPerInsert rows, then the rest one by one.
  if (count >= kRowsPerInsert && m_db->Prepare(m_insertRowsSql[static_cast<size_t>(index)].c_str())) {
    // A failure ends this loop with none of the statement's rows counted, and the single inserts
    // below then find out which row is to blame.
    while (count - done >= kRowsPerInsert && write(kRowsPerInsert)) {
    }
  }
  m_db->Finalize();
  const char16_t* single = m_insertSql[static_cast<size_t>(index)].c_str();
  // A row refused for its own values would block every later save: it is left out, and a
  // deleted row keeps its identifier, so that the identifiers after it still follow on.
  while (done < count && m_db->Prepare(single)) {
    while (done < count && write(1)) {
    }
    // Goes on only if the row itself was refused. After another failure, such as a full disk, the
    // remaining rows are left to the caller, which keeps them queued.
    if (done == count || !m_db->RowRefused()) break;
    // Name and error text are collected before the next statement, which would replace the
    // connection's error.
    const std::u16string name = ObjectName(desc, first + done, copies + static_cast<size_t>(done) * size) +
                                u" (" + utFromUtf8(m_db->GetErrorText()) + u")";
    // Zero bytes stand for null texts and zero numbers, so the blank row carries none of the
    // values that were refused.
    std::vector<char> blank(size, 0);
    blank[offsetof(vrkObj_C, deleted)] = 1;
    m_db->Finalize();
    if (!m_db->Prepare(single) || !write(1, blank.data())) break;
    m_db->Finalize();
    leftOut.push_back(name);
  }
  m_db->Finalize();
  return done;
}

// Builds a name for messages from the copied fields, such as the table name followed by 12
// "Harbour"; without a name only table and identifier remain.
std::u16string vrkObjDB_C::ObjectName(const vrkTypeDesc_S& desc, int32_t id, const char* fields) const {
  std::u16string name = std::u16string(desc.tableName) + u" " + utFromUtf8(std::to_string(id));
  const vrkKindLayout_S* layout = vrkGetKindLayout(desc.kind);
  for (int32_t c = 0; c < layout->count; ++c) {
    const vrkColumn_S& column = layout->columns[c];
    if (column.field != vrkFieldType_E::kText || std::strcmp(column.name, "fName") != 0) continue;
    const char16_t* text = FieldAt<const char16_t*>(fields, column.offset);
    if (text && *text) name += u" \"" + std::u16string(text) + u"\"";
  }
  return name;
}

void vrkObjDB_C::NameWaitingRows(int32_t index, std::vector<std::u16string>& names) const {
  const Rows_S& rows = m_rows[static_cast<size_t>(index)];
  const size_t size = CopySize(m_descs[index]);
  // Queued rows follow the written ones directly here, because WritePendingRows has settled the
  // writer just before.
  for (int32_t r = 0; r < rows.pending; ++r)
    names.push_back(ObjectName(m_descs[index], rows.written + r + 1, rows.copies.data() + static_cast<size_t>(r) * size));
}

// Brings the file up to the record's present fields. A written row is updated at once in the open
// transaction, a queued one gets a new copy, and true for the latter says only that the change
// waits with its row.
bool vrkObjDB_C::UpdateRecord(const vrkObj_C* record) {
  const int32_t i = record ? TypeIndex(record->typeCode) : 0;
  const vrkKindLayout_S* layout = i ? vrkGetKindLayout(m_descs[i].kind) : nullptr;
  if (!layout) return false;
  m_descs[i].table->UpdateLink(record);
  if (!m_db) return false;
  Rows_S& rows = m_rows[static_cast<size_t>(i)];
  // A row on its way to the file is updated there once written, unless it comes back to wait.
  if (record->id <= rows.written + rows.aside) SettleWrites();
  if (record->id > rows.written) {
    // A waiting row takes the fields as they are now; a record without a row has nothing to update.
    if (record->id <= rows.written + rows.aside + rows.pending) CopyPending(rows, record, m_descs[i]);
    return true;
  }
  BeginTransaction();
  m_fields.resize(CopySize(m_descs[i]));
  CopyFields(m_fields.data(), m_descs[i], record);
  bool hasRow = false;
  // The deleted flag is bound as mark 1 by PrepareBound, the layout columns follow from mark 2,
  // and the identifier of the WHERE clause comes last.
  const bool ok = PrepareBound(m_updateSql[static_cast<size_t>(i)], {vrkParam_S::Int(record->deleted)}) &&
                  BindFields(m_fields.data(), m_descs[i], 2) &&
                  m_db->BindInt(2 + layout->count, record->id) && m_db->Step(hasRow);
  m_db->Finalize();
  // The record holds what its row lacks now: Commit writes it again.
  const std::pair<uint8_t, int32_t> key(record->typeCode, record->id);
  // Failures are remembered by type and identifier, once per record. A later successful update
  // writes all fields, so it clears the entry.
  const auto found = std::find(m_failedUpdates.begin(), m_failedUpdates.end(), key);
  if (!ok && found == m_failedUpdates.end()) m_failedUpdates.push_back(key);
  if (ok && found != m_failedUpdates.end()) m_failedUpdates.erase(found);
  return ok;
}

bool vrkObjDB_C::RetryFailedUpdates() {
  // Works on a copy of the list, because UpdateRecord removes entries from the original while the
  // loop runs.
  const std::vector<std::pair<uint8_t, int32_t>> failed = m_failedUpdates;
  for (const auto& [typeCode, id] : failed) {
    const vrkObjTable_C* table = GetTable(typeCode);
    const vrkObj_C* record = table ? table->Find(id) : nullptr;
    if (record)
      UpdateRecord(record);
    else
      std::erase(m_failedUpdates, std::make_pair(typeCode, id));
  }
  return m_failedUpdates.empty();
}

bool vrkObjDB_C::WriteTypeCounters(uint8_t typeCode) {
  const int32_t i = TypeIndex(typeCode);
  if (!i || !m_db) return false;
  BeginTransaction();
  const vrkObjTable_C* table = m_descs[i].table;
  const bool ok = Run(std::string("UPDATE ") + kSummary + " SET fObjNo=?, fObjFreeNo=? WHERE fUserType=? ;",
                      {vrkParam_S::Int(table->GetHighest()), vrkParam_S::Int(table->GetFreeCount()),
                       vrkParam_S::Int(typeCode)});
  if (!ok) SetMessage("update row data(%s) to summary table failed.", m_descs[i].tableName);
  return ok;
}

bool vrkObjDB_C::WriteAllCounters() {
  // Entry 0 is the version row; it has no table and gets zeros, and its fDBType is not touched.
  for (int32_t i = 0; i <= m_count; ++i) {
    const vrkObjTable_C* table = m_descs[i].table;
    // A table whose new rows wait counts the rows the file holds.
    const int32_t rows = !table ? 0 : m_rows[static_cast<size_t>(i)].pending ? m_rows[static_cast<size_t>(i)].written : table->GetHighest();
    // Together with the count above this is what the next Open goes by. With 120 records in
    // memory, 100 rows written and 20 waiting, 100 is stored, and LoadRows finds each row it asks
    // for.
    const int32_t free = table ? table->GetFreeCount() : 0;
    if (!Run(std::string("UPDATE ") + kSummary + " SET fObjNo=?, fObjFreeNo=? WHERE fUserType=? ;",
             {vrkParam_S::Int(rows), vrkParam_S::Int(free), vrkParam_S::Int(m_descs[i].typeCode)})) {
      SetMessage("update data to summary table failed.", nullptr);
      return false;
    }
  }
  return true;
}

// The file decides which objects match, the memory table supplies them. The statement must give
// the identifier as its first column; the list receives the live records themselves, not copies,
// and the result counts those added.
int32_t vrkObjDB_C::SelectIds(utListBase_C& list, uint8_t typeCode, const std::string& sql,
                              const std::vector<vrkParam_S>& params) {
  const vrkObjTable_C* table = GetTable(typeCode);
  if (!table || !m_db) return 0;
  // A row that cannot be written is missing from the answer, as a failed insert's row was.
  WritePendingRows(TypeIndex(typeCode));
  BeginTransaction();
  if (!PrepareBound(sql, params)) return 0;
  int32_t found = 0;
  bool hasRow = false;
  while (m_db->Step(hasRow) && hasRow) {
    // An identifier without a record in memory, such as a row the summary does not count, is
    // passed over.
    vrkObj_C* record = table->Find(m_db->ColumnInt(1));
    if (record && list.AddTail(record)) ++found;
  }
  m_db->Finalize();
  return found;
}

int32_t vrkObjDB_C::SelectWhere(utListBase_C& list, uint8_t typeCode, uint8_t kind,
                                const std::string& condition, const std::vector<vrkParam_S>& params,
                                const char* tail) {
  // The condition names columns of one kind, so a type code of another kind is answered with 0
  // instead of a failing statement.
  if (GetKind(typeCode) != kind) return 0;
  return SelectIds(
      list, typeCode,
      "SELECT fID FROM " + utToUtf8(GetTableName(typeCode)) + " WHERE fZero=0 " + condition + tail, params);
}

int32_t vrkObjDB_C::SelectAll(utListBase_C& list, uint8_t typeCode) {
  const uint8_t kind = GetKind(typeCode);
  if (!kind) return 0;
  return SelectIds(
      list, typeCode,
      "SELECT fID FROM " + utToUtf8(GetTableName(typeCode)) + " WHERE fZero=0 " + OrderClause(kind) + ";",
      {});
}

// Unlike the queries below, this binds a parent identifier of 0 as it is and so finds rows that
// have 0 in the column. Points of interest by type and map give "AND fTypeID=? AND fMapID=? ".
int32_t vrkObjDB_C::SelectByParent(utListBase_C& list, uint8_t typeCode, uint8_t parentType, int32_t parentId,
                                   uint8_t secondType, int32_t secondId) {
  const uint8_t kind = GetKind(typeCode);
  const char* first = ParentColumn(kind, GetKind(parentType));
  if (!first) return 0;
  // A second parent that has no column for this kind is ignored, and the first alone decides.
  const char* second = secondType ? ParentColumn(kind, GetKind(secondType)) : nullptr;
  std::string condition = std::string("AND ") + first + "=? ";
  std::vector<vrkParam_S> params = {vrkParam_S::Int(parentId)};
  if (second) {
    condition += std::string("AND ") + second + "=? ";
    params.push_back(vrkParam_S::Int(secondId));
  }
  return SelectWhere(list, typeCode, kind, condition, params, (std::string(OrderClause(kind)) + ";").c_str());
}

int32_t vrkObjDB_C::SelectLinks(utListBase_C& list, uint8_t typeCode, uint8_t startType, int32_t startId,
                                uint8_t endType, int32_t endId) {
  const uint8_t kind = GetKind(typeCode);
  if (kind != 4 && kind != 5) return 0;
  Condition where;
  // An end of the link counts only with both type and identifier. With neither end given the
  // answer is 0, not the whole table.
  const bool start = startType != 0 && startId != 0, end = endType != 0 && endId != 0;
  if (!start && !end) return 0;
  if (start) {
    where.Id("fStartType", startType);
    where.Id("fStartID", startId);
  }
  if (end) {
    where.Id("fEndType", endType);
    where.Id("fEndID", endId);
  }
  return SelectWhere(list, typeCode, kind, where.text, where.params, ";");
}

int32_t vrkObjDB_C::SelectProperties(utListBase_C& list, uint8_t typeCode, uint8_t ownerType,
                                     int32_t ownerId) {
  // Integer, double and text properties share the owner columns, so one condition serves the three
  // kinds.
  const uint8_t kind = GetKind(typeCode);
  if (kind < 17 || kind > 19) return 0;
  return SelectWhere(list, typeCode, kind, "AND fObjType=? AND fObjID=?",
                     {vrkParam_S::Int(ownerType), vrkParam_S::Int(ownerId)}, ";");
}

// In this table fLongitude and fLatitude hold the pixel position and fRealLong and fRealLati the
// geographic one, hence the pairing with the two boxes. Conditions left at 0, null or an empty box
// do not restrict the result.
int32_t vrkObjDB_C::QueryPOIs(utListBase_C& list, uint8_t typeCode, const duRect_C& pixelBox,
                              const duGeoRect_C& geoBox, int32_t mapId, const char16_t* name) {
  const std::u16string pattern = name ? ContainsPattern(name) : std::u16string();
  Condition where;
  where.Id("fMapID", mapId);
  where.Name(pattern, name);
  where.PixelBox("fLongitude", "fLatitude", pixelBox);
  where.GeoBox("fRealLong", "fRealLati", geoBox);
  return SelectWhere(list, typeCode, 7, where.text, where.params, ";");
}

// Here fLongitude and fLatitude are geographic, unlike in QueryPOIs; the pixel position is in
// fPosX and fPosY.
int32_t vrkObjDB_C::QueryCPs(utListBase_C& list, uint8_t typeCode, const duRect_C& pixelBox,
                             const duGeoRect_C& geoBox, int32_t mapId, const char16_t* name) {
  const std::u16string pattern = name ? ContainsPattern(name) : std::u16string();
  Condition where;
  where.Id("fParentID", mapId);
  where.Name(pattern, name);
  where.PixelBox("fPosX", "fPosY", pixelBox);
  where.GeoBox("fLongitude", "fLatitude", geoBox);
  return SelectWhere(list, typeCode, 6, where.text, where.params, ";");
}

// The three identifiers combine with AND, and 0 leaves one out; the result follows fOrder.
int32_t vrkObjDB_C::QueryVPs(utListBase_C& list, uint8_t typeCode, int32_t lineId, int32_t poiId,
                             int32_t wpId, const char16_t* name) {
  const std::u16string pattern = name ? ContainsPattern(name) : std::u16string();
  Condition where;
  where.Id("fParentID", lineId);
  where.Id("fPOIID", poiId);
  where.Id("fWPID", wpId);
  where.Name(pattern, name);
  return SelectWhere(list, typeCode, 20, where.text, where.params, "ORDER BY fOrder ;");
}

int32_t vrkObjDB_C::QueryWayPoints(utListBase_C& list, uint8_t typeCode, int32_t lineId, int32_t mapId,
                                   const duRect_C& pixelBox, const duGeoRect_C& geoBox, int32_t firstOrder,
                                   int32_t lastOrder) {
  Condition where;
  where.Id("fParentID", lineId);
  where.Id("fMapID", mapId);
  where.PixelBox("fPosX", "fPosY", pixelBox);
  where.GeoBox("fLongitude", "fLatitude", geoBox);
  // The range applies when firstOrder is not 0 and lastOrder is not negative, and includes both
  // ends: 5 to 8 selects four order numbers. A first order of 0 therefore means no range.
  if (firstOrder != 0 && lastOrder >= 0) {
    where.text += "AND ( fOrder BETWEEN ? AND ? ) ";
    where.params.insert(where.params.end(), {vrkParam_S::Int(firstOrder), vrkParam_S::Int(lastOrder)});
  }
  return SelectWhere(list, typeCode, 8, where.text, where.params, "ORDER BY fOrder ;");
}

int32_t vrkObjDB_C::QueryLines(utListBase_C& list, uint8_t typeCode, int32_t parentId, int32_t vpId,
                               bool groupOnly, int32_t mapId, const char16_t* name) {
  const std::u16string pattern = name ? ContainsPattern(name) : std::u16string();
  Condition where;
  where.Id("fParentID", parentId);
  where.Id("fVPID", vpId);
  where.Id("fMapID", mapId);
  // Without groupOnly both groups and single lines are returned; there is no way here to ask for
  // single lines alone.
  if (groupOnly) where.Id("fIsGroup", 1);
  where.Name(pattern, name);
  return SelectWhere(list, typeCode, 9, where.text, where.params, ";");
}

// A parent of 0 searches the maps of all folders, whereas SelectByParent with 0 finds those whose
// fParentID is 0. The two filters take the values explained at Flag.
int32_t vrkObjDB_C::QueryMaps(utListBase_C& list, uint8_t typeCode, int32_t globalFilter,
                              int32_t calibratedFilter, const char16_t* name, int32_t parentId) {
  const std::u16string pattern = name ? ContainsPattern(name) : std::u16string();
  Condition where;
  where.Flag("fMapGlobal", globalFilter);
  where.Flag("fBeCal", calibratedFilter);
  where.Id("fParentID", parentId);
  where.Name(pattern, name);
  return SelectWhere(list, typeCode, 16, where.text, where.params, "ORDER BY fOrder ");
}
