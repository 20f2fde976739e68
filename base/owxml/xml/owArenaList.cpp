#include "owArenaList.h"

#include <algorithm>

#include "MemoryMapping.h"

namespace {

// Blocks stop growing here, so the untouched end of the newest block stays small next to the
// tree.
constexpr size_t kMaxBlockBytes = size_t{32} << 20;

}  // namespace

owArenaList_C::owArenaList_C(int chunkBytes)
    : m_chunkBytes(chunkBytes > 0 ? static_cast<size_t>(chunkBytes) : 0) {
  AddBlock(0);
}

owArenaList_C::~owArenaList_C() {
  for (const Block& block : m_blocks) {
    ASAN_UNPOISON_MEMORY_REGION(block.base, block.bytes);
    platform::unmapMemory(block.base, block.bytes);
  }
}

bool owArenaList_C::AddBlock(size_t bytes) {
  const auto reserved = static_cast<size_t>(m_reservedBytes);
  const size_t size = std::max({bytes, m_chunkBytes, std::min(reserved, kMaxBlockBytes)});
  auto* base = static_cast<std::byte*>(platform::mapLargeMemory(size));
  if (!base) return false;
  // Under AddressSanitizer the bytes not handed out yet are closed, so an overrun is caught.
  ASAN_POISON_MEMORY_REGION(base, size);
  m_blocks.push_back({base, size});
  m_cursor = base;
  m_bytesLeft = size;
  m_reservedBytes += static_cast<int64_t>(size);
  return true;
}

void* owArenaList_C::AllocInNewChunk(size_t bytes) {
  if (bytes == 0 || bytes >= m_chunkBytes || !AddBlock(bytes)) return nullptr;
  return Take(bytes);
}
