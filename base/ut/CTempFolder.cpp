#include "CTempFolder.h"

#include <string>
#include <system_error>
#include <utility>

#include "FileSystem.h"
#include "ProcessInfo.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kUniqueLength = 6;

fs::path BaseFolder(const fs::path& base) {
  if (!base.empty()) return base;
  std::error_code error;
  fs::path temp = fs::temp_directory_path(error);
  return error ? fs::path() : temp;
}

// "<program>-" for the running program; "run-" when its file cannot be read.
std::string NamePrefix() {
  static const std::string prefix = [] {
    const std::string program = fs::path(platform::programFilePath()).filename().string();
    return (program.empty() ? std::string("run") : program) + '-';
  }();
  return prefix;
}

// The process id in a name "<prefix><id>-XXXXXX"; 0 for any other name.
int OwnerProcess(const std::string& name) {
  const std::string prefix = NamePrefix();
  const size_t cut = name.find('-', prefix.size());
  if (name.compare(0, prefix.size(), prefix) != 0 || cut == std::string::npos || cut == prefix.size() ||
      name.size() != cut + 1 + kUniqueLength)
    return 0;
  int id = 0;
  for (size_t i = prefix.size(); i < cut; ++i) {
    if (name[i] < '0' || name[i] > '9' || id > 100000000) return 0;
    id = id * 10 + (name[i] - '0');
  }
  return id;
}

}  // namespace

fs::path CTempFolder::Pattern(const fs::path& base) {
  const fs::path folder = BaseFolder(base);
  if (folder.empty()) return {};
  return folder / (NamePrefix() + std::to_string(platform::currentProcessId()) + '-' +
                   std::string(kUniqueLength, 'X'));
}

CTempFolder::CTempFolder(const fs::path& base) {
  std::string pattern = Pattern(base).string();
  if (!pattern.empty() && platform::makeUniqueFolder(pattern)) m_path = pattern;
}

void CTempFolder::RemoveLeftBehind(const fs::path& base) {
  const fs::path folder = BaseFolder(base);
  if (folder.empty()) return;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const int owner = OwnerProcess(entry.path().filename().string());
    // Only this user's own folders (no links), of runs that are gone.
    if (owner <= 0 || owner == platform::currentProcessId() ||
        !platform::isOwnFolder(entry.path().string()) || !platform::processHasEnded(owner))
      continue;
    std::error_code removal;
    fs::remove_all(entry.path(), removal);
  }
}

CTempFolder::~CTempFolder() { Remove(); }

CTempFolder::CTempFolder(CTempFolder&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}

CTempFolder& CTempFolder::operator=(CTempFolder&& other) noexcept {
  if (this != &other) {
    Remove();
    m_path = std::exchange(other.m_path, {});
  }
  return *this;
}

fs::path CTempFolder::Release() { return std::exchange(m_path, {}); }

void CTempFolder::Remove() {
  if (m_path.empty()) return;
  std::error_code error;
  fs::remove_all(m_path, error);
  m_path.clear();
}
