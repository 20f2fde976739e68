#include "owArenaList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kChunk = 65536;

TEST(owArenaListTest, RequestsOfAChunkOrMoreFail) {
  struct Case {
    const char* name;
    size_t bytes;
    bool served;
  };
  const Case cases[] = {
      {"nothing", 0, false},
      {"one byte", 1, true},
      {"just under a chunk", kChunk - 8, true},
      {"a chunk", kChunk, false},
      {"more than a chunk", 10 * kChunk, false},
  };
  for (const Case& c : cases) {
    owArenaList_C arena(kChunk);
    EXPECT_EQ(arena.Alloc(c.bytes) != nullptr, c.served) << c.name;
  }
}

TEST(owArenaListTest, RecordsStayAlignedAndApartAsBlocksGrow) {
  struct Case {
    const char* name;
    int64_t total;
  };
  const Case cases[] = {{"one megabyte", int64_t{1} << 20}, {"64 megabytes", int64_t{64} << 20}};
  for (const Case& c : cases) {
    owArenaList_C arena(kChunk);
    // Odd sizes, some nearly a chunk, so that blocks fill up unevenly.
    std::vector<std::pair<unsigned char*, size_t>> records;
    int64_t requested = 0;
    for (size_t i = 0; requested < c.total; ++i) {
      const size_t bytes = i % 97 == 0 ? kChunk - 9 : 8 + i % 61;
      auto* p = static_cast<unsigned char*>(arena.Alloc(bytes));
      ASSERT_NE(p, nullptr) << c.name << ", request " << i;
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(void*), 0u) << c.name << ", request " << i;
      std::memset(p, static_cast<int>(i & 0xFF), bytes);
      records.emplace_back(p, bytes);
      requested += static_cast<int64_t>(bytes);
    }
    for (size_t i = 0; i < records.size(); ++i) {
      const auto [p, bytes] = records[i];
      ASSERT_EQ(p[0], i & 0xFF) << c.name << ", request " << i;
      ASSERT_EQ(p[bytes - 1], i & 0xFF) << c.name << ", request " << i;
    }
    EXPECT_GE(arena.UsedBytes(), requested) << c.name;
    EXPECT_GE(arena.ReservedBytes(), arena.UsedBytes()) << c.name;
    // Blocks grow with the arena, but never to more than twice what it holds plus one chunk.
    EXPECT_LE(arena.ReservedBytes(), 2 * arena.UsedBytes() + kChunk) << c.name;
  }
}

TEST(owArenaListTest, TextLargerThanAChunkGetsRoomOfItsOwn) {
  owArenaList_C arena(kChunk);
  ASSERT_NE(arena.Alloc(100), nullptr);
  const size_t units = 3 * kChunk;
  char16_t* text = arena.ReserveText(units);
  ASSERT_NE(text, nullptr);
  for (size_t i = 0; i < units; ++i) text[i] = static_cast<char16_t>(u'a' + i % 26);
  arena.CommitText(units);
  auto* after = static_cast<char16_t*>(arena.Alloc(64));
  ASSERT_NE(after, nullptr);
  std::memset(after, 0xFF, 64);
  EXPECT_EQ(text[units - 1], static_cast<char16_t>(u'a' + (units - 1) % 26));
  EXPECT_GE(arena.ReservedBytes(), static_cast<int64_t>(units * sizeof(char16_t)));
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer the part of a block not handed out is closed: writing past a record or
// past a committed text is caught.
TEST(owArenaListDeathTest, WritesPastWhatWasHandedOutAreCaught) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        owArenaList_C arena(kChunk);
        auto* record = static_cast<volatile char*>(arena.Alloc(16));
        record[16] = 1;
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        owArenaList_C arena(kChunk);
        char16_t* text = arena.ReserveText(64);
        arena.CommitText(4);
        *reinterpret_cast<volatile char16_t*>(text + 8) = u'x';
      },
      "use-after-poison");
}
#endif
