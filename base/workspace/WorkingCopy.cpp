#include "WorkingCopy.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "FileCopy.h"
#include "FileSystem.h"
#include "FolderUtils.h"
#include "ProjectLayout.h"
#include "utFiles.h"
#include "utUtf8Text.h"
#include "vrkSQLiteDB.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kLockFile = u"working.lock";
constexpr const char16_t* kUnsavedMarkFile = u"unsaved";
constexpr const char* kDeclined = "declined";

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

utWString_C Mark(const utWString_C& folder) {
  return CombinePath(folder, utWString_C(kUnsavedMarkFile), false);
}

bool IsMarked(const utWString_C& folder) { return utGetFileAttributes(Mark(folder).GetStr()) != kFileAttrInvalid; }

bool IsRealFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(fs::symlink_status(path, error));
}

bool IsPlainFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

// A folder of this program's working copies: a real folder with its plain lock file.
bool IsWorkingCopy(const fs::path& folder) { return IsRealFolder(folder) && IsPlainFile(folder / kLockFile); }

// The real sub-folders of a folder of copies; none when that folder is a link.
std::vector<fs::path> CopyFolders(const utWString_C& copiesFolder) {
  std::vector<fs::path> folders;
  const fs::path copies = ToFsPath(SetTrailingSlash(copiesFolder, false));
  if (!IsRealFolder(copies)) return folders;
  std::error_code error;
  for (fs::directory_iterator it(copies, error), end; !error && it != end; it.increment(error))
    if (IsWorkingCopy(it->path())) folders.push_back(it->path());
  return folders;
}

bool DeleteTree(const utWString_C& folder) {
  return utDeleteFolder(SetTrailingSlash(folder, false).GetStr(), true);
}

std::u16string FolderText(const utWString_C& folder) { return ToText(SetTrailingSlash(folder, false)); }

// Which saved state of the stored project's database a copy's work builds on: its size and time
// of last change, "none" without one. A save replaces the file, which changes both.
std::string StoredVersion(const utWString_C& storedFolder) {
  std::error_code error;
  const fs::path database = ToFsPath(CombinePath(storedFolder, kProjectDatabaseFile, false));
  if (!IsPlainFile(database)) return "none";
  const auto size = fs::file_size(database, error);
  const auto time = fs::last_write_time(database, error);
  return std::to_string(size) + ":" + std::to_string(time.time_since_epoch().count());
}

// The mark's lines: the stored project folder, the version its work builds on and, once the
// offer was declined, kDeclined. A mark of an older run holds only the folder, or nothing.
struct MarkText {
  std::u16string stored;
  std::string version;
  bool declined = false;
};

MarkText ReadMark(const utWString_C& folder) {
  std::ifstream in(ToFsPath(Mark(folder)), std::ios::binary);
  std::string line;
  MarkText mark;
  if (std::getline(in, line)) mark.stored = utFromUtf8(line);
  if (std::getline(in, line)) mark.version = line;
  mark.declined = std::getline(in, line) && line == kDeclined;
  return mark;
}

FileReplaceResult WriteMark(const utWString_C& folder, const MarkText& mark) {
  return ReplaceFileWithBytes(ToFsPath(Mark(folder)), utToUtf8(mark.stored) + "\n" + mark.version + "\n" +
                                                          (mark.declined ? std::string(kDeclined) + "\n" : ""));
}

bool HasSqliteHeader(const fs::path& file) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its final zero: 16 bytes
  char head[sizeof kHeader] = {};
  std::ifstream in(file, std::ios::binary);
  return in.read(head, sizeof head) && std::equal(head, head + sizeof head, kHeader);
}

fs::path Beside(const fs::path& file, const char* suffix) {
  fs::path path = file;
  path += suffix;
  return path;
}

bool HasFileBeside(const fs::path& file, const char* suffix) {
  std::error_code error;
  return fs::file_size(Beside(file, suffix), error) > 0 && !error;
}

bool HasJournal(const fs::path& file) { return HasFileBeside(file, "-journal") || HasFileBeside(file, "-wal"); }

