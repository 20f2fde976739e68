/*
 * Remembers one read per path in a process-wide map guarded by a mutex. Callers get a stamp from
 * StampOf, which takes no lock, and pass it to Find or Keep.
 */
#include "ExifReadCache.h"

#include "FileSystem.h"
#include "utUtf8Text.h"

ExifReadCache& ExifReadCache::Instance() {
  static ExifReadCache cache;
  return cache;
}

std::optional<ExifReadCache::Stamp_S> ExifReadCache::StampOf(const std::u16string& path) {
  platform::FileStatus status;
  if (!platform::pathStatus(utToUtf8(path), status)) return std::nullopt;
  return Stamp_S{status.device, status.inode, status.size, status.writeTime, status.changeTime};
}

std::optional<ExifReadCache::Read> ExifReadCache::Find(const std::u16string& path, const Stamp_S& stamp) const {
  const std::lock_guard lock(m_mutex);
  const auto found = m_entries.find(path);
  // An outdated stamp is just a miss: the entry stays until Keep replaces it or Clear empties the
  // map.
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
