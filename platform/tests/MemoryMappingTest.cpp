#include "MemoryMapping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr size_t kHugePage = size_t{2} << 20;

TEST(MemoryMappingTest, EmptyRequestsGiveNoMemory) {
  EXPECT_EQ(mapMemory(0), nullptr);
  EXPECT_EQ(mapLargeMemory(0), nullptr);
}

TEST(MemoryMappingTest, BlocksAreZeroFilledAndWritableToTheirEnd) {
  struct Case {
    const char* name;
    size_t size;
    bool large;
    bool hugeAligned;
  };
  const Case cases[] = {
      {"one byte", 1, false, false},
      {"one byte, large", 1, true, false},
      {"below a huge page", kHugePage - 1, true, false},
      {"one huge page", kHugePage, true, true},
      {"a huge page and a byte", kHugePage + 1, true, true},
      {"odd size past two huge pages", 2 * kHugePage + 12345, true, true},
      {"odd size, plain", 2 * kHugePage + 12345, false, false},
  };
  for (const Case& c : cases) {
    auto* block = static_cast<unsigned char*>(c.large ? mapLargeMemory(c.size) : mapMemory(c.size));
    ASSERT_NE(block, nullptr) << c.name;
    if (c.hugeAligned) {
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kHugePage, 0u) << c.name;
    }
    EXPECT_EQ(block[0], 0) << c.name;
    EXPECT_EQ(block[c.size / 2], 0) << c.name;
    EXPECT_EQ(block[c.size - 1], 0) << c.name;
    std::memset(block, 0xA5, c.size);
    EXPECT_EQ(block[c.size - 1], 0xA5) << c.name;
    unmapMemory(block, c.size);
  }
}

TEST(MemoryMappingTest, LargeBlocksDoNotOverlap) {
  const size_t size = kHugePage + 4096;
  auto* first = static_cast<unsigned char*>(mapLargeMemory(size));
  auto* second = static_cast<unsigned char*>(mapLargeMemory(size));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  std::memset(first, 1, size);
  std::memset(second, 2, size);
  EXPECT_EQ(first[size - 1], 1);
  EXPECT_EQ(second[0], 2);
  EXPECT_TRUE(first + size <= second || second + size <= first);
  unmapMemory(first, size);
  unmapMemory(second, size);
}

}  // namespace
}  // namespace platform
