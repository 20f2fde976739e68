#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "duGeometry.h"
#include "vrkObj.h"
#include "vrkRowWriter.h"
#include "vrkSQLiteDB.h"

class utListBase_C;
class vrkObjStore_C;
class vrkObjTable_C;

// One entry of the object database's descriptor array; entry 0 describes the summary header.
struct vrkTypeDesc_S {
  uint8_t typeCode;
  uint8_t kind;
  uint32_t recordSize;
  int32_t storedRows;
  int32_t storedFree;
  const char16_t* tableName;
  vrkObjTable_C* table;
};

// A value bound to one statement parameter.
struct vrkParam_S {
  enum Kind_E : uint8_t { kInt, kDouble, kText } kind;
  int32_t i;
  double d;
  const char16_t* text;

  static vrkParam_S Int(int32_t v) { return {kInt, v, 0.0, nullptr}; }
  static vrkParam_S Double(double v) { return {kDouble, 0, v, nullptr}; }
  static vrkParam_S Text(const char16_t* v) { return {kText, 0, 0.0, v}; }
};

// The object database of one store: an SQLite file with the summary table "OX_VRKLib" and one
// table per object type. Every statement runs inside one long transaction that Commit (and the
// close of a successfully opened database) ends; values always travel as bound parameters.
// The rows of new records are written in batches, before the next statement that reads their
// table and at the latest by Commit: until then each insert or update of such a record keeps a
// copy of its fields, and the row is written once with the last copy. The batches of tables
// without texts are written by a thread of the database's own while new records come (the
// other statements wait for it), so that a long import makes its records and writes their rows
// side by side; a batch it could not write waits again, and the next statement that needs it
// tells why.
class vrkObjDB_C {
 public:
  static constexpr uint8_t kSchemaVersion = 16;

  vrkObjDB_C() = default;
  ~vrkObjDB_C() { Close(false); }
  vrkObjDB_C(const vrkObjDB_C&) = delete;
  vrkObjDB_C& operator=(const vrkObjDB_C&) = delete;

  // Opens (creating or upgrading) the file and loads every table. On failure the caller closes
  // the database without committing, which leaves the file as it was.
  bool Open(vrkObjStore_C* store, const vrkTypeRow_S* types, const char16_t* path);
  // Frees every record; saves as Commit does when asked, else rolls the open transaction back.
  void Close(bool commit);
  // Writes the counters of every type and commits, durably; false when either fails, and always
  // while an update that failed cannot be written again (the transaction then stays open), and
  // always once SQLite rolled a transaction back on its own (ChangesLost). A new row
  // refused for its own values is left out (a deleted row takes its place), and rows whose table
  // takes none now wait for the next Commit: the rest is committed, and Commit fails naming them.
  bool Commit();
  // Writes the new rows that wait into the open transaction, as a Commit begins by doing, and
  // commits nothing; what cannot be written now is left to the Commit, which tells it.
  void WritePending();
  // Whether SQLite rolled a transaction back on its own since the file was opened: the records
  // then hold what the file lacks, and no Commit of this open file goes through.
  bool ChangesLost() const { return m_changesLost; }
  // What the last Commit saved the project without, naming the objects; empty when it saved all
  // or nothing.
  const std::u16string& CommittedWithout() const { return m_committedWithout; }

  int32_t TypeIndex(uint8_t typeCode) const;
  const char16_t* GetTableName(uint8_t typeCode) const;
  uint8_t GetKind(uint8_t typeCode) const;
  vrkObjTable_C* GetTable(uint8_t typeCode) const;
  int32_t GetTypeCount() const { return m_count; }

  // Queues the row of a new record: false when its identifier is not the next one without a row
  // or the file already holds it, or when a full queue cannot be written.
  bool InsertRecord(const vrkObj_C* record);
  bool UpdateRecord(const vrkObj_C* record);
  bool WriteTypeCounters(uint8_t typeCode);

  int32_t SelectAll(utListBase_C& list, uint8_t typeCode);
  int32_t SelectByParent(utListBase_C& list, uint8_t typeCode, uint8_t parentType, int32_t parentId,
                         uint8_t secondType, int32_t secondId);
  int32_t SelectLinks(utListBase_C& list, uint8_t typeCode, uint8_t startType, int32_t startId,
                      uint8_t endType, int32_t endId);
  int32_t SelectProperties(utListBase_C& list, uint8_t typeCode, uint8_t ownerType, int32_t ownerId);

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

