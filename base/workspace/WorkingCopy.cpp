#include "WorkingCopy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <system_error>

#include "DatabaseCopy.h"
#include "FileCopy.h"
#include "FileSystem.h"
#include "FolderUtils.h"
#include "JointCommit.h"
#include "ProjectEntry.h"
#include "ProjectLayout.h"
#include "SameFileBytes.h"
#include "SaveTransaction.h"
#include "UnsavedWorkText.h"
#include "WorkspaceTexts.h"
#include "utFiles.h"
#include "utUtf8Text.h"
#include "vrkSQLiteDB.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kLockFile = u"working.lock";
constexpr const char16_t* kUnsavedMarkFile = u"unsaved";
constexpr const char* kDeclined = "declined";
constexpr const char* kSaving = "saving ";
constexpr const char* kRemoved = "removed ";
constexpr const char* kStoredAs = "stored-as ";
constexpr const char* kStoredAsMade = "stored-as-made ";

utWString_C Wide(const fs::path& path) { return utWString_C(PathText(path).c_str()); }

utWString_C Mark(const utWString_C& folder) {
  return CombinePath(folder, utWString_C(kUnsavedMarkFile), false);
}

bool IsMarked(const utWString_C& folder) { return utGetFileAttributes(Mark(folder).GetStr()) != kFileAttrInvalid; }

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

// Which save of the stored project a copy's work builds on.
std::string StoredVersion(const utWString_C& storedFolder) {
  return "save " + std::to_string(SaveTransaction::StoredNumber(ToFsPath(SetTrailingSlash(storedFolder, false))));
}

// The folder as the file system knows it, so that two spellings of one folder match; the plain
// text when it cannot be resolved (it is gone).
std::u16string FolderIdentity(const std::u16string& folder) {
  std::error_code error;
  const fs::path resolved = fs::canonical(fs::path(folder), error);
  return PathText(error ? fs::path(folder).lexically_normal() : resolved);
}

// A mark names an absolute folder in plain form; anything else was not written by a program.
bool IsPlainFolderName(const std::u16string& folder) {
  const fs::path path(folder);
  return path.is_absolute() && IsPlainRelative(path.relative_path());
}

// The mark's lines: the stored project folder, the save its work builds on ("save <n>") and, once
// the offer was declined, kDeclined followed by the save the stored project had then. A mark of an
// older run holds another version text, or only the folder.
struct MarkText {
  std::u16string stored;
  std::string version;
  bool declined = false;
  std::string declinedAt;
  // "saving <n>" while a save that will be number n runs: that save stored the copy's work when the
  // stored project has that number.
  std::string saving;
  // "removed <path>": entries of the stored project (relative to its folder) that the copy's work
  // removes, noted when a save begins and with each commit.
  std::vector<std::string> removed;
  // "stored-as <folder>" while the copy's work is copied whole into a new project of that folder,
  // with "stored-as-made <made>", what tells the folder of that copy (FolderMade): once that very
  // folder is there, the copy holds no work of its own project.
  std::u16string storedAs;
  std::string storedAsMade;
};

