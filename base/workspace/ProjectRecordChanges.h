#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

// How a program names a kind of its records to the user: the live rows of a table ("POI", "Line",
// "FileD") of a type by its name (the type record's name; empty: any type) or, for file records,
// of a kind (-1: any). The first noun that fits a record names it.
struct RecordNoun_S {
  std::u16string table;
  std::u16string typeName;
  int32_t kind = -1;
  std::u16string one, many;  // "route", "routes"
  // A record the program deletes by giving it this name (empty: none), so that it counts as removed.
  std::u16string removedName;
  // The value definition whose text names the record's folder beside the project (Velorit's track
  // file; empty: none): a change in that folder changes the record.
  std::u16string folderValue;
  // The value definition whose text names the record's line in its folder's project database
  // (Velorit's "FieldTrackName"; empty: none): with it, a changed folder changes only the records
  // whose line there differs.
  std::u16string lineValue;
};

// A folder beside the project whose files differ, with its project database in the copy and
// stored (both empty when its database is not among the changed files).
struct ChangedFolder_S {
  std::u16string name;
  std::filesystem::path database, storedDatabase;
};

// The records of one noun that one project database adds, changes or removes against another, by
// name.
struct RecordChanges_S {
  std::u16string one, many;
  std::vector<std::u16string> added, changed, removed;
};

// What the records of a project database differ in from those of a stored one.
struct ProjectRecordChanges_S {
  std::vector<RecordChanges_S> named;  // in the nouns' order, those with a change
  // Anything else differs: records no noun fits, types, maps, settings.
  bool other = false;
};

// Compares the records of two project databases, row by row: a record counts as changed when its
// own row or a row that belongs to it (its points, properties, values, links and style) differs,
// or when it names one of the changed folders beside the project (RecordNoun_S::folderValue) and,
// for a noun with RecordNoun_S::lineValue, its line in that folder's database differs. A
// stored database that is not there counts as empty; nothing when either cannot be read.
std::optional<ProjectRecordChanges_S> CompareProjectRecords(const std::filesystem::path& database,
                                                            const std::filesystem::path& storedDatabase,
                                                            std::span<const RecordNoun_S> nouns,
                                                            std::span<const ChangedFolder_S> changedFolders = {});
