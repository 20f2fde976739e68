/*
 * Judges entries and paths for code that must not be led out of a folder. The checks that look at
 * the disk use symlink_status, which reports a link as a link, while the name and path functions
 * work on the text alone and also accept paths that do not exist.
 */
#include "ProjectEntry.h"

#include <algorithm>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

bool IsPlainFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(fs::symlink_status(path, error));
}

bool IsRealFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(fs::symlink_status(path, error));
}

bool EntryExists(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

bool IsPlainRelative(const fs::path& path) {
  if (path.empty() || path.is_absolute() || path.has_root_name()) return false;
  // A trailing separator yields an empty last part, so "icon/" is refused where "icon" passes.
  return std::none_of(path.begin(), path.end(),
                      [](const fs::path& part) { return part.empty() || part == "." || part == ".."; });
}

bool IsPlainName(const fs::path& name) {
  return IsPlainRelative(name) && std::distance(name.begin(), name.end()) == 1;
}

fs::path FolderOf(const fs::path& folder) {
  const fs::path normal = folder.lexically_normal();
  return normal.has_filename() ? normal : normal.parent_path();
}

fs::path Below(const fs::path& root, const fs::path& path) {
  fs::path relative = path.lexically_normal().lexically_relative(root.lexically_normal());
  if (!relative.has_filename()) relative = relative.parent_path();  // a folder named with its slash
  // With root "/p", "/p/icon/" gives "icon"; "/p" itself gives "." and "/q" gives "../q", which
  // both fail the check and come back empty.
  return IsPlainRelative(relative) ? relative : fs::path();
}

bool PassesThroughLink(const fs::path& root, const fs::path& relative) {
  fs::path walked = root;
  for (const fs::path& part : relative) {
    walked /= part;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(walked, error);
    if (fs::is_symlink(status)) return true;
    if (!fs::exists(status)) return false;  // nothing further down is there
  }
  return false;
}
