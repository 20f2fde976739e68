#include "UnpackRoom.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

TEST(UnpackRoomTest, TheTotalSizeDecidesAgainstTheCapAndTheFreeSpace) {
  struct Case {
    const char* what;
    uint64_t total;
    uint64_t freeBytes;
    UnpackRoom expected;
  };
  constexpr uint64_t kGiB = uint64_t{1} << 30;
  ASSERT_EQ(kMaxUnpackedBytes, 4 * kGiB);
  const Case cases[] = {
      {"small", 1000, 10 * kGiB, UnpackRoom::kFits},
      {"exactly the cap", 4 * kGiB, 10 * kGiB, UnpackRoom::kFits},
      {"over the cap", 4 * kGiB + 1, 10 * kGiB, UnpackRoom::kOverCap},
      {"exactly the free space", 2 * kGiB, 2 * kGiB, UnpackRoom::kFits},
      {"over the free space", 2 * kGiB + 1, 2 * kGiB, UnpackRoom::kOverFreeSpace},
      {"over both: the cap is told", 5 * kGiB, 1 * kGiB, UnpackRoom::kOverCap},
      {"nothing", 0, 0, UnpackRoom::kFits},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckUnpackRoom(c.total, c.freeBytes), c.expected) << c.what;
}

TEST(UnpackRoomTest, TheFreeSpaceIsTheDisksOrUnlimitedWhenItCannotBeRead) {
  testsupport::TempDir temp;
  const uint64_t free = FreeBytesOf(temp.path());
  EXPECT_GT(free, 0u);
  EXPECT_LE(free, std::filesystem::space(temp.path()).capacity);
  EXPECT_EQ(FreeBytesOf(temp.path() / "no" / "such" / "folder"), UINT64_MAX);
}

}  // namespace
