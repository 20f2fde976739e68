#include "NewFolder.h"

#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "ProjectEntry.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kStagingSuffix = ".part";
constexpr const char* kAsideSuffix = ".old";
constexpr const char* kLockSuffix = ".lock";

fs::path Hidden(const fs::path& target, const char* suffix) {
  const fs::path folder = FolderOf(target);
  return folder.parent_path() / ("." + folder.filename().string() + suffix);
}

// Every plain file and folder of the tree, the tree's own folder last; links are not followed.
FileReplaceResult SyncTree(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> entries;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (IsPlainFile(it->path()) || IsRealFolder(it->path())) entries.push_back(it->path());
  }
  if (error) return {folder, error};
  entries.push_back(folder);
  for (const fs::path& entry : entries)
    if (const std::error_code synced = SyncToDisk(entry)) return {entry, synced};
  return {};
}

FileReplaceResult AlreadyThere(const fs::path& target) {
  return {target, std::make_error_code(std::errc::file_exists)};
}

// With the build's lock held. An aside folder goes back only in the state a kill between the two
// renames leaves (the finished staging folder beside it, no target): any other one is no folder of
// that name's.
void RecoverHeld(const fs::path& target) {
  const fs::path folder = FolderOf(target);
  const fs::path aside = Hidden(target, kAsideSuffix);
  const fs::path staging = Hidden(target, kStagingSuffix);
  std::error_code ignored;
  if (IsRealFolder(aside) && IsRealFolder(staging) && !EntryExists(folder)) fs::rename(aside, folder, ignored);
  fs::remove_all(aside, ignored);
  fs::remove_all(staging, ignored);
}

// The lock file goes while it is held, so that no build takes a lock of a file that is gone.
void EndLock(platform::FileLock& lock, const fs::path& lockFile) {
  if (!lock.isHeld()) return;
  std::error_code ignored;
  fs::remove(lockFile, ignored);
  lock.release();
}

}  // namespace

NewFolder::NewFolder(const fs::path& target)
    : m_target(FolderOf(target)),
      m_staging(Hidden(target, kStagingSuffix)),
      m_aside(Hidden(target, kAsideSuffix)),
      m_lockFile(Hidden(target, kLockSuffix)) {}

NewFolder::~NewFolder() {
  if (m_open) {
    std::error_code ignored;
    fs::remove_all(m_staging, ignored);
  }
  EndLock(m_lock, m_lockFile);
}

void NewFolder::Recover(const fs::path& target) {
  if (!IsPlainName(FolderOf(target).filename())) return;
  const fs::path lockFile = Hidden(target, kLockSuffix);
  platform::FileLock lock;
  if (!lock.tryLock(lockFile)) return;  // a build of it is running, or the lock file is not one of ours
  RecoverHeld(target);
  EndLock(lock, lockFile);
}

void NewFolder::RecoverAll(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    for (const std::string_view suffix : {kStagingSuffix, kAsideSuffix, kLockSuffix}) {
      if (name.size() <= suffix.size() + 1 || name[0] != '.' || !name.ends_with(suffix)) continue;
      const std::string built = name.substr(1, name.size() - 1 - suffix.size());
      const bool ours = suffix == kLockSuffix ? IsPlainFile(it->path()) : IsRealFolder(it->path());
      if (ours && IsPlainName(built)) names.insert(built);
    }
  }
  for (const std::string& name : names) Recover(folder / name);
}

FileReplaceResult NewFolder::Begin(bool replace) {
  m_replace = replace;
  if (!m_lock.tryLock(m_lockFile)) {
    const std::error_code error = m_lock.heldElsewhere()
                                      ? std::make_error_code(std::errc::device_or_resource_busy)
                                      : std::error_code(m_lock.error(), std::generic_category());
    return {m_lock.heldElsewhere() ? m_target : m_lockFile, error};
  }
  RecoverHeld(m_target);
  if (!replace && EntryExists(m_target)) {
    EndLock(m_lock, m_lockFile);
    return AlreadyThere(m_target);
  }
  std::error_code error;
  fs::create_directory(m_staging, error);
  if (error) {
    EndLock(m_lock, m_lockFile);
    return {m_staging, error};
  }
  m_open = true;
  return {};
}

FileReplaceResult NewFolder::MoveIn(const fs::path& finished, const fs::path& target, const fs::path& aside) {
  FileReplaceResult result = SyncTree(finished);
  if (!result) return result;
  // Only a folder is replaced: anything else in the way stays and stops the move.
  const bool replacing = !aside.empty() && IsRealFolder(target);
  if (!replacing && EntryExists(target)) return AlreadyThere(target);
  std::error_code error;
  if (replacing) {
    fs::rename(target, aside, error);
    if (error) return {target, error};
  }
  fs::rename(finished, target, error);
  if (error) {
    std::error_code ignored;
    if (replacing) fs::rename(aside, target, ignored);
    return {target, error};
  }
  // The new folder is in place: a power cut may still undo the renames until the folder holding it
  // is flushed, so the old one stays for the next Recover when that flush failed.
  if (SyncToDisk(FolderOf(target).parent_path())) return {};
  if (replacing) fs::remove_all(aside, error);
  return {};
}

FileReplaceResult NewFolder::Finish() {
  if (!m_open) return {m_staging, std::make_error_code(std::errc::invalid_argument)};
  const FileReplaceResult result = MoveIn(m_staging, m_target, m_replace ? m_aside : fs::path());
  // Once moved in, the staging folder is the target.
  if (!EntryExists(m_staging)) {
    m_open = false;
    EndLock(m_lock, m_lockFile);
  }
  return result;
}
