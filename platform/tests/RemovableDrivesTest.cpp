#include "RemovableDrives.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Environment.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class RemovableDrivesTest : public testsupport::TempDirTest {
 protected:
  RemovableDrivesTest()
      : sysRoot_(platform::env::kSysRoot, (tempPath() / "sys").string()),
        mounts_(platform::env::kMountsFile, (tempPath() / "mounts").string()) {}

  // A disk under <sys>/block with its removable flag and partition folders.
  void addDisk(const std::string& disk, const std::string& removable, const std::vector<std::string>& parts) {
    const fs::path folder = tempPath() / "sys" / "block" / disk;
    fs::create_directories(folder);
    std::ofstream(folder / "removable") << removable << "\n";
    for (const std::string& part : parts) fs::create_directories(folder / part);
  }
  void writeMounts(const std::string& text) { std::ofstream(tempPath() / "mounts") << text; }

  testsupport::ScopedEnv sysRoot_;
  testsupport::ScopedEnv mounts_;
};

TEST_F(RemovableDrivesTest, ListsMountsOfRemovableDisksInTableOrder) {
  addDisk("sda", "0", {"sda1", "sda2"});
  addDisk("sdb", "1", {"sdb1"});
  addDisk("sdc", "1", {});
  addDisk("mmcblk0", "1", {"mmcblk0p1"});
  writeMounts(
      "/dev/sda1 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "/dev/sdb1 /media/u/GPS\\040LOG vfat rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "/dev/sdc /mnt/whole/ vfat rw 0 0\n"
      "/dev/sdd1 /mnt/unknown vfat rw 0 0\n"
      "/dev/mmcblk0p1 /mnt/card vfat rw 0 0\n"
      "broken-line\n");
  std::vector<platform::RemovableDrive> drives;
  ASSERT_TRUE(platform::listRemovableDrives(drives));
  struct Case {
    const char* root;
    const char* device;
  };
  const Case expected[] = {
      {"/media/u/GPS LOG", "/dev/sdb1"}, {"/mnt/whole", "/dev/sdc"}, {"/mnt/card", "/dev/mmcblk0p1"}};
  ASSERT_EQ(drives.size(), std::size(expected));
  for (size_t i = 0; i < drives.size(); ++i) {
    EXPECT_EQ(drives[i].root, expected[i].root) << i;
    EXPECT_EQ(drives[i].device, expected[i].device) << i;
  }
}

TEST_F(RemovableDrivesTest, AMountOverADriveHidesIt) {
  addDisk("sdb", "1", {"sdb1"});
  addDisk("sda", "0", {"sda3"});
  writeMounts("/dev/sdb1 /mnt/a vfat rw 0 0\n/dev/sda3 /mnt/a ext4 rw 0 0\n/dev/sdb1 /mnt/b vfat rw 0 0\n");
  std::vector<platform::RemovableDrive> drives;
  ASSERT_TRUE(platform::listRemovableDrives(drives));
  ASSERT_EQ(drives.size(), 1u);
  EXPECT_EQ(drives[0].root, "/mnt/b");
}

TEST_F(RemovableDrivesTest, MissingMountTableGivesFalseAndNothing) {
  std::vector<platform::RemovableDrive> drives{{"/x", "/dev/x"}};
  EXPECT_FALSE(platform::listRemovableDrives(drives));
  EXPECT_TRUE(drives.empty());
}

}  // namespace
