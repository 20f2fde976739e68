/*
 * Checks the decision whether an archive may be unpacked, taken from its total size, its number of
 * entries and the free bytes of the disk. The caps are tested before the free space, and the cases
 * sit on and just past each limit. FreeBytesOf is checked separately against the real disk.
 */
#include "UnpackRoom.h"

#include <gtest/gtest.h>

#include "TempDir.h"

namespace {

TEST(UnpackRoomTest, TheTotalSizeAndTheEntriesDecideAgainstTheCapsAndTheFreeSpaceLessTheMargin) {
  struct Case {
    const char* what;
    uint64_t total;
    uint64_t entries;
    uint64_t freeBytes;
    UnpackRoom expected;
  };
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  constexpr uint64_t kGiB = uint64_t{1} << 30;
  ASSERT_EQ(kMaxUnpackedBytes, 4 * kGiB);
  ASSERT_EQ(kUnpackFreeMargin, 64 * kMiB);
  ASSERT_EQ(kUnpackEntryBlock, 4096u);
  // Entries cost space too: 1000 empty ones need 1000 blocks of 4096 bytes, but only 999 are left
  // after the margin. With less free than the margin even an empty archive is refused; there an
  // unsigned subtraction would wrap round to a huge number.
  const Case cases[] = {
      {"small", 1000, 1, 10 * kGiB, UnpackRoom::kFits},
      {"exactly the cap", 4 * kGiB, 1, 10 * kGiB, UnpackRoom::kFits},
      {"over the cap", 4 * kGiB + 1, 1, 10 * kGiB, UnpackRoom::kOverCap},
      {"exactly the entry cap", 0, kMaxUnpackedEntries, 10 * kGiB, UnpackRoom::kFits},
      {"over the entry cap", 0, kMaxUnpackedEntries + 1, 10 * kGiB, UnpackRoom::kOverCap},
      {"exactly the free space less the margin", 2 * kGiB, 0, 2 * kGiB + 64 * kMiB, UnpackRoom::kFits},
      {"into the margin", 2 * kGiB + 1, 0, 2 * kGiB + 64 * kMiB, UnpackRoom::kOverFreeSpace},
      {"62 MiB onto a disk with 64 MiB free", 62 * kMiB, 3, 64 * kMiB, UnpackRoom::kOverFreeSpace},
      {"each empty entry takes a block", 0, 1000, 64 * kMiB + 999 * 4096, UnpackRoom::kOverFreeSpace},
      {"over both: the cap is told", 5 * kGiB, 1, 1 * kGiB, UnpackRoom::kOverCap},
      {"nothing onto a full disk", 0, 0, 0, UnpackRoom::kOverFreeSpace},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CheckUnpackRoom(c.total, c.entries, c.freeBytes), c.expected) << c.what;
}

TEST(UnpackRoomTest, TheFreeSpaceIsTheDisksOrUnlimitedWhenItCannotBeRead) {
  testsupport::TempDir temp;
  const uint64_t free = FreeBytesOf(temp.path());
  EXPECT_GT(free, 0u);
  EXPECT_LE(free, std::filesystem::space(temp.path()).capacity);
  // With the largest value as free space only the caps can refuse, so a failed query does not
  // block unpacking.
  EXPECT_EQ(FreeBytesOf(temp.path() / "no" / "such" / "folder"), UINT64_MAX);
}

}  // namespace
