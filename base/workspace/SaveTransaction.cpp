#include "SaveTransaction.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "FileLock.h"
#include "vrkSQLiteDB.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPendingRecord = "save.pending";
constexpr const char* kCommitRecord = "save.commit";
constexpr const char* kNumberFile = "save.number";
constexpr const char* kLockFile = "save.lock";
constexpr const char* kRecordHeader = "save-record 1";
// A record lists a save's files: far below this; a bigger file is not one of ours.
constexpr std::uintmax_t kMaxRecordBytes = 64u << 20;
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr int kSqliteCantOpen = 14;

struct Entry {
  bool remove = false;
  fs::path relative;
};

struct Record {
  uint64_t number = 0;
  std::vector<Entry> entries;
};

// Without a trailing separator, so that its parent is the folder that holds it.
fs::path FolderOf(const fs::path& folder) {
  const fs::path normal = folder.lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path();
}

fs::path Aside(const fs::path& file) {
  fs::path aside = file;
  aside += ".part";
  return aside;
}

bool IsPlainFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// The path below the root, or empty when it does not lie inside it.
fs::path Below(const fs::path& root, const fs::path& path) {
  const fs::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
  if (relative.empty() || relative.is_absolute() || *relative.begin() == ".." || *relative.begin() == ".") return {};
  return relative;
}

// A record's names are relative, with no "." or ".." parts.
bool IsPlainRelative(const fs::path& path) {
  if (path.empty() || path.is_absolute()) return false;
  return std::none_of(path.begin(), path.end(), [](const fs::path& part) {
    return part.empty() || part == "." || part == "..";
  });
}

// Names are kept one a line: a backslash and a line break in a name are escaped.
std::string Escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::optional<std::string> Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return std::nullopt;
    if (text[i] == '\\')
      out += '\\';
    else if (text[i] == 'n')
      out += '\n';
    else
      return std::nullopt;
  }
  return out;
}

std::string RecordText(const Record& record) {
  std::string text = std::string(kRecordHeader) + "\nnumber " + std::to_string(record.number) + "\n";
  for (const Entry& entry : record.entries)
    text += (entry.remove ? "remove " : "replace ") + Escaped(entry.relative.generic_string()) + "\n";
  return text;
}

// Reads a plain file of at most `limit` bytes (no link, no device, no pipe).
std::optional<std::string> ReadSmallFile(const fs::path& file, std::uintmax_t limit) {
  std::error_code error;
  if (!IsPlainFile(file)) return std::nullopt;
  const std::uintmax_t size = fs::file_size(file, error);
  if (error || size > limit) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in.eof() && in.fail()) return std::nullopt;
  return text;
}

std::optional<Record> ParseRecord(const std::string& text) {
  Record record;
  size_t start = 0;
  int line = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) return std::nullopt;  // a record always ends with its line break
    const std::string row = text.substr(start, end - start);
    start = end + 1;
    if (line++ == 0) {
      if (row != kRecordHeader) return std::nullopt;
      continue;
    }
    if (line == 2) {
      if (!row.starts_with("number ")) return std::nullopt;
      try {
        record.number = std::stoull(row.substr(7));
      } catch (const std::exception&) {
        return std::nullopt;
      }
      continue;
    }
    Entry entry;
    std::string name;
    if (row.starts_with("replace ")) {
      name = row.substr(8);
    } else if (row.starts_with("remove ")) {
      entry.remove = true;
      name = row.substr(7);
    } else {
      return std::nullopt;
    }
    const std::optional<std::string> plain = Unescaped(name);
    if (!plain) return std::nullopt;
    entry.relative = fs::path(*plain);
    if (!IsPlainRelative(entry.relative)) return std::nullopt;
    record.entries.push_back(std::move(entry));
  }
  if (line < 2) return std::nullopt;
  return record;
}

FileReplaceResult Damaged(const fs::path& record) {
  return {record, std::make_error_code(std::errc::illegal_byte_sequence)};
}

void AddFolder(std::vector<fs::path>& folders, const fs::path& folder) {
  if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
}

FileReplaceResult SyncFolders(const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders)
    if (const std::error_code error = SyncToDisk(folder)) return {folder, error};
  return {};
}

// What a replacement entry's staged file is: beside the file the target stands for.
fs::path StagedOf(const fs::path& target) {
  std::error_code error;
  const fs::path real = LinkedTarget(target, error);
  return Aside(error ? target : real);
}

