#include "ExifReadCache.h"

#include <filesystem>

ExifReadCache& ExifReadCache::Instance() {
  static ExifReadCache cache;
  return cache;
}

std::optional<ExifReadCache::Stamp_S> ExifReadCache::StampOf(const std::u16string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path file(path);
  const uintmax_t size = fs::file_size(file, error);
  if (error) return std::nullopt;
  const fs::file_time_type modified = fs::last_write_time(file, error);
  if (error) return std::nullopt;
  return Stamp_S{size, static_cast<int64_t>(modified.time_since_epoch().count())};
}

std::optional<ExifReadCache::Read> ExifReadCache::Find(const std::u16string& path, const Stamp_S& stamp) const {
  const std::lock_guard lock(m_mutex);
  const auto found = m_entries.find(path);
  if (found == m_entries.end() || !(found->second.stamp == stamp)) return std::nullopt;
  return found->second.read;
}

void ExifReadCache::Keep(const std::u16string& path, const Stamp_S& stamp, Read read) {
  const std::lock_guard lock(m_mutex);
  m_entries[path] = {stamp, std::move(read)};
}

void ExifReadCache::Clear() {
  const std::lock_guard lock(m_mutex);
  m_entries.clear();
}