  // Brings a file of version 9 to 15 to the current version inside the open transaction, after
  // copying the file aside. Rows of tables that a step rebuilds are carried over.
  bool Upgrade(vrkSQLiteDB_C& db, uint32_t version);

  // The connection, once the rows being written aside are written.
  vrkSQLiteDB_C* GetConnection();

 private:
  void BeginTransaction();
  // Writes again the records whose last update failed; true when none is left.
  bool RetryFailedUpdates();
  void SetMessage(const char* format, const char16_t* name);
  // Prepares sql and binds params; false when either fails.
  bool PrepareBound(const std::string& sql, const std::vector<vrkParam_S>& params);
  bool PrepareBound(const std::u16string& sql, const std::vector<vrkParam_S>& params);
  // The INSERT and UPDATE texts of every type's rows, made once at open.
  void BuildRowStatements();
  // Prepares, binds, steps once and finalizes.
  bool Run(const std::string& sql, const std::vector<vrkParam_S>& params = {});
  // Runs a statement whose first column is an identifier of typeCode and appends the records.
  int32_t SelectIds(utListBase_C& list, uint8_t typeCode, const std::string& sql,
                    const std::vector<vrkParam_S>& params);
  // A filter query: "SELECT fID FROM <table> WHERE fZero=0 <condition><tail>".
  int32_t SelectWhere(utListBase_C& list, uint8_t typeCode, uint8_t kind, const std::string& condition,
                      const std::vector<vrkParam_S>& params, const char* tail);
  std::string TableName(int32_t index) const;

  bool CreateSummary();
  bool CreateTables();
  bool ReadSummary();
  // Steps the open summary statement through the type rows.
  bool MatchSummaryRows();
  bool LoadTables(bool isNew);
  // The tables of kRowsReadAside rows or more without a text column that are not link tables,
  // which LoadTables reads on connections of their own.
  std::vector<int32_t> TablesToReadAside() const;
  // How many runs of whole chunks each of these tables is read in: one per processor up to
  // kReadRuns in all, shared by their values, at least one each.
  std::vector<int32_t> ReadRunCounts(const std::vector<int32_t>& aside) const;
  // Reads the rows of identifiers first to last of the table at index through the connection,
  // from the row of identifier first on, into its initialised table; with `deleted`, into records
  // it reserved, noting the deleted ones there for the caller to release.
  bool LoadRows(vrkSQLiteDB_C& db, int32_t index, int32_t first, int32_t last, std::vector<int32_t>* deleted);
  // False when a side value of the record cannot be kept.
  bool ReadRow(vrkSQLiteDB_C& db, vrkObj_C* record, const vrkTypeDesc_S& desc);
  // Binds the kind's columns from a copy of a record's fields, a null text as NULL.
  bool BindFields(const char* fields, const vrkTypeDesc_S& desc, int32_t first);
  bool WriteAllCounters();
  // Records the identifiers above the counted rows that the table already holds.
  bool ReadTakenIds(int32_t index);
  // Deletes the rows of the deleted records at the end of each table that no live link or
  // property refers to; those records leave their tables.
  void DropDeletedTails();
  // The same for the table at index, keeping the records up to identifier keep; false, with the
  // rows and the table left as they were, when the rows cannot be deleted.
  bool DropDeletedTail(int32_t index, int32_t keep);
  // By type index, the highest identifier that a live link or property refers to.
  std::vector<int32_t> HighestReferenced() const;
  // Writes the queued rows of the type at index in identifier order, kRowsPerInsert to a
  // statement while that many wait; false when a statement fails (the rows of the statements
  // before it stay written, the rest queued).
  bool WritePendingRows(int32_t index);
  // Writes count rows of the table at index from their copies, the first of identifier first,
  // as WritePendingRows does; the number written, in order from the first. A row refused for its
  // own values is written as a deleted row and named in leftOut.
  int32_t WriteRows(int32_t index, const char* copies, int32_t count, int32_t first,
                    std::vector<std::u16string>& leftOut);
  // Hands the oldest queued rows of the table at index, in whole statements, to the writer,
  // keeping the newest statement's rows here, which the next records most often change; false
  // when the table's rows are not written aside, a batch written aside failed, or the writer has
  // no thread: the caller then writes them itself.
  bool HandRowsAside(int32_t index);
  // Takes in the batches the writer has written, oldest first, and with wait all of them once
  // written; false when one could not be written whole: every batch is then taken in, and their
  // rows not written wait again in front of their tables' queues.
  bool TakeWrittenAside(bool wait);
  // Waits until the rows written aside are written and takes them in, before this thread uses
  // the connection.
  void SettleWrites() { TakeWrittenAside(true); }

