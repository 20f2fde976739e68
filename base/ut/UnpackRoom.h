#pragma once

#include <cstdint>
#include <filesystem>

// The guard against archives that unpack to far more than they hold ("zip bombs"): what decides is
// the total size the archive's table declares for its entries, which the readers never write past,
// against a fixed cap and the free space of the disk it unpacks to. An entry's own compression
// ratio says nothing: a database of freed, zeroed pages packs a thousand to one.
enum class UnpackRoom {
  kFits,
  kOverCap,        // more than the cap
  kOverFreeSpace,  // more than the disk has free
};

// The most any archive of the programs may unpack to.
inline constexpr uint64_t kMaxUnpackedBytes = uint64_t{4} << 30;

UnpackRoom CheckUnpackRoom(uint64_t total, uint64_t freeBytes);
// The bytes free for the user on the disk of the folder; the largest value when that cannot be read.
uint64_t FreeBytesOf(const std::filesystem::path& folder);