// What tells a folder from any other made later under its name (a rename keeps it): its device, its
// node and when it was made; empty when the file system does not say.
std::string FolderMade(const fs::path& folder) {
  struct statx info {};
  if (::statx(AT_FDCWD, folder.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0 ||
      !(info.stx_mask & STATX_BTIME) || !S_ISDIR(info.stx_mode))
    return {};
  return std::to_string(info.stx_dev_major) + ":" + std::to_string(info.stx_dev_minor) + " " +
         std::to_string(info.stx_ino) + " " + std::to_string(info.stx_btime.tv_sec) + "." +
         std::to_string(info.stx_btime.tv_nsec);
}

// A mark is a small plain file of the program's; a link, a pipe or a big file is read as no mark.
constexpr std::uintmax_t kMaxMarkBytes = 64 * 1024;

// Why a copy's mark is not read: it is not a plain file (a link, a pipe, a folder), not the user's,
// or too big to be one; empty for a mark that is read.
utWString_C RefusedMark(const utWString_C& folder) {
  const utWString_C file = Mark(folder);
  struct stat info {};
  std::optional<WorkspaceTextId> why;
  if (::lstat(ToFsPath(file).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    why = IDS_WS_MARK_NOT_PLAIN;
  else if (info.st_uid != ::geteuid())
    why = IDS_WS_MARK_OTHER_USER;
  else if (static_cast<std::uintmax_t>(info.st_size) > kMaxMarkBytes)
    why = IDS_WS_MARK_TOO_BIG;
  return why ? WorkspaceText(IDS_WS_MARK_REFUSED, {file, WorkspaceText(*why)}) : utWString_C();
}

MarkText ReadMark(const utWString_C& folder) {
  MarkText mark;
  const fs::path file = ToFsPath(Mark(folder));
  std::error_code error;
  if (!IsPlainFile(file) || fs::file_size(file, error) > kMaxMarkBytes || error) return mark;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  if (std::getline(in, line)) mark.stored = utFromUtf8(line);
  if (std::getline(in, line)) mark.version = line;
  while (std::getline(in, line)) {
    if (line.starts_with(kSaving)) mark.saving = line;
    if (line.starts_with(kRemoved)) mark.removed.push_back(line.substr(std::string(kRemoved).size()));
    if (line.starts_with(kStoredAs)) mark.storedAs = utFromUtf8(line.substr(std::string(kStoredAs).size()));
    if (line.starts_with(kStoredAsMade)) mark.storedAsMade = line.substr(std::string(kStoredAsMade).size());
    if (!line.starts_with(kDeclined)) continue;
    mark.declined = true;
    mark.declinedAt = line.substr(std::string(kDeclined).size());
  }
  return mark;
}

// The copy's work was stored whole as the project the mark names as its new place: that folder is
// the one made for it, not one made later under its name.
bool StoredWholeAs(const MarkText& mark) {
  return IsPlainFolderName(mark.storedAs) && !mark.storedAsMade.empty() &&
         FolderMade(fs::path(mark.storedAs)) == mark.storedAsMade;
}

// The run of the copy ended after the save its mark notes was stored, or after its work was stored
// whole as the project the mark names as its new place.
bool SavedThrough(const MarkText& mark, const utWString_C& storedFolder) {
  if (StoredWholeAs(mark)) return true;
  return !mark.saving.empty() &&
         mark.saving == kSaving + std::to_string(SaveTransaction::StoredNumber(
                                      ToFsPath(SetTrailingSlash(storedFolder, false))));
}

MarkText NewMark(const utWString_C& storedFolder) {
  MarkText mark;
  mark.stored = FolderText(storedFolder);
  mark.version = StoredVersion(storedFolder);
  return mark;
}

FileReplaceResult WriteMark(const utWString_C& folder, const MarkText& mark) {
  std::string text =
      utToUtf8(mark.stored) + "\n" + mark.version + "\n" + (mark.saving.empty() ? "" : mark.saving + "\n");
  for (const std::string& removed : mark.removed) text += kRemoved + removed + "\n";
  if (!mark.storedAs.empty()) text += kStoredAs + utToUtf8(mark.storedAs) + "\n";
  if (!mark.storedAsMade.empty()) text += kStoredAsMade + mark.storedAsMade + "\n";
  if (mark.declined) text += std::string(kDeclined) + mark.declinedAt + "\n";
  return ReplaceFileWithBytes(ToFsPath(Mark(folder)), text);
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

// Why a file of the copy cannot be stored: damaged (it is not whole, and never will be), or a
// failure of this try (the disk, a limit, the rights), which a later start may not meet.
struct Unfit {
  std::u16string reason;
  bool damaged = false;
  bool Empty() const { return reason.empty(); }
};

// Makes a database of the copy consistent (SQLite rolls a torn commit back from its journal) and
// checks it. Other files pass as they are.
Unfit WholeFile(const fs::path& file) {
  const bool database = file.filename() == kProjectDatabaseFile;
  if (!database && !HasJournal(file) && !IsDatabaseFile(file)) return {};
  if (!IsDatabaseFile(file)) return {WorkspaceString(IDS_WS_NOT_WHOLE_DATABASE, {PathText(file).c_str()}), true};
  std::string result;
  bool checked = false;
  {
    const std::u16string path = file.u16string();
    vrkSQLiteDB_C db;
    bool isNew = false;
    bool row = false;
    if (db.Open(path.c_str(), isNew) && db.Prepare(u"PRAGMA integrity_check;") && db.Step(row) && row) {
      const char16_t* text = db.ColumnText(1);
      result = text ? utToUtf8(text) : "";
      checked = true;
    } else {
      result = db.GetErrorText();
    }
    db.Finalize();
    db.Close();
  }
  if (result != "ok") return {PathText(file) + u": " + utFromUtf8(result), checked};
  // SQLite rolled back a journal of a torn commit as it read the file; one that is still there
  // belongs to no commit. A log of commits that did not go into the file on closing would be lost.
  std::error_code ignored;
  fs::remove(JournalOf(file), ignored);
  if (HasJournal(file)) return {WorkspaceString(IDS_WS_JOURNAL_NOT_CLEARED, {PathText(file).c_str()}), false};
  return {};
}

bool SameBytes(const fs::path& a, const fs::path& b) { return IsPlainFile(a) && SameFileBytes(a, b); }

// The image grids the database names: every "fFile" of its tables (a map's picture). None when
// no table has that column or the file cannot be read: then every grid counts.
std::optional<std::set<std::u16string>> NamedImageGrids(const fs::path& database) {
  if (!IsDatabaseFile(database)) return std::nullopt;
  vrkSQLiteDB_C db;
  const std::u16string path = PathText(database);
  std::vector<std::u16string> tables;
  bool row = false;
  if (!db.OpenToRead(path.c_str()) || !db.Prepare(u"SELECT name FROM sqlite_master WHERE type = 'table';"))
    return std::nullopt;
  while (db.Step(row) && row)
    if (const char16_t* name = db.ColumnText(1)) tables.emplace_back(name);
  db.Finalize();
  std::optional<std::set<std::u16string>> named;
  for (const std::u16string& table : tables) {
    std::u16string quoted;
    for (const char16_t c : table) quoted += c == u'"' ? u"\"\"" : std::u16string(1, c);
    if (!db.Prepare((u"SELECT fFile FROM \"" + quoted + u"\";").c_str())) continue;  // no such column
    if (!named) named.emplace();
    while (db.Step(row) && row)
      if (const char16_t* file = db.ColumnText(1)) named->emplace(file);
    db.Finalize();
  }
  return named;
}

// The plain files of the copy's staged folders (image grids, icons, attachments) that the stored
// project lacks or holds otherwise; links are not part of a project and are left out, and so are,
// with gridsNamed, image grids the copy's database does not name.
std::vector<FileCopyPair> ChangedEntries(const fs::path& copy, const fs::path& stored, bool gridsNamed) {
  const std::optional<std::set<std::u16string>> grids =
      gridsNamed ? NamedImageGrids(copy / kProjectDatabaseFile) : std::nullopt;
  std::vector<FileCopyPair> changed;
  for (const char16_t* sub : {kProjectImageGridFolder, kProjectIconFolder, kProjectAttachFolder}) {
    if (!IsRealFolder(copy / sub)) continue;
    const bool named = grids && std::u16string_view(sub) == kProjectImageGridFolder;
    std::error_code error;
    for (fs::recursive_directory_iterator it(copy / sub, error), end; !error && it != end; it.increment(error)) {
      if (!IsPlainFile(it->path())) continue;
      const fs::path entry = it->path().lexically_relative(copy / sub);
      if (named && !grids->count(PathText(*entry.begin()))) continue;
      const fs::path target = stored / sub / entry;
      if (!SameBytes(it->path(), target)) changed.push_back({it->path(), target});
    }
  }
  return changed;
}

// What of the copy goes to the stored folder: its project files, the files beside them (companions,
// such as track files), the staged entries that differ from the stored ones and the entries its
// work removes; empty unfit when the copy can be stored.
struct Recovery {
  std::vector<FileCopyPair> projectFiles;
  std::vector<FileCopyPair> companions;
  std::vector<FileCopyPair> entries;
  std::vector<fs::path> removed;
  Unfit unfit;
  bool databaseChanged = false;

  bool Empty() const {
    return projectFiles.empty() && companions.empty() && entries.empty() && removed.empty();
  }
};

Recovery Prepare(const utWString_C& copy, const utWString_C& stored, const WorkingCopy::FileSet& files,
                 const MarkText& mark, bool gridsNamed) {
  Recovery recovery;
  const fs::path copyFolder = ToFsPath(SetTrailingSlash(copy, false));
  const fs::path storedFolder = ToFsPath(SetTrailingSlash(stored, false));
  // A commit of the copy's databases that its run left cut short is undone before they are read.
  if (const FileReplaceResult recovered = JointCommit::Recover(copyFolder); !recovered) {
    recovery.unfit = {recovered.Message(), false};
    return recovery;
  }
  for (const FileCopyPair& file : files(copy, stored)) {
    if (!IsPlainFile(file.from)) {
      recovery.unfit = {WorkspaceString(IDS_WS_NOT_PLAIN_FILE, {PathText(file.from).c_str()}), true};
      return recovery;
    }
    recovery.unfit = WholeFile(file.from);
    if (!recovery.unfit.Empty()) return recovery;
    if (SameBytes(file.from, file.target)) continue;
    if (file.from.parent_path() != copyFolder) {
      recovery.companions.push_back(file);
      continue;
    }
    recovery.projectFiles.push_back(file);
    recovery.databaseChanged = recovery.databaseChanged || file.from.filename() == kProjectDatabaseFile;
  }
  recovery.entries = ChangedEntries(copyFolder, storedFolder, gridsNamed);
  for (const std::string& text : mark.removed) {
    const fs::path entry(utFromUtf8(text));
    if (IsPlainRelative(entry) && !EntryExists(copyFolder / entry) && EntryExists(storedFolder / entry))
      recovery.removed.push_back(storedFolder / entry);
  }
  return recovery;
}

// The names of the copy's work as the offer lists them, each once and in order.
void Sorted(std::vector<std::u16string>& names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
}

void Note(std::vector<std::u16string>& changed, std::vector<std::u16string>& added, const fs::path& name,
          const fs::path& target) {
  (EntryExists(target) ? changed : added).push_back(PathText(name));
}

// What the recovery stores, by the names the user sees: the database's records by the layout's
// nouns, a companion by its folder beside the project, a staged entry by its first name below its
// sub-folder (a map's image grid, an icon).
UnsavedWork_S Describe(const Recovery& recovery, const fs::path& copyFolder, const fs::path& storedFolder,
                       std::span<const RecordNoun_S> nouns) {
  UnsavedWork_S work;
  work.database = recovery.databaseChanged;
  for (const FileCopyPair& file : recovery.projectFiles)
    if (file.from.filename() != kProjectDatabaseFile) work.projectFiles.push_back(PathText(file.from.filename()));
  std::vector<ChangedFolder_S> folders;
  for (const FileCopyPair& file : recovery.companions) {
    const fs::path inside = file.from.lexically_relative(copyFolder);
    const fs::path folder = inside.empty() ? file.from.parent_path().filename() : *inside.begin();
    Note(work.changedCompanions, work.addedCompanions, folder, file.target.parent_path());
    const std::u16string name = PathText(folder);
    auto changed = std::find_if(folders.begin(), folders.end(), [&](const auto& each) { return each.name == name; });
    if (changed == folders.end()) changed = folders.insert(folders.end(), {name, {}, {}});
    // The folder's lines are compared when its project database is among the changed files.
    if (file.from.filename() == kProjectDatabaseFile && file.from.parent_path().filename() == folder) {
      changed->database = file.from;
      changed->storedDatabase = file.target;
    }
  }
  if (work.database || !recovery.companions.empty()) {
    const std::optional<ProjectRecordChanges_S> records = CompareProjectRecords(
        copyFolder / kProjectDatabaseFile, storedFolder / kProjectDatabaseFile, nouns, folders);
    work.records = records ? records->named : std::vector<RecordChanges_S>();
    work.otherData = work.database && (!records || records->other);
  }
  struct Sub {
    const char16_t* folder;
    WorkspaceTextId one;
    WorkspaceTextId many;
  };
  for (const Sub& sub : {Sub{kProjectImageGridFolder, IDS_WS_MAP_PICTURE, IDS_WS_MAP_PICTURES},
                         Sub{kProjectIconFolder, IDS_WS_ICON, IDS_WS_ICONS},
                         Sub{kProjectAttachFolder, IDS_WS_ATTACHMENT, IDS_WS_ATTACHMENTS}}) {
    UnsavedWork_S::Entries_S entries{WorkspaceString(sub.one), WorkspaceString(sub.many), {}, {}};
    for (const FileCopyPair& file : recovery.entries) {
      const fs::path entry = file.from.lexically_relative(copyFolder / sub.folder);
      if (entry.empty() || *entry.begin() == "..") continue;
      Note(entries.changed, entries.added, *entry.begin(), storedFolder / sub.folder / *entry.begin());
    }
    Sorted(entries.changed);
    Sorted(entries.added);
    if (!entries.changed.empty() || !entries.added.empty()) work.entries.push_back(std::move(entries));
  }
  for (const fs::path& target : recovery.removed) work.removed.push_back(PathText(target.filename()));
  for (auto* names : {&work.projectFiles, &work.changedCompanions, &work.addedCompanions, &work.removed})
    Sorted(*names);
  return work;
}

// The copy's work goes to the stored project as one save of that root.
FileReplaceResult Store(const fs::path& storedFolder, const fs::path& saveRoot, const Recovery& recovery) {
  SaveTransaction save(storedFolder, saveRoot);
  for (const auto* files : {&recovery.projectFiles, &recovery.companions, &recovery.entries}) {
    for (const FileCopyPair& file : *files) save.ReplaceWithFile(file.from, file.target);
  }
  for (const fs::path& target : recovery.removed) save.Remove(target);
  return save.Run();
}

bool FolderExists(const std::u16string& folder, bool& known) {
  std::error_code error;
  const bool exists = fs::exists(fs::path(folder), error);
  known = !error;
  return exists;
}

}  // namespace

utWString_C ProjectAsShown(const UnsavedWorkPrompts_S& prompts, const utWString_C& project, WorkspaceTextId unnamed) {
  return prompts.title ? prompts.title(project) : WorkspaceText(unnamed, {project});
}

utWString_C ProjectAsShown(const UnsavedWorkPrompts_S& prompts, const utWString_C& project) {
  return ProjectAsShown(prompts, project, IDS_WS_QUOTED);
}

void WorkingCopy::RemoveAbandoned(const utWString_C& copiesFolder) {
  for (const fs::path& folder : CopyFolders(copiesFolder)) {
    const utWString_C copy = Wide(folder);
    if (IsMarked(copy)) continue;
    platform::FileLock lock;
    if (lock.tryLock(folder / kLockFile)) DeleteTree(copy);
  }
}

utWString_C WorkingCopy::RefusedCopiesFolder(const utWString_C& copiesFolder) {
  const fs::path copies = ToFsPath(SetTrailingSlash(copiesFolder, false));
  std::error_code error;
  if (!fs::is_symlink(fs::symlink_status(copies, error))) return utWString_C();
  return WorkspaceText(IDS_WS_COPIES_LINK, {SetTrailingSlash(copiesFolder, false)});
}

std::vector<utWString_C> WorkingCopy::StoredFoldersWithUnsavedWork(const utWString_C& copiesFolder) {
  std::vector<utWString_C> stored;
  for (const fs::path& path : CopyFolders(copiesFolder)) {
    const utWString_C folder = Wide(path);
    if (!IsMarked(folder) || !RefusedMark(folder).IsEmpty()) continue;
    const MarkText mark = ReadMark(folder);
    if (!IsPlainFolderName(mark.stored) || mark.declined) continue;
    const utWString_C storedFolder(mark.stored.c_str());
    if (SavedThrough(mark, storedFolder)) continue;
    platform::FileLock lock;
    if (lock.tryLock(path / kLockFile)) stored.push_back(storedFolder);  // else a running program has it
  }
  return stored;
}

void WorkingCopy::OfferUnsaved(const utWString_C& copiesFolder, const utWString_C& project,
                               const utWString_C& storedFolder, const FileSet& files,
                               const UnsavedWorkPrompts_S& prompts, const StoredLayout_S& layout,
                               const StoreRun_F& run) {
  const utWString_C shown = ProjectAsShown(prompts, project);
  const std::u16string storedIdentity = FolderIdentity(FolderText(storedFolder));
  for (const fs::path& path : CopyFolders(copiesFolder)) {
    const utWString_C folder = Wide(path);
    if (!IsMarked(folder)) continue;
    if (const utWString_C refused = RefusedMark(folder); !refused.IsEmpty()) {
      if (prompts.tell) prompts.tell(refused);
      continue;
    }
    const MarkText mark = ReadMark(folder);
    if (!IsPlainFolderName(mark.stored)) continue;
    const bool ours = FolderIdentity(mark.stored) == storedIdentity;
    bool known = false;
    const bool stranded = !ours && !mark.declined && !FolderExists(mark.stored, known) && known;
    if (!ours && !stranded) continue;
    WorkingCopy copy;
    if (!copy.Hold(folder, utWString_C(mark.stored.c_str()))) continue;  // a running program has it open
    if (ours)
      copy.Offer(shown, files, prompts, layout, run);
    else
      copy.OfferStranded(files, prompts, layout, run);
    copy.Release(run);
  }
}

void WorkingCopy::Offer(const utWString_C& shown, const FileSet& files, const UnsavedWorkPrompts_S& prompts,
                        const StoredLayout_S& layout, const StoreRun_F& run) {
  const MarkText mark = ReadMark(m_folder);
  const std::string stored = StoredVersion(m_storedFolder);
  if (mark.declined) {
    // Declined work goes once the project has been saved past it.
    if (mark.declinedAt != " " + stored) {
      m_unsaved = false;
      utDeleteFile(Mark(m_folder).GetStr());
    }
    return;
  }
  if (SavedThrough(mark, m_storedFolder)) {
    SetUnsaved(false);  // the run ended after its save was stored
    return;
  }
  // A copy under another name that was cut short (its staging folder is gone) takes its note back.
  if (!mark.storedAs.empty()) {
    MarkText cutShort = mark;
    cutShort.storedAs.clear();
    cutShort.storedAsMade.clear();
    WriteMark(m_folder, cutShort);
  }
  const utWString_C where = SetTrailingSlash(m_folder, false);
  utWString_C text;
  bool known = false;
  if (!FolderExists(FolderText(m_storedFolder), known)) {
    // Asked again at a start that finds the folder; nothing is decided now.
    if (known && prompts.tell)
      prompts.tell(WorkspaceText(IDS_WS_FOLDER_ABSENT, {shown, where, SetTrailingSlash(m_storedFolder, false)}));
    return;
  }
  const fs::path copyFolder = ToFsPath(where);
  const fs::path storedFolder = ToFsPath(SetTrailingSlash(m_storedFolder, false));
  Recovery recovery;
  std::u16string changes;
  // The copy's files are checked and compared with the stored project's, record by record, in the
  // run; only the question is asked here.
  RunFileWork(run, [&] {
    recovery = Prepare(m_folder, m_storedFolder, files, mark, layout.gridsNamedByDatabase);
    // What lies beside the database goes with it: while the copy's database holds nothing new and
    // the stored project was not saved since, the files beside it (a track file ahead of the
    // summaries) and, without new project files, the staged entries and removals are of changes
    // that never committed.
    if (recovery.unfit.Empty() && !recovery.databaseChanged && mark.version == stored) {
      recovery.companions.clear();
      if (recovery.projectFiles.empty()) {
        recovery.entries.clear();
        recovery.removed.clear();
      }
    }
    if (recovery.unfit.Empty() && !recovery.Empty() && prompts.ask)
      changes = DescribeUnsavedWork(Describe(recovery, copyFolder, storedFolder, prompts.records), layout.companions);
  });
  // Without prompts nothing is decided: the copy waits for a run that can ask.
  if (!recovery.unfit.Empty()) {
    if (!prompts.tell) return;
    if (recovery.unfit.damaged) {
      text = WorkspaceText(IDS_WS_DAMAGED, {shown, where, recovery.unfit.reason.c_str()});
      Decline();
    } else {
      text = WorkspaceText(IDS_WS_UNREADABLE_NOW, {shown, recovery.unfit.reason.c_str()});
    }
    prompts.tell(text);
    return;
  }
  // Nothing the stored project lacks.
  if (recovery.Empty()) {
    SetUnsaved(false);
    return;
  }
  if (!prompts.ask) return;
  // Saved since by another run: the copy's work is older than the stored project.
  const bool older = mark.version != stored && recovery.databaseChanged;
  // The question names the project and what changed; the copy's folder is the program's own.
  text = WorkspaceText(older ? IDS_WS_OFFER_OLDER : IDS_WS_OFFER, {shown, changes.c_str()});
  const bool yes = older && prompts.askDefaultNo ? prompts.askDefaultNo(text) : prompts.ask(text);
  if (yes) {
    FileReplaceResult result;
    RunFileWork(run, [&] { result = Store(storedFolder, ToFsPath(SetTrailingSlash(layout.saveRoot, false)), recovery); });
    if (result && SetUnsaved(false)) return;
    text = WorkspaceText(IDS_WS_STORE_FAILED, {shown, result.Message().c_str()});
  } else {
    Decline();
    text = WorkspaceText(IDS_WS_DECLINED, {shown});
  }
  if (prompts.tell) prompts.tell(text);
}

void WorkingCopy::OfferStranded(const FileSet& files, const UnsavedWorkPrompts_S& prompts,
                                const StoredLayout_S& layout, const StoreRun_F& run) {
  if (!prompts.chooseFolder && !prompts.tell) return;
  const utWString_C where = SetTrailingSlash(m_folder, false);
  const utWString_C gone = SetTrailingSlash(m_storedFolder, false);
  const utWString_C text = WorkspaceText(IDS_WS_STRANDED, {gone, where});
  const utWString_C chosen =
      prompts.chooseFolder ? prompts.chooseFolder(WorkspaceText(IDS_WS_STRANDED_ASK, {text})) : utWString_C();
  if (chosen.IsEmpty()) {
    Decline();
    if (prompts.tell) prompts.tell(WorkspaceText(IDS_WS_STRANDED_KEPT, {text}));
    return;
  }
  const fs::path target = ToFsPath(SetTrailingSlash(chosen, false)) / ToFsPath(gone).filename();
  std::error_code error;
  const utWString_C stored = Wide(target);
  std::u16string failure;
  if (fs::exists(target / kProjectDatabaseFile, error) || error) {
    failure = error ? PathText(target) + u": " + utFromUtf8(error.message())
                    : WorkspaceString(IDS_WS_PROJECT_THERE, {PathText(target).c_str()});
  } else {
    RunFileWork(run, [&] {
      fs::create_directories(target, error);
      const Recovery recovery =
          Prepare(m_folder, stored, files, ReadMark(m_folder), layout.gridsNamedByDatabase);
      failure = error ? PathText(target) + u": " + utFromUtf8(error.message()) : recovery.unfit.reason;
      if (failure.empty())
        failure = Store(target, layout.saveRoot.IsEmpty() ? target : target.parent_path(), recovery).Message();
    });
  }
  if (failure.empty()) {
    SetUnsaved(false);
    return;
  }
  if (prompts.tell) prompts.tell(WorkspaceText(IDS_WS_STRANDED_FAILED, {failure.c_str(), where}));
}

FileReplaceResult WorkingCopy::NoteSave(uint64_t number) {
  if (m_folder.IsEmpty()) return {};
  MarkText mark = ReadMark(m_folder);
  if (mark.stored.empty()) mark = NewMark(m_storedFolder);
  mark.saving = number == 0 ? std::string() : kSaving + std::to_string(number);
  m_unsaved = true;
  return WriteMark(m_folder, mark);
}

FileReplaceResult WorkingCopy::NoteRemovals(const std::vector<fs::path>& targets) {
  if (m_folder.IsEmpty()) return {};
  MarkText mark = ReadMark(m_folder);
  const bool marked = !mark.stored.empty();
  if (!marked) mark = NewMark(m_storedFolder);
  const fs::path stored = ToFsPath(SetTrailingSlash(m_storedFolder, false));
  std::vector<std::string> removed;
  for (const fs::path& target : targets) {
    const fs::path entry = target.lexically_relative(stored);
    if (IsPlainRelative(entry)) removed.push_back(entry.generic_string());
  }
  // No save runs now: a note of one is left from a save whose note could not be taken back.
  if (marked && m_unsaved && removed == mark.removed && mark.saving.empty()) return {};
  mark.removed = std::move(removed);
  mark.saving.clear();
  m_unsaved = true;
  return WriteMark(m_folder, mark);
}

FileReplaceResult WorkingCopy::StoreThrough(SaveTransaction& save) {
  FileReplaceResult stored = save.Run([this](uint64_t number) { return NoteSave(number); });
  // A note that stays would let a later save of that number pass for this one: the save fails
  // naming the mark as well, and the next note of removals clears it.
  if (!save.Committed()) stored.KeepFirstFailure(NoteSave(0));
  return stored;
}

FileReplaceResult WorkingCopy::NoteStoredAs(const utWString_C& folder, const fs::path& made) {
  if (m_folder.IsEmpty() || !m_unsaved) return {};
  MarkText mark = ReadMark(m_folder);
  if (mark.stored.empty()) mark = NewMark(m_storedFolder);
  // Where the file system cannot tell the folder made from a later one, nothing is noted: a run that
  // ended then offers the work to the old project once more, which asks rather than loses.
  mark.storedAsMade = folder.IsEmpty() ? std::string() : FolderMade(made);
  mark.storedAs = mark.storedAsMade.empty() ? std::u16string() : FolderText(folder);
  return WriteMark(m_folder, mark);
}

FileReplaceResult WorkingCopy::Saved(bool workGoesOn) {
  if (m_folder.IsEmpty()) return {};
  if (!workGoesOn) {
    if (SetUnsaved(false)) return {};
    return {ToFsPath(Mark(m_folder)), std::make_error_code(std::errc::io_error)};
  }
  m_unsaved = true;
  return WriteMark(m_folder, NewMark(m_storedFolder));
}

FileReplaceResult WorkingCopy::MoveTo(const utWString_C& storedFolder) {
  if (m_folder.IsEmpty()) return {};
  m_storedFolder = storedFolder;
  if (!m_unsaved) return {};
  return WriteMark(m_folder, NewMark(m_storedFolder));
}

bool WorkingCopy::Decline() {
  MarkText mark = ReadMark(m_folder);
  mark.declined = true;
  mark.declinedAt = " " + StoredVersion(m_storedFolder);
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
    return static_cast<bool>(WriteMark(m_folder, NewMark(m_storedFolder)));
  }
  if (!utDeleteFile(mark.GetStr()) && IsMarked(m_folder)) return false;
  // A mark that comes back after a power cut would offer work that is stored already.
  platform::syncToDisk(ToFsPath(SetTrailingSlash(m_folder, false)).string());
  m_unsaved = false;
  return true;
}

bool WorkingCopy::Release(const StoreRun_F& run) {
  if (m_folder.IsEmpty()) return true;
  bool deleted = false;
  if (!m_unsaved) {
    const utWString_C folder = m_folder;
    RunFileWork(run, [&folder, &deleted] { deleted = DeleteTree(folder); });
  }
  m_lock.release();
  m_folder.Empty();
  m_storedFolder.Empty();
  m_unsaved = false;
  return deleted;
}