  // "<table> <id>" with the object's name, from a copy of its fields.
  std::u16string ObjectName(const vrkTypeDesc_S& desc, int32_t id, const char* fields) const;
  // Appends the names of the rows of the type at index that wait.
  void NameWaitingRows(int32_t index, std::vector<std::u16string>& names) const;

  bool RunUpgradeStep(vrkSQLiteDB_C& db, uint32_t from);
  bool CopyRows(vrkSQLiteDB_C& db, const char* from, const char* to);

  uint8_t m_dense = 1;
  uint8_t m_inTransaction = 0;
  // SQLite rolled back on its own a transaction that had written rows, since the file was opened
  // (see Commit).
  bool m_changesLost = false;
  // The connection's count of changed rows when the open transaction began.
  int64_t m_changesAtBegin = 0;
  // Records (type code, identifier) whose last update failed; Commit writes them again.
  std::vector<std::pair<uint8_t, int32_t>> m_failedUpdates;
  // The open brought the file up to the current version inside its transaction.
  bool m_upgraded = false;
  int32_t m_count = 0;
  vrkObjStore_C* m_store = nullptr;
  vrkTypeDesc_S* m_descs = nullptr;
  vrkSQLiteDB_C* m_db = nullptr;
  std::vector<std::u16string> m_insertSql;
  // The INSERT of kRowsPerInsert rows at once.
  std::vector<std::u16string> m_insertRowsSql;
  std::vector<std::u16string> m_updateSql;

  // Rows from which a table is worth reading on a second connection.
  static constexpr int32_t kRowsReadAside = 8192;
  // Runs of rows read aside at most (one per processor, two at least), and the pages each one's
  // connection keeps, in KiB.
  static constexpr int32_t kReadRuns = 10;
  static constexpr int32_t kReadRunCache = 128;
  // New rows of one type written together at most.
  static constexpr int32_t kRowBatch = 512;
  // Rows written by one statement; their bound values stay far below SQLite's limit.
  static constexpr int32_t kRowsPerInsert = 32;
  // The rows of one type: the highest identifier written, the number of rows after it that the
  // writer has been given and the number of new records after those whose rows wait, a copy of
  // each waiting one's fields as last written (record after record), and the identifiers above
  // the count that the file already holds, which no new record can take.
  struct Rows_S {
    int32_t written = 0;
    int32_t aside = 0;
    int32_t pending = 0;
    std::vector<char> copies;
    std::vector<char> spare;
    std::vector<int32_t> taken;
  };
  // Rows of one table handed to the writer: their identifiers from first, their copies, and
  // what the writer did: the rows written in order and the names of those left out.
  struct AsideBatch_S {
    int32_t index = 0;
    int32_t first = 0;
    int32_t count = 0;
    std::vector<char> copies;
    int32_t done = 0;
    std::vector<std::u16string> leftOut;
  };
  // Keeps the fields of a record whose row waits; false when it has no place in the queue.
  bool CopyPending(Rows_S& rows, const vrkObj_C* record, const vrkTypeDesc_S& desc);
  std::vector<Rows_S> m_rows;
  // The writer with the batches handed to it and not yet taken in, oldest first, and how many
  // were taken in since it was made; made at the first batch (the database itself lives in its
  // store's small arena).
  struct Aside_S {
    std::deque<AsideBatch_S> batches;
    size_t taken = 0;
    // Set by the writer when a batch failed: it writes no more until the batches are taken in.
    bool failed = false;
    // Last, so that its thread ends before the batches go.
    vrkRowWriter_C writer;
  };
  std::unique_ptr<Aside_S> m_aside;
  // The objects left out since the last Commit, named with the reason.
  std::vector<std::u16string> m_leftOut;
  std::u16string m_committedWithout;
  std::vector<char> m_fields;  // the fields of the record being updated
};