void RemoveStaged(const fs::path& aside) {
  std::error_code ignored;
  fs::remove_all(aside, ignored);
  fs::path journal = aside;
  journal += "-journal";
  fs::remove(journal, ignored);
}

// Runs a committed record's steps; each may have run before.
FileReplaceResult Apply(const fs::path& root, const Record& record) {
  std::vector<fs::path> folders;
  for (const Entry& entry : record.entries) {
    const fs::path target = root / entry.relative;
    std::error_code error;
    if (entry.remove) {
      fs::remove_all(target, error);
      if (error) return {target, error};
      AddFolder(folders, target.parent_path());
      continue;
    }
    const fs::path real = LinkedTarget(target, error);
    if (error) return {target, error};
    const fs::path aside = Aside(real);
    if (!Exists(aside)) {
      AddFolder(folders, real.parent_path());  // moved in by an earlier try
      continue;
    }
    if (fs::is_directory(fs::symlink_status(aside, error)) && Exists(real)) fs::remove_all(real, error);
    if (!error) fs::rename(aside, real, error);
    if (error) return {target, error};
    AddFolder(folders, real.parent_path());
  }
  return SyncFolders(folders);
}

// Removes what an uncommitted record staged, then the record.
FileReplaceResult Undo(const fs::path& root, const fs::path& pending, const Record& record) {
  std::vector<fs::path> folders;
  for (const Entry& entry : record.entries) {
    if (entry.remove) continue;
    const fs::path aside = StagedOf(root / entry.relative);
    RemoveStaged(aside);
    AddFolder(folders, aside.parent_path());
  }
  std::error_code error;
  fs::remove(pending, error);
  if (error) return {pending, error};
  AddFolder(folders, pending.parent_path());
  return SyncFolders(folders);
}

// With the record folder's lock held: finishes a committed save, undoes an uncommitted one.
FileReplaceResult FinishLeft(const fs::path& root, const fs::path& recordFolder) {
  const fs::path commit = recordFolder / kCommitRecord;
  const fs::path pending = recordFolder / kPendingRecord;
  if (Exists(commit)) {
    const std::optional<std::string> text = ReadSmallFile(commit, kMaxRecordBytes);
    const std::optional<Record> record = text ? ParseRecord(*text) : std::nullopt;
    // A record that is not ours is left where it is: nothing is renamed or removed on its word.
    if (!record) return Damaged(commit);
    FileReplaceResult result = Apply(root, *record);
    if (!result) return result;
    std::error_code error;
    fs::remove(pending, error);  // the record of a later save that never staged
    fs::remove(commit, error);
    if (error) return {commit, error};
    return SyncFolders({recordFolder});
  }
  if (Exists(pending)) {
    const std::optional<std::string> text = ReadSmallFile(pending, kMaxRecordBytes);
    const std::optional<Record> record = text ? ParseRecord(*text) : std::nullopt;
    if (!record) return Damaged(pending);
    return Undo(root, pending, *record);
  }
  return {};
}

