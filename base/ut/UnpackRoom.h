#pragma once

#include <cstdint>
#include <filesystem>

// The guard against archives that unpack to far more than they hold ("zip bombs"): what decides is
// the total size the archive's table declares for its entries, which the readers never write past,
// against a fixed cap and the free space of the disk it unpacks to, of which a margin stays free;
// the number of entries has a cap of its own, and each entry takes at least a disk block. An
// entry's own compression ratio says nothing: a database of freed, zeroed pages packs a thousand
// to one.
enum class UnpackRoom {
  kFits,
  kOverCap,        // more than the cap, in bytes or in entries
  kOverFreeSpace,  // more than the disk has free, less the margin
};

// The most any archive of the programs may unpack to.
inline constexpr uint64_t kMaxUnpackedBytes = uint64_t{4} << 30;
// The most entries any archive of the programs may hold.
inline constexpr uint64_t kMaxUnpackedEntries = 100000;
// What an unpack leaves free on the disk, so that the programs and the system can still write.
inline constexpr uint64_t kUnpackFreeMargin = uint64_t{64} << 20;
// The least disk space an entry takes, however small it is.
inline constexpr uint64_t kUnpackEntryBlock = 4096;

UnpackRoom CheckUnpackRoom(uint64_t total, uint64_t entries, uint64_t freeBytes);
// The bytes free for the user on the disk of the folder; the largest value when that cannot be read.
uint64_t FreeBytesOf(const std::filesystem::path& folder);
