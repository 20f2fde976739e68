// Schema upgrade of the object database from versions 9 to 15 to the current version.

#include <filesystem>
#include <vector>

#include "DatabaseCopy.h"
#include "utUtf8Text.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"

namespace {

// AddColumns pastes these three strings into an ALTER TABLE statement as they stand, so they must
// be plain SQL. A type with a DEFAULT gives rows that already exist that value; one without, such
// as TEXT, leaves them NULL.
struct Ddl {
  const char* table;
  const char* column;
  const char* type;  // with its default
};

// The columns each step adds, in the order the step adds them.
const std::vector<Ddl> kAdd10 = {
    {"TypeD", "fOrder", "INT DEFAULT 0"},  {"Map", "fOrder", "INT DEFAULT 0"},
    {"Map", "fMapLevel", "INT DEFAULT 0"}, {"Map", "fMapGSize", "INT DEFAULT 0"},
    {"Map", "fMapWidth", "INT DEFAULT 0"}, {"Map", "fMapHeight", "INT DEFAULT 0"},
};
// WP gains fPosX and fPosY here, one step before that table is rebuilt, so CopyRows finds both in
// the old table and carries them over.
const std::vector<Ddl> kAdd11 = {
    {"CP", "fName", "TEXT"},
    {"POI", "fRealLong", "DOUBLE DEFAULT 0"},
    {"POI", "fRealLati", "DOUBLE DEFAULT 0"},
    {"WP", "fPosX", "INT DEFAULT 0"},
    {"WP", "fPosY", "INT DEFAULT 0"},
    {"Map", "fMapGlobal", "INT DEFAULT 0"},
    {"Map", "fMapLBLong", "DOUBLE DEFAULT 0"},
    {"Map", "fMapLBLati", "DOUBLE DEFAULT 0"},
    {"Map", "fMapLULong", "DOUBLE DEFAULT 0"},
    {"Map", "fMapLULati", "DOUBLE DEFAULT 0"},
    {"Map", "fMapRULong", "DOUBLE DEFAULT 0"},
    {"Map", "fMapRULati", "DOUBLE DEFAULT 0"},
    {"Map", "fMapRBLong", "DOUBLE DEFAULT 0"},
    {"Map", "fMapRBLati", "DOUBLE DEFAULT 0"},
};
// These run after kCreate12 but touch none of the tables it creates. Existing TypeD rows get
// fUserFlag 9, while existing ValD rows get 0.
const std::vector<Ddl> kAdd12 = {
    {"POI", "fAltitude", "DOUBLE DEFAULT 0"},  {"TypeD", "fUserFlag", "INT DEFAULT 9"},
    {"TypeD", "fVStyleID", "INT DEFAULT 0"},   {"ValD", "fUserFlag", "INT DEFAULT 0"},
    {"TagD", "fDescription", "VARCHAR(256)"},  {"TagD", "fUserText", "TEXT"},
    {"FileD", "fDescription", "VARCHAR(256)"}, {"FileD", "fUserText", "TEXT"},
};
// The columns go onto the WP table that kCreate12 built. Adding them to that CREATE statement as
// well would make this step fail on a duplicate column.
const std::vector<Ddl> kAdd13 = {
    {"WP", "fTemperature", "DOUBLE DEFAULT 0"},
    {"WP", "fMBar", "DOUBLE DEFAULT 0"},
    {"WP", "fBPM", "DOUBLE DEFAULT 0"},
    {"WP", "fRPM", "DOUBLE DEFAULT 0"},
};
const std::vector<Ddl> kAdd14 = {
    {"GPSLog", "fGSensorX", "DOUBLE DEFAULT 0"},
    {"GPSLog", "fGSensorY", "DOUBLE DEFAULT 0"},
    {"GPSLog", "fGSensorZ", "DOUBLE DEFAULT 0"},
};
const std::vector<Ddl> kAdd15 = {{"WP", "fMBarAlti", "DOUBLE DEFAULT 0"}};
const std::vector<Ddl> kAdd16 = {{"WP", "fRPMSpeed", "DOUBLE DEFAULT 0"}};

// The tables that appear with version 12; WP and Line are rebuilt from their old rows.
const char* const kCreate12[] = {
    "CREATE TABLE WP (fID INT PRIMARY KEY, fZero INT, fParentID INT, fNextID INT, fGPSLogID INT, fMapID INT, "
    "fPosX INT, fPosY INT, fLongitude DOUBLE, fLatitude DOUBLE, fAltitude DOUBLE, fOrder INT);",
    "CREATE TABLE Line (fID INT PRIMARY KEY, fZero INT, fName VARCHAR(256), fTypeID INT, fIsGroup INT, "
    "fParentID INT, fVPID INT, fStartID INT, fEndID INT, f1stWPID INT, fLstWPID INT, fMapID INT);",
    "CREATE TABLE VP (fID INT PRIMARY KEY, fZero INT, fName VARCHAR(128), fTypeID INT, fParentID INT, "
    "fPOIID INT, fWPID INT, fVPID INT, fOrder INT);",
    "CREATE TABLE GPSLog (fID INT PRIMARY KEY, fZero INT, fGPSTime1 INT, fGPSTime2 INT, fGPSSpeed DOUBLE);",
    "CREATE TABLE VStyle (fID INT PRIMARY KEY, fZero INT, fName VARCHAR(256), fVSDefineType INT, "
    "fVSStyleType INT, fVSPattern INT, fVSWidth INT, fVSHeight INT, fVSFColor INT, fVSBColor INT, "
    "fVSOColor INT, fVSFontSize INT, fVSFontName VARCHAR(128), fVSPatternName VARCHAR(128), "
    "fVSIconName VARCHAR(128));",
    "CREATE TABLE VSTag (fID INT PRIMARY KEY, fZero INT, fStartType INT, fStartID INT, fEndType INT, "
    "fEndID INT);",
};

// The three tables differ only in the type of fValue. Their names must match the summary rows that
// the step from 9 adds just before them.
const char* const kCreate10[] = {
    "CREATE TABLE PropInt (fID INT PRIMARY KEY, fZero INT, fName VARCHAR(256), fObjType INT, fObjID INT, "
    "fUserFlag INT, fValue INT);",
    "CREATE TABLE PropDouble (fID INT PRIMARY KEY, fZero INT, fName VARCHAR(256), fObjType INT, fObjID INT, "
    "fUserFlag INT, fValue DOUBLE);",
    "CREATE TABLE PropText (fID INT PRIMARY KEY, fZero INT, fName VARCHAR(256), fObjType INT, fObjID INT, "
    "fUserFlag INT, fValue TEXT);",
};

// One row for OX_VRKLib. The store treats kinds 4 and 5 as links and 17 to 19 as properties, so
// the kind decides how the records of a table are read.
struct SummaryRow {
  int32_t typeCode;
  int32_t kind;
  const char16_t* name;
};

// Runs one statement with integer and text parameters; false when it does not run.
bool Exec(vrkSQLiteDB_C& db, const std::string& sql, const std::vector<int32_t>& ints = {},
          const char16_t* text = nullptr) {
  const std::u16string wide = utFromUtf8(sql);
  bool ok = db.Prepare(wide.c_str());
  // Parameters are numbered from 1, integers first. The text takes the number after them, so it
  // has to be the last placeholder: with four integers it is the fifth.
  for (size_t i = 0; ok && i < ints.size(); ++i) ok = db.BindInt(static_cast<int32_t>(i) + 1, ints[i]);
  if (ok && text) ok = db.BindText(static_cast<int32_t>(ints.size()) + 1, text);
  bool hasRow = false;
  ok = ok && db.Step(hasRow);
  // Runs after a failure too, so no statement is left open when the caller goes on or gives up.
  db.Finalize();
  return ok;
}

// The summary row with fUserType 0 carries the schema version in fDBType.
bool SetVersion(vrkSQLiteDB_C& db, int32_t version) {
  return Exec(db, "UPDATE OX_VRKLib SET fDBType=? WHERE fUserType=0", {version});
}

// Stops at the first column that fails and does not undo those already added; that is left to
// whoever owns the connection.
bool AddColumns(vrkSQLiteDB_C& db, const std::vector<Ddl>& columns) {
  for (const Ddl& c : columns)
    if (!Exec(db, std::string("ALTER TABLE ") + c.table + " ADD " + c.column + " " + c.type + " ;"))
      return false;
  return true;
}

// Numbers the rows upwards from firstUserType in list order. The step from 11 passes 16, so VP
// gets 16, GPSLog 17, VStyle 18 and VSTag 19.
bool AddSummaryRows(vrkSQLiteDB_C& db, int32_t firstUserType, const std::vector<SummaryRow>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    if (!Exec(db, "INSERT INTO OX_VRKLib VALUES(?, ?, ?, ?, ?);",
              {firstUserType + static_cast<int32_t>(i), rows[i].kind, 0, 0}, rows[i].name))
      return false;
  }
  return true;
}

