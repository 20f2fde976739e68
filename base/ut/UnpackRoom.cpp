/*
 * Decides by arithmetic alone whether an unpack may start, the fixed caps before the free space.
 */
#include "UnpackRoom.h"

#include <limits>
#include <system_error>

UnpackRoom CheckUnpackRoom(uint64_t total, uint64_t entries, uint64_t freeBytes) {
  if (total > kMaxUnpackedBytes || entries > kMaxUnpackedEntries) return UnpackRoom::kOverCap;
  // Under both caps the sum cannot overflow.
  const uint64_t needed = total + entries * kUnpackEntryBlock + kUnpackFreeMargin;
  // An exact fit passes; one entry of 1048576 bytes needs 1048576 + 4096 + 67108864 = 68161536.
  if (needed > freeBytes) return UnpackRoom::kOverFreeSpace;
  return UnpackRoom::kFits;
}

uint64_t FreeBytesOf(const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::space_info space = std::filesystem::space(folder, error);
  // With the largest value, only the caps decide.
  return error ? std::numeric_limits<uint64_t>::max() : space.available;
}
