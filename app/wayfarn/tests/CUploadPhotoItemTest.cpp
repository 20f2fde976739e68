/*
 * Checks how MergeUploadItems brings the upload items in line with a new selection: photos that
 * stay keep their typed options, new ones get blank items, and the list follows the order of the
 * selection.
 */
#include "wayfarn/CUploadPhotoItem.h"

#include <gtest/gtest.h>

namespace {

// Photos are compared by address only; these are never read.
CPhoto* Photo(int n) { return reinterpret_cast<CPhoto*>(static_cast<uintptr_t>(0x1000 * n)); }

TEST(CUploadPhotoItemTest, LeavingTheSelectionKeepsTheOptionsOfPhotosStillTicked) {
  std::list<CUploadPhotoItem> items;
  MergeUploadItems(items, {Photo(1), Photo(2), Photo(3)});
  ASSERT_EQ(items.size(), 3u);
  for (CUploadPhotoItem& item : items) {
    EXPECT_TRUE(item.info.title.empty());
    item.info.title = u"typed";
    item.info.tags = u"t";
    item.filledFromPhoto = true;
  }
  // Photo 2 leaves and photo 4 takes its place, so one merge shows keeping, dropping and
  // inserting.
  MergeUploadItems(items, {Photo(1), Photo(4), Photo(3)});
  ASSERT_EQ(items.size(), 3u);
  auto at = items.begin();
  EXPECT_EQ(at->photo, Photo(1));
  EXPECT_EQ(at->info.title, u"typed");
  EXPECT_TRUE(at->filledFromPhoto);
  ++at;
  EXPECT_EQ(at->photo, Photo(4));
  EXPECT_TRUE(at->info.title.empty());
  EXPECT_FALSE(at->filledFromPhoto);
  ++at;
  EXPECT_EQ(at->photo, Photo(3));
  EXPECT_EQ(at->info.tags, u"t");

  MergeUploadItems(items, {});
  EXPECT_TRUE(items.empty());
}

}  // namespace