// The column names of a table in their order.
std::vector<std::string> Columns(vrkSQLiteDB_C& db, const char* table) {
  std::vector<std::string> names;
  // A table name cannot be a bound parameter, so it is part of the text. The result columns count
  // from 1 here, which makes the name column 2. An unknown table gives no rows and so an empty
  // list.
  const std::u16string sql = utFromUtf8(std::string("PRAGMA table_info(") + table + ");");
  bool hasRow = false;
  if (db.Prepare(sql.c_str())) {
    while (db.Step(hasRow) && hasRow) names.push_back(utToUtf8(db.ColumnText(2) ? db.ColumnText(2) : u""));
  }
  db.Finalize();
  return names;
}

}  // namespace

// Copies by column name, not position: the same list serves as INSERT target and as SELECT list. A
// column only the old table has is dropped; one only the new table has becomes NULL, as kCreate12
// declares no defaults.
bool vrkObjDB_C::CopyRows(vrkSQLiteDB_C& db, const char* from, const char* to) {
  const std::vector<std::string> old = Columns(db, from);
  std::string list;
  for (const std::string& column : Columns(db, to)) {
    for (const std::string& have : old) {
      if (have == column) {
        list += (list.empty() ? "" : ", ") + column;
        break;
      }
    }
  }
  // An empty list means a missing table or no shared column and would make a malformed statement.
  // A table that merely has no rows passes and copies nothing.
  if (old.empty() || list.empty()) return false;
  // fID is declared INT, not INTEGER, so SQLite keeps a separate rowid. Inserting in fID order
  // makes both orders agree.
  return Exec(db, std::string("INSERT INTO ") + to + " (" + list + ") SELECT " + list + " FROM " + from +
                      " ORDER BY fID;");
}