bool TakeLock(platform::FileLock& lock, const fs::path& recordFolder, bool wait) {
  const auto until = std::chrono::steady_clock::now() + kLockWait;
  while (!lock.tryLock(recordFolder / kLockFile)) {
    if (!wait || !lock.heldElsewhere() || std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// A database the save can read: its hot journal, if any, rolled back and its schema read.
std::error_code ReadableDatabase(const fs::path& from) {
  vrkSQLiteDB_C source;
  const std::u16string path = from.u16string();
  bool row = false;
  if (source.OpenToRead(path.c_str()) && source.Prepare(u"SELECT count(*) FROM sqlite_master;") &&
      source.Step(row))
    return {};
  const int system = source.GetSystemError();
  return system != 0 ? std::error_code(system, std::generic_category())
                     : std::error_code(kSqliteCantOpen, SqliteErrors());
}

FileReplaceWriter DatabaseWriter(const fs::path& from) {
  return [from](const fs::path& aside) {
    vrkSQLiteDB_C source;
    const std::u16string path = from.u16string();
    const std::u16string target = aside.u16string();
    if (!source.OpenToRead(path.c_str())) return std::error_code(kSqliteCantOpen, SqliteErrors());
    int systemError = 0;
    const int result = source.BackupTo(target.c_str(), systemError);
    source.Close();
    if (result == 0) return std::error_code();
    return systemError != 0 ? std::error_code(systemError, std::generic_category())
                            : std::error_code(result, SqliteErrors());
  };
}

}  // namespace

SaveTransaction::SaveTransaction(const fs::path& projectFolder)
    : m_root(FolderOf(projectFolder).parent_path()), m_recordFolder(FolderOf(projectFolder)) {}

void SaveTransaction::ReplaceWithCopy(const fs::path& from, const fs::path& target) {
  m_steps.push_back({Step::kCopy, from, target, {}});
}

void SaveTransaction::ReplaceWithDatabase(const fs::path& from, const fs::path& target) {
  m_steps.push_back({Step::kDatabase, from, target, {}});
}

void SaveTransaction::ReplaceTreeWithCopies(const fs::path& from, const fs::path& target) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(from, error);
  if (fs::is_regular_file(status)) {
    ReplaceWithCopy(from, target);
    return;
  }
  if (!fs::is_directory(status)) return;
  std::vector<fs::path> files;
  std::vector<fs::path> folders = {from};
  for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (IsPlainFile(it->path()))
      files.push_back(it->path());
    else if (fs::is_directory(fs::symlink_status(it->path(), ignored)))
      folders.push_back(it->path());
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  for (const fs::path& folder : folders)
    m_steps.push_back({Step::kFolder, {}, FolderOf(target / folder.lexically_relative(from)), {}});
  for (const fs::path& file : files) ReplaceWithCopy(file, target / file.lexically_relative(from));
}

void SaveTransaction::Remove(const fs::path& target) { m_steps.push_back({Step::kRemove, {}, target, {}}); }

void SaveTransaction::ReplaceWithFile(const fs::path& from, const fs::path& target) {
  if (IsDatabase(from))
    ReplaceWithDatabase(from, target);
  else
    ReplaceWithCopy(from, target);
}

bool SaveTransaction::IsDatabase(const fs::path& file) {
  static constexpr char kHeader[] = "SQLite format 3";  // with its final zero: 16 bytes
  char head[sizeof kHeader] = {};
  std::ifstream in(file, std::ios::binary);
  return in.read(head, sizeof head) && std::equal(head, head + sizeof head, kHeader);
}

std::vector<fs::path> SaveTransaction::Removals() const {
  std::vector<fs::path> targets;
  for (const Step& step : m_steps)
    if (step.kind == Step::kRemove) targets.push_back(step.target);
  return targets;
}

bool SaveTransaction::Present(const fs::path& path) const {
  if (!Exists(path)) return false;
  // What this save removes first is made anew: whatever goes into it is staged as a new folder.
  return std::none_of(m_steps.begin(), m_steps.end(), [&](const Step& step) {
    if (step.kind != Step::kRemove) return false;
    const fs::path inside = path.lexically_relative(step.target);
    return !inside.empty() && *inside.begin() != "..";
  });
}

uint64_t SaveTransaction::StoredNumber(const fs::path& projectFolder) {
  const std::optional<std::string> text = ReadSmallFile(FolderOf(projectFolder) / kNumberFile, 64);
  if (!text) return 0;
  try {
    return std::stoull(*text);
  } catch (const std::exception&) {
    return 0;
  }
}

FileReplaceResult SaveTransaction::Recover(const fs::path& projectFolder) {
  const fs::path recordFolder = FolderOf(projectFolder);
  const fs::path root = recordFolder.parent_path();
  const fs::path torn = Aside(recordFolder / kPendingRecord);
  const bool recorded = Exists(recordFolder / kCommitRecord) || Exists(recordFolder / kPendingRecord);
  if (!recorded && !Exists(torn)) return {};
  platform::FileLock lock;
  // Another program holding the lock is saving there now and finishes its own save.
  if (!TakeLock(lock, recordFolder, false)) return {};
  if (recorded) return FinishLeft(root, recordFolder);
  // A record cut short while it was written: that save had not begun.
  std::error_code error;
  fs::remove(torn, error);
  if (error) return {torn, error};
  return SyncFolders({recordFolder});
}

FileReplaceResult SaveTransaction::Run(const std::function<FileReplaceResult(uint64_t number)>& beforeCommit) {
  m_committed = false;
  platform::FileLock lock;
  if (!TakeLock(lock, m_recordFolder, true))
    return {m_recordFolder / kLockFile,
            std::error_code(lock.error() != 0 ? lock.error() : EWOULDBLOCK, std::generic_category())};
  FileReplaceResult result = FinishLeft(m_root, m_recordFolder);
  if (!result) return result;
  m_number = StoredNumber(m_recordFolder) + 1;
  m_steps.push_back({Step::kBytes, {}, m_recordFolder / kNumberFile, std::to_string(m_number) + "\n"});

  // Each step's entry of the record: its target, or the topmost folder of it that is new.
  Record record;
  record.number = m_number;
  std::vector<fs::path> asides;
  for (const Step& step : m_steps) {
    const fs::path relative = Below(m_root, step.target);
    if (relative.empty()) return {step.target, std::make_error_code(std::errc::invalid_argument)};
    fs::path entry = relative;
    if (step.kind != Step::kRemove) {
      fs::path walked;
      for (const fs::path& part : step.kind == Step::kFolder ? relative : relative.parent_path()) {
        walked /= part;
        if (!Present(m_root / walked)) {
          entry = walked;
          break;
        }
      }
    }
    const bool listed = std::any_of(record.entries.begin(), record.entries.end(), [&](const Entry& each) {
      return !each.remove && each.relative == entry;
    });
    if (!listed) record.entries.push_back({step.kind == Step::kRemove, entry});
  }
  const fs::path pending = m_recordFolder / kPendingRecord;
  result = ReplaceFileWithBytes(pending, RecordText(record));
  if (!result) return result;

  std::vector<fs::path> staged;
  std::vector<fs::path> folders;
  for (const Step& step : m_steps) {
    if (step.kind == Step::kRemove) continue;
    result = Stage(step, staged, folders);
    if (!result) break;
  }
  if (result) result = SyncFolders(folders);
  if (result && beforeCommit) result = beforeCommit(m_number);
  if (result) {
    std::error_code error;
    fs::rename(pending, m_recordFolder / kCommitRecord, error);
    if (error) result = {pending, error};
  }
  if (result) {
    result = SyncFolders({m_recordFolder});
    // A record in place that did not reach the disk may still count after a power cut: from here on
    // the save stands either way and is finished below or by the next start.
    m_committed = true;
  }
  if (!m_committed) {
    Undo(m_root, pending, record);
    return result;
  }
  return FinishLeft(m_root, m_recordFolder);
}

FileReplaceResult SaveTransaction::Stage(const Step& step, std::vector<fs::path>& staged,
                                         std::vector<fs::path>& folders) {
  const fs::path relative = Below(m_root, step.target);
  const bool folder = step.kind == Step::kFolder;
  // Inside a new folder the file goes into that folder's staged twin.
  fs::path walked;
  fs::path aside;
  for (const fs::path& part : folder ? relative : relative.parent_path()) {
    walked /= part;
    if (!Present(m_root / walked)) {
      const fs::path inside = relative.lexically_relative(walked);
      aside = inside == "." ? Aside(m_root / walked) : Aside(m_root / walked) / inside;
      break;
    }
  }
  std::error_code error;
  fs::path real = step.target;
  if (aside.empty()) {
    if (folder) {
      if (fs::is_directory(step.target, error)) return {};  // present, and not removed by this save
      return {step.target, std::make_error_code(std::errc::not_a_directory)};
    }
    real = LinkedTarget(step.target, error);
    if (error) return {step.target, error};
    // A folder where the file goes would stop the save after its commit point: it stops it here.
    if (fs::is_directory(fs::symlink_status(real, error))) return {step.target, std::make_error_code(std::errc::is_a_directory)};
    aside = Aside(real);
  } else {
    // Every folder of the twin down to the new entry is flushed, and the one that holds the twin.
    const fs::path top = Aside(m_root / walked);
    const fs::path made = folder ? aside : aside.parent_path();
    for (fs::path up = made; !Below(top, up).empty(); up = up.parent_path()) AddFolder(folders, up);
    AddFolder(folders, top);
    AddFolder(folders, top.parent_path());
    fs::create_directories(made, error);
    if (error) return {step.target, error};
    if (folder) return {};
  }
  if (step.kind == Step::kDatabase)
    if (const std::error_code unreadable = ReadableDatabase(step.from)) return {step.from, unreadable};
  if (std::find(staged.begin(), staged.end(), aside) == staged.end()) staged.push_back(aside);
  FileReplaceWriter write;
  switch (step.kind) {
    case Step::kCopy:
      write = CopyWriter(step.from);
      break;
    case Step::kDatabase:
      write = DatabaseWriter(step.from);
      break;
    default:
      write = BytesWriter(step.bytes);
      break;
  }
  error = WriteReplacement(real, aside, write);
  if (error) return {step.kind == Step::kCopy && !IsPlainFile(step.from) ? step.from : step.target, error};
  AddFolder(folders, aside.parent_path());
  return {};
}
