#include "ProjectRecordChanges.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "ProjectEntry.h"
#include "utUtf8Text.h"
#include "vrkObj.h"
#include "vrkSQLiteDB.h"

namespace fs = std::filesystem;

namespace {

using Key = std::pair<uint8_t, int32_t>;  // type code, record identifier

// One record of a table that nouns name: its own row and the rows that belong to it, hashed.
struct Record {
  std::u16string name;
  int32_t type = 0;  // fTypeID, or fObjType for a file record
  uint64_t digest = 0;
};

struct Records {
  std::map<Key, Record> named;              // live rows of POI, Line and FileD
  std::map<Key, uint64_t> owned;            // rows that belong to a record, by their owner
  std::map<uint8_t, uint64_t> otherTables;  // every other table, whole
  std::map<int32_t, std::u16string> typeNames;
  std::map<int32_t, std::u16string> valueDefNames;
  std::map<Key, std::map<int32_t, std::u16string>> values;  // by owner, then by definition
};

constexpr uint64_t kFnvStart = 1469598103934665603ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

// FNV-1a over a column's text, ended by a mark that no text holds, so that columns do not run
// into each other; a NULL column has a mark of its own.
uint64_t Mix(uint64_t digest, const char16_t* text) {
  if (!digest) digest = kFnvStart;
  for (const char16_t* c = text ? text : u"\x1"; *c; ++c) digest = (digest ^ *c) * kFnvPrime;
  return (digest ^ 0x10000) * kFnvPrime;
}

uint64_t Mix(uint64_t digest, uint64_t value) {
  if (!digest) digest = kFnvStart;
  for (int byte = 0; byte < 8; ++byte) digest = (digest ^ ((value >> (8 * byte)) & 0xff)) * kFnvPrime;
  return digest;
}

// The row's columns from `first` on, hashed.
uint64_t RowDigest(const vrkSQLiteDB_C& db, int32_t first) {
  uint64_t digest = 0;
  for (int32_t column = first; column <= db.ColumnCount(); ++column) digest = Mix(digest, db.ColumnText(column));
  return digest;
}

// Runs a query and hands each row to `row`; false when the table cannot be read.
template <typename Row>
bool EachRow(vrkSQLiteDB_C& db, const std::u16string& sql, Row row) {
  if (!db.Prepare(sql.c_str())) return false;
  bool hasRow = false;
  bool ok = true;
  while ((ok = db.Step(hasRow)) && hasRow) row();
  db.Finalize();
  return ok;
}

std::u16string Text(const vrkSQLiteDB_C& db, int32_t column) {
  const char16_t* text = db.ColumnText(column);
  return text ? text : u"";
}

bool IsNamedTable(uint8_t code) { return code == kVrkPOI || code == kVrkLine || code == kVrkFileD; }

// Reads every table of the object types that the database holds; false when one cannot be read.
bool Read(vrkSQLiteDB_C& db, Records& records) {
  std::set<std::u16string> tables;
  if (!EachRow(db, u"SELECT name FROM sqlite_master WHERE type = 'table';", [&] { tables.insert(Text(db, 1)); }))
    return false;
  std::map<int32_t, uint64_t> styles;
  std::vector<std::pair<Key, int32_t>> styleLinks;  // owner, style
  for (const vrkTypeRow_S* row = kVrkObjectTypes; row->typeCode != 0; ++row) {
    if (!tables.count(row->tableName)) continue;
    const uint8_t code = row->typeCode;
    const std::u16string table = u"\"" + std::u16string(row->tableName) + u"\"";
    bool ok = true;
    if (IsNamedTable(code)) {
      const char16_t* type = code == kVrkFileD ? u"fObjType" : u"fTypeID";
      ok = EachRow(db, u"SELECT fID, fName, " + std::u16string(type) + u", * FROM " + table + u" WHERE fZero = 0 ORDER BY fID;",
                   [&] {
                     records.named[{code, db.ColumnInt(1)}] = {Text(db, 2), db.ColumnInt(3), RowDigest(db, 4)};
                   });
    } else if (code == kVrkWP || code == kVrkVP) {
      ok = EachRow(db, u"SELECT fParentID, * FROM " + table + u" WHERE fZero = 0 ORDER BY fID;", [&] {
        uint64_t& digest = records.owned[{kVrkLine, db.ColumnInt(1)}];
        digest = Mix(digest, RowDigest(db, 2));
      });
    } else if (code == kVrkPropInt || code == kVrkPropDouble || code == kVrkPropText) {
      ok = EachRow(db, u"SELECT fObjType, fObjID, * FROM " + table + u" WHERE fZero = 0 ORDER BY fID;", [&] {
        uint64_t& digest = records.owned[{static_cast<uint8_t>(db.ColumnInt(1)), db.ColumnInt(2)}];
        digest = Mix(digest, RowDigest(db, 3));
      });
    } else if (code == kVrkNTag || code == kVrkFTag || code == kVrkVal || code == kVrkVSTag) {
      ok = EachRow(db, u"SELECT fStartType, fStartID, fEndType, fEndID, * FROM " + table + u" WHERE fZero = 0 ORDER BY fID;",
                   [&] {
                     const Key start{static_cast<uint8_t>(db.ColumnInt(1)), db.ColumnInt(2)};
                     const Key end{static_cast<uint8_t>(db.ColumnInt(3)), db.ColumnInt(4)};
                     const uint64_t row = Mix(Mix(0, uint64_t{code}), RowDigest(db, 5));
                     if (code == kVrkVSTag && end.first == kVrkVStyle) styleLinks.push_back({start, end.second});
                     for (const Key& owner : {start, end}) {
                       uint64_t& digest = records.owned[owner];
                       digest = Mix(digest, row);
                     }
                   });
      if (ok && code == kVrkVal)
        ok = EachRow(db, u"SELECT fStartType, fStartID, fEndID, fValue FROM " + table + u" WHERE fZero = 0 AND fEndType = " +
                             utFromUtf8(std::to_string(kVrkValD)) + u";",
                     [&] {
                       records.values[{static_cast<uint8_t>(db.ColumnInt(1)), db.ColumnInt(2)}][db.ColumnInt(3)] =
                           Text(db, 4);
                     });
    } else if (code == kVrkVStyle) {
      ok = EachRow(db, u"SELECT fID, * FROM " + table + u" WHERE fZero = 0 ORDER BY fID;",
                   [&] { styles[db.ColumnInt(1)] = RowDigest(db, 2); });
    } else {
      uint64_t& digest = records.otherTables[code];
      ok = EachRow(db, u"SELECT * FROM " + table + u" ORDER BY fID;", [&] { digest = Mix(digest, RowDigest(db, 1)); });
      std::map<int32_t, std::u16string>* names =
          code == kVrkTypeD ? &records.typeNames : code == kVrkValD ? &records.valueDefNames : nullptr;
      if (ok && names)
        ok = EachRow(db, u"SELECT fID, fName FROM " + table + u" WHERE fZero = 0;",
                     [&] { (*names)[db.ColumnInt(1)] = Text(db, 2); });
    }
    if (!ok) return false;
  }
  // A record's style is its own: a new colour changes the record.
  for (const auto& [owner, style] : styleLinks) {
    uint64_t& digest = records.owned[owner];
    digest = Mix(digest, styles[style]);
  }
  return true;
}

std::optional<Records> ReadDatabase(const fs::path& file, bool absentIsEmpty) {
  Records records;
  if (absentIsEmpty && !EntryExists(file)) return records;
  vrkSQLiteDB_C db;
  const std::u16string path = file.u16string();
  if (!db.OpenToRead(path.c_str()) || !Read(db, records)) return std::nullopt;
  return records;
}

std::u16string TableOf(uint8_t code) {
  for (const vrkTypeRow_S* row = kVrkObjectTypes; row->typeCode != 0; ++row)
    if (row->typeCode == code) return row->tableName;
  return {};
}

// The first noun that fits the record; null for none.
const RecordNoun_S* NounOf(std::span<const RecordNoun_S> nouns, const Records& records, const Key& key,
                           const Record& record) {
  const std::u16string table = TableOf(key.first);
  for (const RecordNoun_S& noun : nouns) {
    if (noun.table != table) continue;
    if (key.first == kVrkFileD) {
      if (noun.kind < 0 || noun.kind == record.type) return &noun;
      continue;
    }
    const auto type = records.typeNames.find(record.type);
    if (noun.typeName.empty() || (type != records.typeNames.end() && type->second == noun.typeName)) return &noun;
  }
  return nullptr;
}

// The text of the record's value of the named definition; empty for none.
std::u16string ValueOf(const Records& records, const Key& key, const std::u16string& definition) {
  const auto values = records.values.find(key);
  if (definition.empty() || values == records.values.end()) return {};
  for (const auto& [id, name] : records.valueDefNames) {
    const auto value = values->second.find(id);
    if (name == definition && value != values->second.end()) return value->second;
  }
  return {};
}

uint64_t Owned(const Records& records, const Key& key) {
  const auto found = records.owned.find(key);
  return found == records.owned.end() ? 0 : found->second;
}

// The lines of a project database by name: own row, type and the rows that belong to them.
std::map<std::u16string, std::vector<uint64_t>> LinesByName(const Records& records) {
  std::map<std::u16string, std::vector<uint64_t>> lines;
  for (const auto& [key, record] : records.named)
    if (key.first == kVrkLine)
      lines[record.name].insert(lines[record.name].end(),
                                {record.digest, static_cast<uint64_t>(record.type), Owned(records, key)});
  return lines;
}

// The names of the lines that the folder's database adds, changes or removes; none when either
// database cannot be read (then every record naming the folder counts as changed).
std::optional<std::set<std::u16string>> ChangedLines(const ChangedFolder_S& folder) {
  if (folder.database.empty()) return std::nullopt;
  const std::optional<Records> now = ReadDatabase(folder.database, false);
  const std::optional<Records> before = ReadDatabase(folder.storedDatabase, true);
  if (!now || !before) return std::nullopt;
  const auto nowLines = LinesByName(*now), beforeLines = LinesByName(*before);
  std::set<std::u16string> changed;
  for (const auto& [name, digest] : nowLines) {
    const auto stored = beforeLines.find(name);
    if (stored == beforeLines.end() || stored->second != digest) changed.insert(name);
  }
  for (const auto& [name, digest] : beforeLines)
    if (!nowLines.count(name)) changed.insert(name);
  return changed;
}

}  // namespace

