#include "MemoryMapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

namespace {

// The transparent huge page of x86-64 and of 4 KB-page ARM64.
constexpr size_t kHugePageBytes = size_t{2} << 20;

}  // namespace

void* mapMemory(size_t size) {
  if (size == 0) return nullptr;
  void* base = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}

void* mapLargeMemory(size_t size) {
  if (size < kHugePageBytes || size > SIZE_MAX / 2) return mapMemory(size);
  // Map a huge page more than asked and give back the ends outside the aligned block; the block
  // ends on a page boundary, as unmapMemory gives back whole pages.
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  const size_t pages = (size + page - 1) / page * page;
  auto* mapped = static_cast<std::byte*>(mapMemory(pages + kHugePageBytes));
  if (!mapped) return nullptr;
  const auto address = reinterpret_cast<uintptr_t>(mapped);
  const size_t head = (kHugePageBytes - address % kHugePageBytes) % kHugePageBytes;
  std::byte* base = mapped + head;
  if (head > 0) ::munmap(mapped, head);
  ::munmap(base + pages, kHugePageBytes - head);
  // Only a hint: without huge pages the block works the same with plain ones.
  ::madvise(base, size, MADV_HUGEPAGE);
  return base;
}

void unmapMemory(void* base, size_t size) {
  if (base != nullptr) ::munmap(base, size);
}

}  // namespace platform
