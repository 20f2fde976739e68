#include "JointCommit.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "DatabaseCopy.h"
#include "ProjectEntry.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kNoteFile = "joint-commit";
constexpr const char* kAsideFolder = "joint-commit.aside";
constexpr const char* kPoint = "point ";
constexpr const char* kAside = "aside ";
// Written once a recovery has decided to put the asides back: by then SQLite may have rolled the
// commit point's journal back, which no longer tells.
constexpr const char* kUndo = "undo";
constexpr std::uintmax_t kMaxNoteBytes = 64 * 1024;

// SQLite keeps a journal beside a database from the first change of a transaction to its commit.
bool HasChanges(const fs::path& database) {
  std::error_code error;
  return fs::file_size(JournalOf(database), error) > 0 && !error;
}

struct Note {
  fs::path point;
  std::vector<fs::path> asides;
  bool undo = false;
};

std::string NoteText(const Note& note) {
  std::string text = kPoint + note.point.generic_string() + "\n";
  for (const fs::path& aside : note.asides) text += kAside + aside.generic_string() + "\n";
  if (note.undo) text += std::string(kUndo) + "\n";
  return text;
}

// A note holds plain names inside the copy only; anything else was not written by the program.
std::optional<Note> ReadNote(const fs::path& file) {
  std::error_code error;
  if (!IsPlainFile(file) || fs::file_size(file, error) > kMaxNoteBytes || error) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  Note note;
  for (std::string line; std::getline(in, line);) {
    if (line == kUndo) note.undo = true;
    if (line.starts_with(kPoint)) note.point = line.substr(std::string(kPoint).size());
    if (line.starts_with(kAside)) note.asides.emplace_back(line.substr(std::string(kAside).size()));
  }
  const bool plain = std::all_of(note.asides.begin(), note.asides.end(),
                                 [](const fs::path& p) { return IsPlainRelative(p); });
  if (!IsPlainRelative(note.point) || !plain) return std::nullopt;
  return note;
}

// A database and its journal as they are, or what stands in for them, copied whole to the other
// place; a journal that is not there goes from the other place too.
FileReplaceResult CopyWithJournal(const fs::path& from, const fs::path& to) {
  FileReplaceResult result = ReplaceFileWithCopy(from, to);
  if (!result) return result;
  if (IsPlainFile(JournalOf(from))) return ReplaceFileWithCopy(JournalOf(from), JournalOf(to));
  std::error_code error;
  fs::remove(JournalOf(to), error);
  return {JournalOf(to), error};
}

void Drop(const fs::path& folder) {
  std::error_code error;
  fs::remove(folder / kNoteFile, error);
  fs::remove_all(folder / kAsideFolder, error);
}

}  // namespace

FileReplaceResult JointCommit::Begin(const fs::path& copyFolder, const std::vector<fs::path>& databases) {
  // A try whose note is gone (a start worked it out) leaves nothing to keep.
  if (m_folder != copyFolder || m_point.empty() || !IsPlainFile(copyFolder / kNoteFile)) {
    // What an earlier run or commit left is no part of this one.
    Drop(copyFolder);
    m_folder = copyFolder;
    m_point.clear();
    m_asides.clear();
  }
  std::vector<fs::path> changed;
  for (const fs::path& database : databases) {
    const fs::path name = database.lexically_relative(copyFolder);
    if (IsPlainRelative(name) && HasChanges(database)) changed.push_back(name);
  }
  if (m_point.empty()) {
    if (changed.size() < 2) return {};
    m_point = changed.back();
  }
  std::error_code error;
  for (const fs::path& name : changed) {
    if (name == m_point || std::find(m_asides.begin(), m_asides.end(), name) != m_asides.end()) continue;
    const fs::path aside = copyFolder / kAsideFolder / name;
    fs::create_directories(aside.parent_path(), error);
    if (error) return {aside.parent_path(), error};
    // By its bytes with its journal, not through SQLite's backup: a connection of the backup's own
    // would wait on this transaction's lock, and the pair is what a kill would leave.
    if (FileReplaceResult copied = CopyWithJournal(copyFolder / name, aside); !copied) return copied;
    m_asides.push_back(name);
  }
  // The note names only asides that are whole.
  return ReplaceFileWithBytes(copyFolder / kNoteFile, NoteText({m_point, m_asides, false}));
}

void JointCommit::End() {
  if (m_point.empty()) return;
  // A note left behind names a commit point without a journal: it is read as passed.
  Drop(m_folder);
  m_point.clear();
  m_asides.clear();
}

FileReplaceResult JointCommit::Recover(const fs::path& copyFolder) {
  const fs::path file = copyFolder / kNoteFile;
  std::error_code error;
  if (!fs::exists(fs::symlink_status(file, error))) {
    fs::remove_all(copyFolder / kAsideFolder, error);
    return {};
  }
  std::optional<Note> note = ReadNote(file);
  if (!note) return {file, std::make_error_code(std::errc::invalid_argument)};
  if (!note->undo && HasChanges(copyFolder / note->point)) {
    note->undo = true;
    if (FileReplaceResult noted = ReplaceFileWithBytes(file, NoteText(*note)); !noted) return noted;
  }
  if (note->undo) {
    for (const fs::path& name : note->asides) {
      if (FileReplaceResult back = CopyWithJournal(copyFolder / kAsideFolder / name, copyFolder / name);
          !back)
        return back;
    }
  }
  Drop(copyFolder);
  return {};
}
