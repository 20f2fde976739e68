#pragma once

#include <string>
#include <vector>

#include "ProjectRecordChanges.h"

// How the unsaved-work offer names the folders a program keeps beside its project (Velorit's track
// files); empty: "folder beside the project".
struct CompanionNoun_S {
  std::u16string one;
  std::u16string many;
};

// What a working copy holds that its stored project lacks, by the names the user sees.
struct UnsavedWork_S {
  bool database = false;                // the project's database
  std::vector<RecordChanges_S> records;  // the database's records, by the program's nouns
  bool otherData = false;               // the database changes in what no noun names
  std::vector<std::u16string> projectFiles;  // the project's other files, by file name
  // Folders beside the project, by folder name: those the stored project has, and new ones. Told
  // only while no record is: they hold the records' own data.
  std::vector<std::u16string> changedCompanions, addedCompanions;
  // The staged entries (map pictures, icons, attachments) by sub-folder, each by its name there.
  struct Entries_S {
    std::u16string one, many;  // "icon", "icons"
    std::vector<std::u16string> changed, added;
  };
  std::vector<Entries_S> entries;
  std::vector<std::u16string> removed;  // entries of the stored project the work removes, by name
};

// The names listed for each part of the description; the rest are counted.
inline constexpr size_t kUnsavedNamesShown = 3;

// One line that says what the work changes, e.g. "Changed: 2 routes added ("Alps", "Ridge"); 1
// placemark removed ("Hut")."; empty when it changes nothing. The texts come from the program's
// table (WorkspaceTexts.h).
std::u16string DescribeUnsavedWork(const UnsavedWork_S& work, const CompanionNoun_S& companions = {});
