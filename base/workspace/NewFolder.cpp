#include "NewFolder.h"

#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Without a trailing separator, so that its parent is the folder that holds it.
fs::path FolderOf(const fs::path& folder) {
  const fs::path normal = folder.lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path();
}

fs::path Hidden(const fs::path& target, const char* suffix) {
  const fs::path folder = FolderOf(target);
  return folder.parent_path() / ("." + folder.filename().string() + suffix);
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

bool IsRealFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(fs::symlink_status(path, error));
}

// Every plain file and folder of the tree, the tree's own folder last; links are not followed.
FileReplaceResult SyncTree(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> entries;
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    const fs::file_status status = fs::symlink_status(it->path(), ignored);
    if (fs::is_regular_file(status) || fs::is_directory(status)) entries.push_back(it->path());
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

}  // namespace

NewFolder::NewFolder(const fs::path& target)
    : m_target(FolderOf(target)), m_staging(Hidden(target, ".part")), m_aside(Hidden(target, ".old")) {}

NewFolder::~NewFolder() {
  if (!m_open) return;
  std::error_code ignored;
  fs::remove_all(m_staging, ignored);
}

void NewFolder::Recover(const fs::path& target) {
  const fs::path aside = Hidden(target, ".old");
  std::error_code ignored;
  if (IsRealFolder(aside) && !Exists(FolderOf(target))) fs::rename(aside, FolderOf(target), ignored);
  fs::remove_all(aside, ignored);
  fs::remove_all(Hidden(target, ".part"), ignored);
}

void NewFolder::RecoverAll(const fs::path& folder) {
  std::vector<fs::path> targets;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    for (const std::string suffix : {".part", ".old"})
      if (name.size() > suffix.size() + 1 && name[0] == '.' && name.ends_with(suffix) &&
          IsRealFolder(it->path()))
        targets.push_back(folder / name.substr(1, name.size() - 1 - suffix.size()));
  }
  for (const fs::path& target : targets) Recover(target);
}

FileReplaceResult NewFolder::Begin(bool replace) {
  m_replace = replace;
  Recover(m_target);
  if (!replace && Exists(m_target)) return AlreadyThere(m_target);
  std::error_code error;
  fs::create_directory(m_staging, error);
  if (error) return {m_staging, error};
  m_open = true;
  return {};
}

FileReplaceResult NewFolder::MoveIn(const fs::path& finished, const fs::path& target, const fs::path& aside) {
  FileReplaceResult result = SyncTree(finished);
  if (!result) return result;
  // Only a folder is replaced: anything else in the way stays and stops the move.
  const bool replacing = !aside.empty() && IsRealFolder(target);
  if (!replacing && Exists(target)) return AlreadyThere(target);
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
  const fs::path parent = FolderOf(target).parent_path();
  if (const std::error_code synced = SyncToDisk(parent)) return {parent, synced};
  if (replacing) fs::remove_all(aside, error);
  return {};
}

FileReplaceResult NewFolder::Finish() {
  if (!m_open) return {m_staging, std::make_error_code(std::errc::invalid_argument)};
  const FileReplaceResult result = MoveIn(m_staging, m_target, m_replace ? m_aside : fs::path());
  // Once moved in, the staging folder is the target.
  if (!Exists(m_staging)) m_open = false;
  return result;
}