// Makes a database of the copy consistent (SQLite rolls a torn commit back from its journal) and
// checks it; empty when it is whole, else why not. Other files pass as they are.
std::u16string WholeFile(const fs::path& file) {
  const bool database = file.filename() == kProjectDatabaseFile;
  if (!database && !HasJournal(file) && !HasSqliteHeader(file)) return {};
  if (!HasSqliteHeader(file)) return file.u16string() + u": not a whole database";
  std::string result;
  {
    const std::u16string path = file.u16string();
    vrkSQLiteDB_C db;
    bool isNew = false;
    bool row = false;
    if (db.Open(path.c_str(), isNew) && db.Prepare(u"PRAGMA integrity_check;") && db.Step(row) && row) {
      const char16_t* text = db.ColumnText(1);
      result = text ? utToUtf8(text) : "";
    } else {
      result = db.GetErrorText();
    }
    db.Finalize();
    db.Close();
  }
  if (result != "ok") return file.u16string() + u": " + utFromUtf8(result);
  // SQLite rolled back a journal of a torn commit as it read the file; one that is still there
  // belongs to no commit. A log of commits that did not go into the file on closing would be lost.
  std::error_code ignored;
  fs::remove(Beside(file, "-journal"), ignored);
  if (HasJournal(file)) return file.u16string() + u": its journal could not be cleared";
  return {};
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  std::error_code error;
  if (!IsPlainFile(a) || !fs::is_regular_file(b, error) || fs::file_size(a, error) != fs::file_size(b, error))
    return false;
  std::ifstream left(a, std::ios::binary);
  std::ifstream right(b, std::ios::binary);
  std::vector<char> x(1 << 16);
  std::vector<char> y(1 << 16);
  while (left && right) {
    left.read(x.data(), static_cast<std::streamsize>(x.size()));
    right.read(y.data(), static_cast<std::streamsize>(y.size()));
    if (left.gcount() != right.gcount() || !std::equal(x.begin(), x.begin() + left.gcount(), y.begin())) return false;
  }
  return left.eof() && right.eof();
}

// The plain files of the copy's staged folders (image grids, icons, attachments) that the stored
// project lacks or holds otherwise; links are not part of a project and are left out.
std::vector<FileCopyPair> ChangedEntries(const fs::path& copy, const fs::path& stored) {
  std::vector<FileCopyPair> changed;
  for (const char16_t* sub : {kProjectImageGridFolder, kProjectIconFolder, kProjectAttachFolder}) {
    if (!IsRealFolder(copy / sub)) continue;
    std::error_code error;
    for (fs::recursive_directory_iterator it(copy / sub, error), end; !error && it != end; it.increment(error)) {
      if (!IsPlainFile(it->path())) continue;
      const fs::path target = stored / sub / it->path().lexically_relative(copy / sub);
      if (!SameBytes(it->path(), target)) changed.push_back({it->path(), target});
    }
  }
  return changed;
}

// What of the copy goes to the stored folder: its project files and staged entries that differ
// from the stored ones. Empty reason when the copy is whole; else why it is not.
struct Recovery {
  std::vector<FileCopyPair> changed;  // the project files first, then the staged entries
  size_t projectFiles = 0;
  std::u16string damage;
  bool databaseChanged = false;
};

Recovery Prepare(const utWString_C& copy, const utWString_C& stored, const WorkingCopy::FileSet& files) {
  Recovery recovery;
  for (const FileCopyPair& file : files(copy, stored)) {
    if (!IsPlainFile(file.from)) {
      recovery.damage = file.from.u16string() + u": not a plain file";
      return recovery;
    }
    recovery.damage = WholeFile(file.from);
    if (!recovery.damage.empty()) return recovery;
    if (SameBytes(file.from, file.target)) continue;
    recovery.changed.push_back(file);
    recovery.databaseChanged = recovery.databaseChanged || file.from.filename() == kProjectDatabaseFile;
  }
  recovery.projectFiles = recovery.changed.size();
  for (FileCopyPair& entry : ChangedEntries(ToFsPath(copy), ToFsPath(stored)))
    recovery.changed.push_back(std::move(entry));
  return recovery;
}

