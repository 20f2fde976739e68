#include "owArenaList.h"

#include <algorithm>

owArenaList_C::owArenaList_C(int chunkBytes)
    : m_chunkBytes(chunkBytes > 0 ? static_cast<size_t>(chunkBytes) : 0) {
  AddBlock(0);
}

owArenaList_C::~owArenaList_C() = default;

bool owArenaList_C::AddBlock(size_t bytes) {
  const size_t size = std::max(bytes, m_chunkBytes);
  if (size == 0) return false;
  // new of std::byte leaves the block uninitialised: records are value-initialised when made.
  std::unique_ptr<std::byte[]> block(new (std::nothrow) std::byte[size]);
  if (!block) return false;
  m_cursor = block.get();
  m_bytesLeft = size;
  m_reservedBytes += static_cast<int64_t>(size);
  m_blocks.push_back(std::move(block));
  return true;
}

void* owArenaList_C::AllocInNewChunk(size_t bytes) {
  if (bytes == 0 || bytes >= m_chunkBytes || !AddBlock(bytes)) return nullptr;
  return Take(bytes);
}
