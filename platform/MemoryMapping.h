#pragma once

#include <cstddef>

namespace platform {

// Anonymous read-write memory of the given size, zero-filled (stands in for a page-file mapping);
// null on failure. Give it back with unmapMemory and the same size.
void* mapMemory(size_t size);
// The same for a block that is filled from its start, as an arena's: a block of a huge page or
// more starts on a huge-page boundary and asks for huge pages where the system gives them, so
// filling it takes few page faults. Plain pages where it does not.
void* mapLargeMemory(size_t size);
void unmapMemory(void* base, size_t size);

}  // namespace platform
