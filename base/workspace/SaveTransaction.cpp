#include "SaveTransaction.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "DatabaseCopy.h"
#include "FileLock.h"
#include "ProjectEntry.h"
#include "SaveRecord.h"
#include "WorkspaceTexts.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNumberFile = "save.number";
// A record lists a save's files: far below this; a bigger file is not one of ours.
constexpr std::uintmax_t kMaxRecordBytes = 64u << 20;
constexpr auto kLockWait = std::chrono::seconds(10);

using Recovery = SaveTransaction::Recovery;

fs::path Refused(const fs::path& record) {
  fs::path aside = record;
  aside += kRefusedSuffix;
  return aside;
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

SaveRecordReading ReadRecordFile(const fs::path& file, const fs::path& root, const fs::path& projectFolder) {
  const std::optional<std::string> text = ReadSmallFile(file, kMaxRecordBytes);
  if (text) return ReadSaveRecord(*text, root, projectFolder);
  SaveRecordReading reading;
  reading.error = SaveError::kNotPlainFile;
  return reading;
}

void AddFolder(std::vector<fs::path>& folders, const fs::path& folder) {
  if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
}

// A folder that is gone holds nothing to flush.
FileReplaceResult SyncFolders(const std::vector<fs::path>& folders) {
  for (const fs::path& folder : folders) {
    const std::error_code error = SyncToDisk(folder);
    if (error && error != std::errc::no_such_file_or_directory) return {folder, error};
  }
  return {};
}

void RemoveStaged(const fs::path& aside) {
  std::error_code ignored;
  fs::remove_all(aside, ignored);
  fs::remove(JournalOf(aside), ignored);
}

// Runs a committed record's entries, whichever of them ran before. An entry is removed as itself
// (a link, not what it points to); a twin moves in over whatever is there.
FileReplaceResult Apply(const fs::path& root, const SaveRecord& record) {
  std::vector<fs::path> folders;
  for (const SaveRecord::Entry& entry : record.entries) {
    const fs::path target = root / entry.relative;
    std::error_code error;
    if (entry.remove) {
      fs::remove_all(target, error);
      if (error && error != std::errc::no_such_file_or_directory) return {target, error};
      AddFolder(folders, target.parent_path());
      continue;
    }
    const fs::path aside = ReplacementFileOf(target);
    AddFolder(folders, target.parent_path());
    if (!EntryExists(aside)) continue;  // moved in by an earlier try
    if (EntryExists(target) && (IsRealFolder(aside) || IsRealFolder(target))) fs::remove_all(target, error);
    if (!error) fs::rename(aside, target, error);
    if (error) return {target, error};
  }
  return SyncFolders(folders);
}

// Removes what an uncommitted record staged, then the record.
FileReplaceResult Undo(const fs::path& root, const fs::path& pending, const SaveRecord& record) {
  std::vector<fs::path> folders;
  for (const SaveRecord::Entry& entry : record.entries) {
    if (entry.remove) continue;
    const fs::path aside = ReplacementFileOf(root / entry.relative);
    RemoveStaged(aside);
    AddFolder(folders, aside.parent_path());
  }
  std::error_code error;
  fs::remove(pending, error);
  if (error) return {pending, error};
  AddFolder(folders, pending.parent_path());
  return SyncFolders(folders);
}

// The record goes to "<record>-refused", in place of an older one; nothing it names is touched.
Recovery SetAside(const fs::path& record, const SaveRecordReading& reading) {
  Recovery recovery;
  const fs::path aside = Refused(record);
  std::error_code error;
  fs::remove_all(aside, error);
  fs::rename(record, aside, error);
  if (!error) error = SyncToDisk(record.parent_path());
  if (error) {
    recovery.outcome = Recovery::kFailed;
    recovery.failure = {record, error};
    return recovery;
  }
  recovery.outcome = Recovery::kRefused;
  recovery.refusal = reading.Refusal();
  recovery.setAside = aside;
  return recovery;
}

Recovery Failed(FileReplaceResult failure) {
  Recovery recovery;
  recovery.outcome = Recovery::kFailed;
  recovery.failure = std::move(failure);
  return recovery;
}

// Every refusal is told; a failure stops.
void Merge(Recovery& into, Recovery next) {
  if (next.outcome == Recovery::kRefused && into.outcome == Recovery::kRefused) {
    into.moreRefused.emplace_back(std::move(next.refusal), std::move(next.setAside));
    for (auto& more : next.moreRefused) into.moreRefused.push_back(std::move(more));
    return;
  }
  if (next.outcome == Recovery::kFailed || (next.outcome == Recovery::kRefused && into.outcome == Recovery::kDone))
    into = std::move(next);
}

// With the save's lock held: finishes a committed save and undoes an uncommitted one that lie in
// recordFolder.
Recovery FinishLeft(const fs::path& root, const fs::path& projectFolder, const fs::path& recordFolder) {
  const fs::path commit = recordFolder / kSaveCommitRecord;
  const fs::path pending = recordFolder / kSavePendingRecord;
  Recovery recovery;
  if (EntryExists(commit)) {
    const SaveRecordReading reading = ReadRecordFile(commit, root, projectFolder);
    if (!reading.record) {
      recovery = SetAside(commit, reading);
    } else {
      FileReplaceResult result = Apply(root, *reading.record);
      std::error_code error;
      if (result) fs::remove(commit, error);
      if (result && error) result = {commit, error};
      if (result) result = SyncFolders({recordFolder});
      if (!result) return Failed(result);
    }
    if (recovery.outcome == Recovery::kFailed) return recovery;
  }
  if (EntryExists(pending)) {
    const SaveRecordReading reading = ReadRecordFile(pending, root, projectFolder);
    if (!reading.record)
      Merge(recovery, SetAside(pending, reading));
    else if (const FileReplaceResult result = Undo(root, pending, *reading.record); !result)
      return Failed(result);
  }
  // A record cut short while it was written: that save had not begun.
  const fs::path torn = ReplacementFileOf(pending);
  if (EntryExists(torn)) {
    std::error_code error;
    fs::remove(torn, error);
    if (error) return Failed({torn, error});
    if (const FileReplaceResult synced = SyncFolders({recordFolder}); !synced) return Failed(synced);
  }
  return recovery;
}

// The folders records lie in: the root, and the project folder where an older version kept them.
std::vector<fs::path> RecordFolders(const fs::path& root, const fs::path& projectFolder) {
  if (projectFolder == root) return {root};
  return {root, projectFolder};
}

Recovery FinishAll(const fs::path& root, const fs::path& projectFolder) {
  Recovery recovery;
  for (const fs::path& folder : RecordFolders(root, projectFolder)) {
    Merge(recovery, FinishLeft(root, projectFolder, folder));
    if (recovery.outcome == Recovery::kFailed) break;
  }
  return recovery;
}

enum class Lock { kHeld, kBusy, kFailed };

// The save's lock in the root. A lock that is a link, a pipe or device or a second name of another
// file was not made by a save and no save holds it: that entry goes (never what it points to) and a
// fresh one is taken. A folder there is set aside whole as "save.lock-refused" (failing when that
// name is taken), so that its content stays and the project still opens. Another user's lock file
// may be the one their program holds: it fails, named. With a notice, waits up to kLockWait for
// another holder, telling it once.
Lock TakeLock(platform::FileLock& lock, const fs::path& root, const std::function<void()>* notice,
              FileReplaceResult& failure) {
  const fs::path file = root / kSaveLockFile;
  if (lock.tryLock(file)) return Lock::kHeld;
  std::error_code error;
  if (lock.ownerElsewhere()) {
    failure = {file, SaveError::kLockOfAnotherUser};
    return Lock::kFailed;
  }
  if (lock.refusedFile()) {
    if (IsRealFolder(file)) {
      if (EntryExists(Refused(file))) {
        failure = {file, SaveError::kLockIsFolder};
        return Lock::kFailed;
      }
      fs::rename(file, Refused(file), error);
      if (!error) error = SyncToDisk(root);
    } else {
      fs::remove(file, error);
    }
    if (!error && lock.tryLock(file)) return Lock::kHeld;
  }
  if (!lock.heldElsewhere()) {
    failure = {file, error
                         ? error
                         : std::error_code(lock.error() != 0 ? lock.error() : EIO, std::generic_category())};
    return Lock::kFailed;
  }
  if (!notice) return Lock::kBusy;
  if (*notice) (*notice)();
  const auto until = std::chrono::steady_clock::now() + kLockWait;
  while (!lock.tryLock(file)) {
    if (!lock.heldElsewhere()) {
      failure = {file, std::error_code(lock.error(), std::generic_category())};
      return Lock::kFailed;
    }
    if (std::chrono::steady_clock::now() > until) return Lock::kBusy;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Lock::kHeld;
}

// The entry is one the record removes, or lies inside one.
bool RemovedBy(const SaveRecord& record, const fs::path& entry) {
  return std::any_of(record.entries.begin(), record.entries.end(), [&](const SaveRecord::Entry& listed) {
    return listed.remove && (listed.relative == entry || !Below(listed.relative, entry).empty());
  });
}

}  // namespace

std::u16string SaveTransaction::Recovery::Text(std::u16string_view project) const {
  const std::u16string shown(project);
  switch (outcome) {
    case kDone:
      return {};
    case kRefused:
      if (moreRefused.empty()) return WorkspaceString(IDS_WS_RECORD_REFUSED, {shown.c_str()});
      return WorkspaceString(IDS_WS_RECORDS_REFUSED, {shown.c_str(), static_cast<int32_t>(moreRefused.size() + 1)});
    case kBusy:
      return WorkspaceString(IDS_WS_SAVE_BUSY, {shown.c_str()});
    case kFailed:
      break;
  }
  return WorkspaceString(IDS_WS_SAVE_UNFINISHED, {shown.c_str(), failure.Message().c_str()});
}

std::u16string SaveTransaction::Recovery::Details() const {
  if (outcome != kRefused) return {};
  std::u16string records =
      WorkspaceString(IDS_WS_RECORD_ASIDE, {refusal.c_str(), PathText(setAside.filename()).c_str()});
  for (const auto& [why, aside] : moreRefused)
    records += u"\n" + WorkspaceString(IDS_WS_RECORD_ASIDE, {why.c_str(), PathText(aside.filename()).c_str()});
  return records;
}

SaveTransaction::SaveTransaction(const fs::path& projectFolder, const fs::path& root)
    : m_root(FolderOf(root.empty() ? projectFolder : root)), m_projectFolder(FolderOf(projectFolder)) {}

void SaveTransaction::ReplaceWithCopy(const fs::path& from, const fs::path& target) {
  m_steps.push_back({Step::kCopy, from, target, {}});
}

void SaveTransaction::ReplaceWithDatabase(const fs::path& from, const fs::path& target) {
  m_steps.push_back({Step::kDatabase, from, target, {}});
}

void SaveTransaction::ReplaceTreeWithCopies(const fs::path& from, const fs::path& target) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(from, error);
  // Anything but a folder is a copy step: one that is no plain file fails the save, named (Run).
  if (!fs::is_directory(status)) {
    ReplaceWithCopy(from, target);
    return;
  }
  std::vector<fs::path> files;
  std::vector<fs::path> folders = {from};
  for (fs::recursive_directory_iterator it(from, error), end; !error && it != end; it.increment(error))
    (IsRealFolder(it->path()) ? folders : files).push_back(it->path());
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  for (const fs::path& folder : folders)
    m_steps.push_back({Step::kFolder, {}, FolderOf(target / folder.lexically_relative(from)), {}});
  for (const fs::path& file : files) ReplaceWithCopy(file, target / file.lexically_relative(from));
}