FileReplaceResult Store(const std::vector<FileCopyPair>& changed) {
  for (const FileCopyPair& file : changed) {
    std::error_code error;
    fs::create_directories(file.target.parent_path(), error);
    if (error) return {file.target, error};
  }
  return ReplaceFilesWithCopies(changed);
}

// Files beside the stored project's own files that a save writes before its rename; one that is
// left when no save runs is a remnant of a save that did not finish.
void RemoveLeftoverParts(const utWString_C& storedFolder) {
  std::error_code error;
  for (fs::directory_iterator it(ToFsPath(storedFolder), error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (IsPlainFile(it->path()) && it->path().extension() == ReplacementFileOf(u"file").extension())
      fs::remove(it->path(), ignored);
  }
}

}  // namespace

void WorkingCopy::RemoveAbandoned(const utWString_C& copiesFolder) {
  for (const fs::path& folder : CopyFolders(copiesFolder)) {
    const utWString_C copy = Wide(folder);
    if (IsMarked(copy)) continue;
    platform::FileLock lock;
    if (lock.tryLock(folder / kLockFile)) DeleteTree(copy);
  }
}

void WorkingCopy::OfferUnsaved(const utWString_C& copiesFolder, const utWString_C& project,
                               const utWString_C& storedFolder, const FileSet& files,
                               const UnsavedWorkPrompts_S& prompts) {
  utWString_C shown;
  if (prompts.title)
    shown = prompts.title(project);
  else
    Format(shown, u"\"%s\"", project.GetStr());
  bool saving = false;
  for (const fs::path& path : CopyFolders(copiesFolder)) {
    const utWString_C folder = Wide(path);
    if (!IsMarked(folder)) continue;
    const MarkText mark = ReadMark(folder);
    const bool ours = mark.stored == FolderText(storedFolder);
    const bool stranded = !ours && !mark.stored.empty() && !mark.declined && !fs::exists(fs::path(mark.stored));
    if (!ours && !stranded) continue;
    WorkingCopy copy;
    if (!copy.Hold(folder, utWString_C(mark.stored.c_str()))) {
      saving = saving || ours;  // a running program has it open
      continue;
    }
    if (ours)
      copy.Offer(shown, files, prompts);
    else
      copy.OfferStranded(files, prompts);
    copy.Release();
  }
  if (!saving) RemoveLeftoverParts(storedFolder);
}

void WorkingCopy::Offer(const utWString_C& shown, const FileSet& files, const UnsavedWorkPrompts_S& prompts) {
  const MarkText mark = ReadMark(m_folder);
  if (mark.declined) return;
  const utWString_C where = SetTrailingSlash(m_folder, false);
  Recovery recovery = Prepare(m_folder, m_storedFolder, files);
  // Staged entries go with the database that names them: when the copy's project files hold
  // nothing new and its save never replaced the stored database, they are of changes that never
  // committed.
  if (recovery.damage.empty() && recovery.projectFiles == 0 && !mark.version.empty() &&
      mark.version == StoredVersion(m_storedFolder))
    recovery.changed.clear();
  utWString_C text;
  // Without prompts nothing is decided: the copy waits for a run that can ask.
  if (!recovery.damage.empty() && prompts.tell) {
    Format(text, u"The unsaved changes of %s kept in \"%s\" are damaged and were not stored: %s.", shown.GetStr(),
           where.GetStr(), recovery.damage.c_str());
    Decline();
    prompts.tell(text);
    return;
  }
  // Nothing the stored project lacks: a save that reached it whole before the run ended.
  if (recovery.damage.empty() && recovery.changed.empty()) {
    SetUnsaved(false);
    return;
  }
  if (!recovery.damage.empty() || !prompts.ask) return;
  // Saved since by another run, unless the stored database is the copy's own.
  const bool older = !mark.version.empty() && mark.version != StoredVersion(m_storedFolder) && recovery.databaseChanged;
  if (older)
    Format(text,
           u"The changes to %s kept in \"%s\" are older than the project, which has been saved since they were made.\n"
           u"Replace the project with these older changes? No keeps the project as it is.",
           shown.GetStr(), where.GetStr());
  else
    Format(text,
           u"The last run ended before the changes to %s were saved. They are kept in \"%s\".\n"
           u"Store them into the project now?",
           shown.GetStr(), where.GetStr());
  if (prompts.ask(text)) {
    const FileReplaceResult result = Store(recovery.changed);
    if (result && SetUnsaved(false)) return;
    Format(text, u"The unsaved changes of %s could not be stored: %s.\nThey are kept in \"%s\".", shown.GetStr(),
           result.Message().c_str(), where.GetStr());
  } else {
    Decline();
    Format(text, u"The unsaved changes of %s are kept in \"%s\"; they are not offered again.", shown.GetStr(),
           where.GetStr());
  }
  if (prompts.tell) prompts.tell(text);
}

