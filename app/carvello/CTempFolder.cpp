#include "CTempFolder.h"

#include <cstdlib>
#include <string>
#include <system_error>
#include <utility>

CTempFolder::CTempFolder() {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return;
  std::string pattern = (base / "HTMXXXXXX").string();
  if (mkdtemp(pattern.data())) m_path = pattern;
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

void CTempFolder::Remove() {
  if (m_path.empty()) return;
  std::error_code error;
  std::filesystem::remove_all(m_path, error);
  m_path.clear();
}
