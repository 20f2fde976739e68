#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

// What a save (SaveTransaction) or its record can be refused for; messages read after a name.
enum class SaveError {
  kRanAlready = 1,
  kOutside,
  kProjectItself,
  kRecordFile,
  kLink,
  kLinkOutside,
  kNotUtf8,
  kNotPlainName,
  kDamagedLine,
  kNoFinalLineBreak,
  kNotARecord,
  kNotPlainFile,
  kLockIsFolder,
  kLockOfAnotherUser,
  kFolderOverFile,
  kRefusedOnCommit,
};
const std::error_category& SaveErrors();
std::error_code make_error_code(SaveError error);
template <>
struct std::is_error_code_enum<SaveError> : std::true_type {};

// The files a save keeps in its root besides the project's own.
inline constexpr const char* kSavePendingRecord = "save.pending";
inline constexpr const char* kSaveCommitRecord = "save.commit";
inline constexpr const char* kSaveLockFile = "save.lock";
inline constexpr const char* kRefusedSuffix = "-refused";

// The record of one save: its number and the entries of the save's root that it replaces (each
// with its staged twin "<entry>.part") or removes, relative to the root. One entry per path, none
// inside another, so that its steps may run again in any number of tries.
struct SaveRecord {
  struct Entry {
    bool remove = false;
    std::filesystem::path relative;
  };
  uint64_t number = 0;
  std::vector<Entry> entries;

  // Adds an entry: a path listed already takes the last word, and an entry inside a listed one is
  // part of it (a removed folder, or one that moves in whole).
  void Add(Entry entry);
  // "save-record 2", "number <n>", then "replace <name>" or "remove <name>", each line with its line
  // break; a backslash, a line break and each byte of a name that is not part of a UTF-8 character
  // are escaped (as \\, \n and \xe9), so that the record is UTF-8 text naming any name the system takes.
  std::string Text() const;
};

// A record read from its text, or why it is refused.
struct SaveRecordReading {
  std::optional<SaveRecord> record;
  std::error_code error;
  int line = 0;      // of the refused line; 0 for the record as a whole
  std::string name;  // the refused entry's name as written
  // "line 3, "Other", lies outside the project", for a message.
  std::u16string Refusal() const;
};

// Reads a record and judges its entries on the disk (JudgeSaveEntry; a replacement's staged twin
// that is a link is refused too). A record of an older
// version ("save-record 1") names entries relative to the folder holding the project folder; they
// are taken relative to root, and refused where they lie outside it.
SaveRecordReading ReadSaveRecord(std::string_view text, const std::filesystem::path& root,
                                 const std::filesystem::path& projectFolder);
// Why an entry of root (the project folder, or a folder holding it) cannot be in a record: it is
// no plain name, the project folder itself, one of the save's own records, or it is a link or lies
// behind one; empty when it can.
std::error_code JudgeSaveEntry(const std::filesystem::path& root, const std::filesystem::path& projectFolder,
                               const SaveRecord::Entry& entry);