void WorkingCopy::OfferStranded(const FileSet& files, const UnsavedWorkPrompts_S& prompts) {
  if (!prompts.chooseFolder && !prompts.tell) return;
  const utWString_C where = SetTrailingSlash(m_folder, false);
  const utWString_C gone = SetTrailingSlash(m_storedFolder, false);
  utWString_C text;
  Format(text,
         u"The unsaved changes of the project that was in \"%s\" are kept in \"%s\"; that project has been moved, "
         u"renamed or deleted.",
         gone.GetStr(), where.GetStr());
  const utWString_C chosen =
      prompts.chooseFolder
          ? prompts.chooseFolder(utWString_C((ToText(text) + u"\nStore them as a project in a folder you choose?").c_str()))
          : utWString_C();
  if (chosen.IsEmpty()) {
    Decline();
    if (prompts.tell) prompts.tell(utWString_C((ToText(text) + u" They are not offered again.").c_str()));
    return;
  }
  const fs::path target = ToFsPath(SetTrailingSlash(chosen, false)) / ToFsPath(gone).filename();
  std::error_code error;
  const utWString_C stored = Wide(target);
  std::u16string failure;
  if (fs::exists(target / kProjectDatabaseFile, error)) {
    failure = target.u16string() + u": a project is there already";
  } else {
    const Recovery recovery = Prepare(m_folder, stored, files);
    failure = recovery.damage;
    if (failure.empty()) failure = Store(recovery.changed).Message();
  }
  if (failure.empty()) {
    SetUnsaved(false);
    return;
  }
  Format(text, u"The unsaved changes could not be stored: %s.\nThey are kept in \"%s\".", failure.c_str(),
         where.GetStr());
  if (prompts.tell) prompts.tell(text);
}

bool WorkingCopy::Decline() {
  MarkText mark = ReadMark(m_folder);
  mark.declined = true;
  return static_cast<bool>(WriteMark(m_folder, mark));
}

bool WorkingCopy::Hold(const utWString_C& folder, const utWString_C& storedFolder) {
  if (!m_folder.IsEmpty()) return false;
  if (!m_lock.tryLock(ToFsPath(CombinePath(folder, utWString_C(kLockFile), false)))) return false;
  m_folder = folder;
  m_storedFolder = storedFolder;
  m_unsaved = IsMarked(folder);
  return true;
}

bool WorkingCopy::SetUnsaved(bool unsaved) {
  if (m_folder.IsEmpty()) return false;
  if (unsaved == m_unsaved) return true;
  const utWString_C mark = Mark(m_folder);
  if (unsaved) {
    // The mark reaches the disk before the work it guards, so a kill or a power cut cannot lose it.
    // A mark that cannot be written still keeps the copy for the rest of this run.
    m_unsaved = true;
    return static_cast<bool>(WriteMark(m_folder, {FolderText(m_storedFolder), StoredVersion(m_storedFolder)}));
  }
  if (!utDeleteFile(mark.GetStr()) && IsMarked(m_folder)) return false;
  // A mark that comes back after a power cut would offer work that is stored already.
  platform::syncToDisk(ToFsPath(SetTrailingSlash(m_folder, false)).string());
  m_unsaved = false;
  return true;
}

bool WorkingCopy::Release() {
  if (m_folder.IsEmpty()) return true;
  const bool deleted = !m_unsaved && DeleteTree(m_folder);
  m_lock.release();
  m_folder.Empty();
  m_storedFolder.Empty();
  m_unsaved = false;
  return deleted;
}
