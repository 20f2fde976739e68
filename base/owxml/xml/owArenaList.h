#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include <sanitizer/asan_interface.h>

// The blocks that an XML reader carves its records or its texts from. Records and texts are never
// freed one by one; they all go with the list. Only the newest block serves requests, so a request
// costs the same however many blocks there are; the few bytes an older block had left are not
// looked at again. One list serves either records or texts, since texts leave its free part at
// any even address. Each new block is as large as all blocks before it together, up to a limit,
// and large blocks are mapped on huge pages: a big tree takes its memory in few page faults, a
// small one stays small.
class owArenaList_C {
 public:
  explicit owArenaList_C(int chunkBytes);
  ~owArenaList_C();

  owArenaList_C(const owArenaList_C&) = delete;
  owArenaList_C& operator=(const owArenaList_C&) = delete;

  // Uninitialised bytes aligned for any record; null for requests of a whole chunk or more, or
  // when no memory can be had.
  void* Alloc(size_t bytes) {
    bytes = (bytes + kAlign - 1) / kAlign * kAlign;
    if (bytes == 0 || bytes > m_bytesLeft || bytes >= m_chunkBytes) return AllocInNewChunk(bytes);
    return Take(bytes);
  }

  // A value-initialised record of type T from the chunks, or null.
  template <class T>
  T* New() {
    void* p = Alloc(sizeof(T));
    return p ? new (p) T{} : nullptr;
  }

  // Room for at least units UTF-16 units, in the newest chunk or, for a text larger than a chunk,
  // in a block of its own; null when no memory can be had. CommitText keeps the first units units
  // of it; the rest serves the next request.
  char16_t* ReserveText(size_t units) {
    const size_t bytes = units * sizeof(char16_t);
    if (bytes > m_bytesLeft && !AddBlock(bytes)) return nullptr;
    ASAN_UNPOISON_MEMORY_REGION(m_cursor, bytes);
    m_reservedText = bytes;
    return reinterpret_cast<char16_t*>(m_cursor);
  }
  void CommitText(size_t units) {
    const size_t bytes = units * sizeof(char16_t);
    ASAN_POISON_MEMORY_REGION(m_cursor + bytes, m_reservedText - bytes);
    m_reservedText = 0;
    Take(bytes);
  }

  int64_t ReservedBytes() const { return m_reservedBytes; }
  int64_t UsedBytes() const { return m_usedBytes; }

 private:
  // Every record is rounded to this, so records with pointers stay aligned inside a chunk.
  static constexpr size_t kAlign = alignof(void*);

  void* Take(size_t bytes) {
    void* p = m_cursor;
    ASAN_UNPOISON_MEMORY_REGION(p, bytes);
    m_cursor += bytes;
    m_bytesLeft -= bytes;
    m_usedBytes += static_cast<int64_t>(bytes);
    return p;
  }
  struct Block {
    std::byte* base;
    size_t bytes;
  };

  // Makes a new block of at least the given size the newest.
  bool AddBlock(size_t bytes);
  void* AllocInNewChunk(size_t bytes);

  size_t m_chunkBytes;
  int64_t m_reservedBytes = 0;
  int64_t m_usedBytes = 0;
  // The part of the newest block not handed out yet.
  std::byte* m_cursor = nullptr;
  size_t m_bytesLeft = 0;
  // Bytes of the last ReserveText; under AddressSanitizer only they are open until CommitText.
  size_t m_reservedText = 0;
  std::vector<Block> m_blocks;
};

// Appends a record to a singly linked first/last chain of arena records.
template <class T, class U>
void owAppend(T*& first, T*& last, U* record) {
  if (last) {
    last->next = record;
  } else {
    first = record;
  }
  last = record;
}