// Takes the schema exactly one version up and records the new version. A new schema version needs
// a new case here, since an unknown one fails.
bool vrkObjDB_C::RunUpgradeStep(vrkSQLiteDB_C& db, uint32_t from) {
  switch (from) {
    case 9: {
      if (!SetVersion(db, 10)) return false;
      bool hasRow = false;
      if (!db.Prepare(u"SELECT COUNT(*) FROM OX_VRKLib;") || !db.Step(hasRow) || !hasRow) {
        db.Finalize();
        return false;
      }
      // The count has to be read before Finalize ends the statement. It includes the version row
      // numbered 0, so with numbers free of gaps it is the next free one: 13 rows give 13, 14 and
      // 15, and the step from 11 goes on at 16.
      const int32_t n = db.ColumnInt(1);
      db.Finalize();
      if (!AddSummaryRows(db, n, {{0, 17, u"PropInt"}, {0, 18, u"PropDouble"}, {0, 19, u"PropText"}}))
        return false;
      for (const char* sql : kCreate10)
        if (!Exec(db, sql)) return false;
      return AddColumns(db, kAdd10);
    }
    case 10:
      return SetVersion(db, 11) && AddColumns(db, kAdd11);
    case 11: {
      // The old waypoint and line tables are kept aside until their rows are in the new ones.
      if (!Exec(db, "ALTER TABLE WP RENAME TO WP_v11;") || !Exec(db, "ALTER TABLE Line RENAME TO Line_v11;"))
        return false;
      if (!AddSummaryRows(db, 16, {{0, 20, u"VP"}, {0, 21, u"GPSLog"}, {0, 22, u"VStyle"}, {0, 4, u"VSTag"}}))
        return false;
      // WP and Line can be created only because the old tables were renamed first.
      for (const char* sql : kCreate12)
        if (!Exec(db, sql)) return false;
      if (!CopyRows(db, "WP_v11", "WP") || !CopyRows(db, "Line_v11", "Line")) return false;
      // The old tables go only after both copies have succeeded.
      if (!Exec(db, "DROP TABLE WP_v11 ;") || !Exec(db, "DROP TABLE Line_v11 ;")) return false;
      return AddColumns(db, kAdd12) && SetVersion(db, 12);
    }
    case 12:
      return AddColumns(db, kAdd13) && SetVersion(db, 13);
    case 13:
      return AddColumns(db, kAdd14) && SetVersion(db, 14);
    case 14:
      return AddColumns(db, kAdd15) && SetVersion(db, 15);
    case 15:
      return AddColumns(db, kAdd16) && SetVersion(db, 16);
    default:
      return false;
  }
}

// Accepts versions from 9 up to just below kSchemaVersion and runs the steps in turn, each relying
// on the schema the one before it left. It does not commit; on false the caller must drop the
// changes, as Open does by closing without a commit.
bool vrkObjDB_C::Upgrade(vrkSQLiteDB_C& db, uint32_t version) {
  if (version < 9 || version >= kSchemaVersion || !db.GetPath()) return false;
  // A copy of the file as it was, taken before anything changes.
  const std::filesystem::path path(utToUtf8(db.GetPath()));
  std::filesystem::path backup = path;
  // The suffix is appended to the whole name: trip.db at version 12 is copied to trip.db.v12.bak.
  backup += ".v" + std::to_string(version) + ".bak";
  const FileReplaceResult copied = ReplaceFileWithDatabase(path, backup);
  if (!copied) {
    m_store->SetMessage(utFromUtf8("cannot copy " + path.string() +
                                   " aside before its upgrade: " + copied.error.message() + ".")
                            .c_str());
    return false;
  }
  for (uint32_t step = version; step < kSchemaVersion; ++step) {
    if (!RunUpgradeStep(db, step)) {
      // The version named is that of the failing step, not the one the file started with.
      m_store->SetMessage(utFromUtf8("the upgrade of " + path.string() + " from version " +
                                     std::to_string(step) + " failed; the file is left as it was.")
                              .c_str());
      return false;
    }
  }
  return true;
}