std::optional<ProjectRecordChanges_S> CompareProjectRecords(const fs::path& database, const fs::path& storedDatabase,
                                                            std::span<const RecordNoun_S> nouns,
                                                            std::span<const ChangedFolder_S> changedFolders) {
  const std::optional<Records> now = ReadDatabase(database, false);
  const std::optional<Records> before = ReadDatabase(storedDatabase, true);
  if (!now || !before) return std::nullopt;
  ProjectRecordChanges_S changes;
  std::vector<RecordChanges_S> byNoun(nouns.size());
  changes.other = now->otherTables != before->otherTables;
  // Sorts a record's change under its noun, or into the other changes.
  std::set<Key> noted;
  const auto note = [&](const Records& records, const Key& key, const Record& record,
                        std::vector<std::u16string> RecordChanges_S::*list) {
    noted.insert(key);
    const RecordNoun_S* noun = NounOf(nouns, records, key, record);
    if (!noun) {
      changes.other = true;
      return;
    }
    (byNoun[static_cast<size_t>(noun - nouns.data())].*list).push_back(record.name);
  };
  const auto removedAs = [&](const Records& records, const Key& key, const Record& record) {
    const RecordNoun_S* noun = NounOf(nouns, records, key, record);
    return noun && !noun->removedName.empty() && record.name == noun->removedName;
  };
  for (const auto& [key, record] : now->named) {
    const auto stored = before->named.find(key);
    const bool gone = removedAs(*now, key, record);
    if (stored == before->named.end()) {
      if (!gone) note(*now, key, record, &RecordChanges_S::added);
      continue;
    }
    if (gone) {
      if (!removedAs(*before, key, stored->second)) note(*before, key, stored->second, &RecordChanges_S::removed);
      continue;
    }
    if (record.digest != stored->second.digest || record.type != stored->second.type ||
        Owned(*now, key) != Owned(*before, key))
      note(*now, key, record, &RecordChanges_S::changed);
  }
  for (const auto& [key, record] : before->named)
    if (!now->named.count(key) && !removedAs(*before, key, record)) note(*before, key, record, &RecordChanges_S::removed);
  // A record whose folder beside the project changed is changed too, when its own line there
  // differs (or it names no line, or the folder's lines cannot be compared).
  // Each folder's lines are compared once, when a record asks for them.
  std::map<std::u16string, std::optional<std::set<std::u16string>>> folderLines;
  for (const auto& [key, record] : now->named) {
    const RecordNoun_S* noun = NounOf(nouns, *now, key, record);
    if (!noun || noted.count(key) || removedAs(*now, key, record)) continue;
    const std::u16string name = ValueOf(*now, key, noun->folderValue);
    const auto folder = std::find_if(changedFolders.begin(), changedFolders.end(),
                                     [&](const ChangedFolder_S& each) { return !name.empty() && each.name == name; });
    if (folder == changedFolders.end()) continue;
    const std::u16string line = ValueOf(*now, key, noun->lineValue);
    if (!line.empty() && !folderLines.count(name)) folderLines[name] = ChangedLines(*folder);
    if (line.empty() || !folderLines[name] || folderLines[name]->count(line))
      note(*now, key, record, &RecordChanges_S::changed);
  }
  for (size_t i = 0; i < nouns.size(); ++i) {
    RecordChanges_S& each = byNoun[i];
    if (each.added.empty() && each.changed.empty() && each.removed.empty()) continue;
    each.one = nouns[i].one;
    each.many = nouns[i].many;
    changes.named.push_back(std::move(each));
  }
  return changes;
}
