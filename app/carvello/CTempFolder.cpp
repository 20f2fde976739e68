/*
 * Makes a temporary folder for one process and deletes it again, along with folders of earlier
 * runs that ended without doing so. The process id in the folder's name ties the two together: the
 * constructor writes it, and RemoveLeftBehind reads it back to ask whether that process still
 * exists. An object with an empty path owns nothing, which is the state after a failed creation, a
 * move or a removal.
 */
#include "CTempFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char kPrefix[] = "HTM";

std::filesystem::path BaseFolder(const std::filesystem::path& base) {
  if (!base.empty()) return base;
  std::error_code error;
  std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  return error ? std::filesystem::path() : temp;
}

// The process id in a name "HTM<id>_XXXXXX"; 0 for any other name.
pid_t OwnerProcess(const std::string& name) {
  const size_t prefix = sizeof kPrefix - 1;
  const size_t cut = name.find('_', prefix);
  // HTM123_abcdef has its cut at 6 and a size of 13: the underscore and the six characters mkdtemp
  // fills in.
  if (name.compare(0, prefix, kPrefix) != 0 || cut == std::string::npos || cut == prefix ||
      name.size() != cut + 7)
    return 0;
  pid_t id = 0;
  for (size_t i = prefix; i < cut; ++i) {
    // Checked before the multiplication, the limit keeps id at 1000000009 or less, within 32 bits.
    if (name[i] < '0' || name[i] > '9' || id > 100000000) return 0;
    id = id * 10 + (name[i] - '0');
  }
  return id;
}

}  // namespace

CTempFolder::CTempFolder(const std::filesystem::path& base) {
  const std::filesystem::path folder = BaseFolder(base);
  if (folder.empty()) return;
  std::string pattern = (folder / (kPrefix + std::to_string(::getpid()) + "_XXXXXX")).string();
  if (mkdtemp(pattern.data())) m_path = pattern;
}

void CTempFolder::RemoveLeftBehind(const std::filesystem::path& base) {
  const std::filesystem::path folder = BaseFolder(base);
  if (folder.empty()) return;
  std::error_code error;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error)) {
    const pid_t owner = OwnerProcess(entry.path().filename().string());
    struct stat status = {};
    // Only this user's own folders (no links), of runs that are gone.
    if (owner <= 0 || owner == ::getpid() || ::lstat(entry.path().c_str(), &status) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
      continue;
    // Signal 0 delivers nothing and only probes. A failure other than ESRCH, such as EPERM, does
    // not show that the process is gone, so the folder stays.
    if (::kill(owner, 0) == 0 || errno != ESRCH) continue;
    std::error_code removal;
    std::filesystem::remove_all(entry.path(), removal);
  }
}

CTempFolder::~CTempFolder() { Remove(); }

CTempFolder::CTempFolder(CTempFolder&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}

CTempFolder& CTempFolder::operator=(CTempFolder&& other) noexcept {
  if (this != &other) {
    // The folder held so far goes first, or nothing would own it any more. Without the test above,
    // a self-assignment would delete the folder in use.
    Remove();
    m_path = std::exchange(other.m_path, {});
  }
  return *this;
}

void CTempFolder::Remove() {
  if (m_path.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(m_path, error);
  m_path.clear();
}