void SaveTransaction::Remove(const fs::path& target) { m_steps.push_back({Step::kRemove, {}, target, {}}); }

void SaveTransaction::ReplaceWithFile(const fs::path& from, const fs::path& target) {
  if (IsDatabaseFile(from))
    ReplaceWithDatabase(from, target);
  else
    ReplaceWithCopy(from, target);
}

std::vector<fs::path> SaveTransaction::Removals() const {
  std::vector<fs::path> targets;
  for (const Step& step : m_steps)
    if (step.kind == Step::kRemove) targets.push_back(step.target);
  return targets;
}

std::vector<fs::path> SaveTransaction::Replacements() const {
  std::vector<fs::path> targets;
  for (const Step& step : m_steps)
    if (step.kind != Step::kRemove && step.kind != Step::kFolder) targets.push_back(step.target);
  return targets;
}

bool SaveTransaction::Present(const fs::path& path) const {
  if (!EntryExists(path)) return false;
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

SaveTransaction::Recovery SaveTransaction::Recover(const fs::path& projectFolder, const fs::path& root) {
  const fs::path project = FolderOf(projectFolder);
  const fs::path folder = FolderOf(root.empty() ? projectFolder : root);
  const std::vector<fs::path> folders = RecordFolders(folder, project);
  const bool recorded = std::any_of(folders.begin(), folders.end(), [](const fs::path& each) {
    return EntryExists(each / kSaveCommitRecord) || EntryExists(each / kSavePendingRecord) ||
           EntryExists(ReplacementFileOf(each / kSavePendingRecord));
  });
  if (!recorded) return {};
  platform::FileLock lock;
  FileReplaceResult failure;
  switch (TakeLock(lock, folder, nullptr, failure)) {
    case Lock::kHeld:
      return FinishAll(folder, project);
    case Lock::kBusy: {
      Recovery busy;
      busy.outcome = Recovery::kBusy;
      return busy;
    }
    case Lock::kFailed:
      break;
  }
  return Failed(failure);
}

FileReplaceResult SaveTransaction::Run(const std::function<FileReplaceResult(uint64_t number)>& beforeCommit) {
  if (m_ran) return {m_root, SaveError::kRanAlready};
  m_ran = true;
  m_committed = false;
  platform::FileLock lock;
  FileReplaceResult failure;
  switch (TakeLock(lock, m_root, &m_lockWaitNotice, failure)) {
    case Lock::kHeld:
      break;
    case Lock::kBusy:
      return {m_root / kSaveLockFile, std::make_error_code(std::errc::operation_would_block)};
    case Lock::kFailed:
      return failure;
  }
  // A refused record of an earlier run is set aside and this save goes on.
  if (const Recovery left = FinishAll(m_root, m_projectFolder); left.outcome == Recovery::kFailed)
    return left.failure;
  m_number = StoredNumber(m_projectFolder) + 1;
  m_steps.push_back({Step::kBytes, {}, m_projectFolder / kNumberFile, std::to_string(m_number) + "\n"});

  // Nothing is written before every step has its place inside the root.
  std::vector<Planned> plan(m_steps.size());
  SaveRecord record;
  record.number = m_number;
  for (size_t i = 0; i < m_steps.size(); ++i) {
    if (const FileReplaceResult planned = Plan(m_steps[i], plan[i]); !planned) return planned;
    if (!plan[i].entry.empty()) record.Add({m_steps[i].kind == Step::kRemove, plan[i].entry});
  }
  for (const SaveRecord::Entry& entry : record.entries)
    if (const std::error_code refused = JudgeSaveEntry(m_root, m_projectFolder, entry))
      return {m_root / entry.relative, refused};
  const fs::path pending = m_root / kSavePendingRecord;
  FileReplaceResult result = ReplaceFileWithBytes(pending, record.Text());
  if (!result) return result;

  std::vector<fs::path> twins;
  std::vector<fs::path> folders;
  for (const Planned& planned : plan) {
    if (planned.step->kind == Step::kRemove || planned.entry.empty() || RemovedBy(record, planned.entry))
      continue;
    result = Stage(planned, twins, folders);
    if (!result) break;
  }
  if (result) result = SyncFolders(folders);
  if (result && beforeCommit) result = beforeCommit(m_number);
  if (result) {
    std::error_code error;
    fs::rename(pending, m_root / kSaveCommitRecord, error);
    if (error) result = {pending, error};
  }
  if (result) {
    result = SyncFolders({m_root});
    // A record in place that did not reach the disk may still count after a power cut: from here on
    // the save stands either way and is finished below or by the next start.
    m_committed = true;
  }
  if (!m_committed) {
    Undo(m_root, pending, record);
    return result;
  }
  const Recovery finished = FinishAll(m_root, m_projectFolder);
  if (finished.outcome == Recovery::kFailed) return finished.failure;
  // A record its own reading refuses (changed under the save) was set aside unapplied: the save did
  // not happen, and says so.
  if (finished.outcome == Recovery::kRefused && finished.setAside == Refused(m_root / kSaveCommitRecord)) {
    m_committed = false;
    Undo(m_root, pending, record);
    return {m_root / kSaveCommitRecord, SaveError::kRefusedOnCommit};
  }
  return {};
}

FileReplaceResult SaveTransaction::Plan(const Step& step, Planned& planned) const {
  planned.step = &step;
  fs::path relative = Below(m_root, step.target);
  if (relative.empty()) return {step.target, SaveError::kOutside};
  const fs::path target = m_root / relative;
  std::error_code error;
  if (step.kind != Step::kRemove && step.kind != Step::kFolder &&
      fs::is_symlink(fs::symlink_status(target, error))) {
    // A stored file kept elsewhere through a link: replaced beside the file it points to, inside the root.
    if (PassesThroughLink(m_root, relative.parent_path())) return {step.target, SaveError::kLink};
    const fs::path real = fs::canonical(target, error);
    if (error) return {step.target, error};
    relative = Below(fs::canonical(m_root, error), real);
    if (error) return {m_root, error};
    if (relative.empty()) return {step.target, SaveError::kLinkOutside};
  }
  planned.relative = relative;
  if (step.kind == Step::kRemove) {
    planned.entry = relative;
    return {};
  }
  // The entry: the target, or the topmost folder of it that is new; none for a folder that is there.
  const bool folder = step.kind == Step::kFolder;
  fs::path walked;
  for (const fs::path& part : folder ? relative : relative.parent_path()) {
    walked /= part;
    if (!Present(m_root / walked)) {
      planned.entry = walked;
      return {};
    }
  }
  if (!folder) planned.entry = relative;
  return {};
}

FileReplaceResult SaveTransaction::Stage(const Planned& planned, std::vector<fs::path>& twins,
                                         std::vector<fs::path>& folders) const {
  const Step& step = *planned.step;
  const bool folder = step.kind == Step::kFolder;
  const fs::path real = m_root / planned.relative;
  fs::path aside = ReplacementFileOf(real);
  std::error_code error;
  if (planned.entry == planned.relative && !folder) {
    // A folder where the file goes would stop the save after its commit point: it stops it here.
    if (Present(real) && IsRealFolder(real))
      return {step.target, std::make_error_code(std::errc::is_a_directory)};
    fs::remove_all(aside, error);  // left from before; a link goes as itself
  } else {
    // Inside a new folder the file goes into that folder's staged twin, made fresh by this save.
    const fs::path top = ReplacementFileOf(m_root / planned.entry);
    const fs::path inside = planned.relative.lexically_relative(planned.entry);
    aside = inside == "." ? top : top / inside;
    if (std::find(twins.begin(), twins.end(), top) == twins.end()) {
      fs::remove_all(top, error);
      twins.push_back(top);
    }
    // Every folder of the twin down to the new entry is flushed, and the one that holds the twin.
    const fs::path made = folder ? aside : aside.parent_path();
    for (fs::path up = made; !Below(top, up).empty(); up = up.parent_path()) AddFolder(folders, up);
    AddFolder(folders, top);
    AddFolder(folders, top.parent_path());
    // A folder never moves in over a file: its record would be refused after the commit point.
    if (!error && EntryExists(m_root / planned.entry) && !IsRealFolder(m_root / planned.entry))
      return {m_root / planned.entry, std::make_error_code(std::errc::not_a_directory)};
    if (!error) fs::create_directories(made, error);
    if (error) return {step.target, error};
    if (folder) return {};
  }
  if (error) return {step.target, error};
  if (step.kind == Step::kDatabase)
    if (const std::error_code unreadable = ReadableDatabase(step.from)) return {step.from, unreadable};
  // A copy takes plain files only (ReplaceTreeWithCopies): never what a link names.
  if (step.kind == Step::kCopy && !IsPlainFile(step.from))
    return {step.from, std::make_error_code(std::errc::not_supported)};
  FileReplaceWriter write;
  switch (step.kind) {
    case Step::kCopy:
      write = CopyWriter(step.from);
      break;
    case Step::kDatabase:
      write = DatabaseCopyWriter(step.from);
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
