#include "ExifReadCache.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "FileSystem.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class ExifReadCacheTest : public testsupport::TempDirTest {
 protected:
  void TearDown() override { ExifReadCache::Instance().Clear(); }
};

// A photo put in the place of one read before, of the same size and with the same modification
// time (unpacked from an archive, or copied with its time kept), is read anew.
TEST_F(ExifReadCacheTest, AnotherFileInThePlaceOfAReadOneIsReadAnew) {
  const fs::path photo = temp().writeFile("a.jpg", "first picture");
  const fs::path kept = tempPath() / "old.jpg";
  // The old file stays, so the new one cannot get its inode back.
  fs::create_hard_link(photo, kept);
  const std::optional<ExifReadCache::Stamp_S> before = ExifReadCache::StampOf(photo.u16string());
  ASSERT_TRUE(before.has_value());
  ExifInfo_S fields;
  fields.latitude = 47.5;
  ExifReadCache::Instance().Keep(photo.u16string(), *before, fields);
  ASSERT_TRUE(ExifReadCache::Instance().Find(photo.u16string(), *before).has_value());

  const fs::path fresh = temp().writeFile("b.jpg", "other picture");
  fs::last_write_time(fresh, fs::last_write_time(photo));
  fs::rename(fresh, photo);
  const std::optional<ExifReadCache::Stamp_S> after = ExifReadCache::StampOf(photo.u16string());
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->size, before->size);
  EXPECT_EQ(after->modified, before->modified);
  EXPECT_FALSE(ExifReadCache::Instance().Find(photo.u16string(), *after).has_value());
}

// The stamp holds the file's identity and its change time, which no tool that keeps the
// modification time can keep.
TEST_F(ExifReadCacheTest, TheStampHoldsTheIdentityAndTheChangeTime) {
  const fs::path photo = temp().writeFile("a.jpg", "picture");
  platform::FileStatus status;
  ASSERT_TRUE(platform::pathStatus(photo.string(), status));
  const std::optional<ExifReadCache::Stamp_S> stamp = ExifReadCache::StampOf(photo.u16string());
  ASSERT_TRUE(stamp.has_value());
  EXPECT_EQ(stamp->device, status.device);
  EXPECT_EQ(stamp->inode, status.inode);
  EXPECT_EQ(stamp->changed, status.changeTime);
  EXPECT_EQ(stamp->modified, status.writeTime);
  EXPECT_EQ(stamp->size, 7u);
  EXPECT_FALSE(ExifReadCache::StampOf((tempPath() / "missing.jpg").u16string()).has_value());
}

}  // namespace
