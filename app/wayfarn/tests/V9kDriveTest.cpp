/*
 * Checks how a logger is found among mounted drives and how its session files are located, listed
 * and named. The fixture points two environment variables at a mount table and a block device tree
 * in its temporary folder, so no real drive is involved. A test makes folders with drive(), fills
 * them with touch(), and writes the table with mount() before it asks for the logger. Tests that
 * start from a known root skip the table.
 */
#include "wayfarn/V9kDrive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Environment.h"
#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

std::string Str(const utWString_C& text) {
  return utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength())));
}
utWString_C Wide(const std::string& text) { return utWString_C(utFromUtf8(text).c_str()); }

// Removable drives offered through a mount table and a block device tree of the test's own.
class V9kDriveTest : public testsupport::TempDirTest {
 protected:
  // The base class has made the temporary folder by now, so the paths can be built here. The mount
  // table itself does not exist until a test calls mount().
  V9kDriveTest()
      : sysRoot_(platform::env::kSysRoot, (tempPath() / "sys").string()),
        mounts_(platform::env::kMountsFile, (tempPath() / "mounts").string()) {
    for (const char* disk : {"sdb", "sdc", "sdd"}) {
      // The partition is a folder inside its disk and the removable flag belongs to the disk, so
      // /dev/sdb1 has to be traced back to sdb to read it.
      fs::create_directories(tempPath() / "sys" / "block" / disk / (std::string(disk) + "1"));
      // Only sdd is written as fixed; its third letter is the d tested here.
      std::ofstream(tempPath() / "sys" / "block" / disk / "removable")
          << (disk[2] == 'd' ? "0" : "1") << "\n";
    }
  }

  fs::path drive(const std::string& name) {
    const fs::path root = tempPath() / name;
    fs::create_directories(root);
    return root;
  }
  static void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
  }
  // Each call replaces the whole table, so a test can change what is mounted between two searches.
  // The stream closes on return, which puts the rows on disk before the next search.
  void mount(const std::vector<std::pair<std::string, fs::path>>& table) {
    std::ofstream out(tempPath() / "mounts");
    for (const auto& [device, root] : table) out << device << " " << root.string() << " vfat rw 0 0\n";
  }

  testsupport::ScopedEnv sysRoot_;
  testsupport::ScopedEnv mounts_;
};

TEST_F(V9kDriveTest, TheLastRemovableDriveWithTheMarkerIsTheLogger) {
  const fs::path stick = drive("stick");     // removable, no marker
  const fs::path first = drive("logger1");   // removable, marker in mixed case
  const fs::path second = drive("logger2");  // removable, marker in upper case
  const fs::path fixed = drive("fixed");     // marker, but not removable
  touch(stick / "CONFIG" / "other.sys");
  touch(first / "Config" / "DEVICE.SYS");
  touch(second / "CONFIG" / "Device.sys");
  touch(fixed / "CONFIG" / "Device.sys");
  // The stick is the last row but has no marker, and the fixed drive has one but is not removable,
  // so the choice is between the two loggers and the later wins. The expected path ends in a
  // separator, which joining with "" adds.
  mount({{"/dev/sdb1", first}, {"/dev/sdc1", second}, {"/dev/sdd1", fixed}, {"/dev/sdb1", stick}});
  EXPECT_EQ(Str(V9kDrive::FindLoggerRoot()), (second / "").string());

  mount({{"/dev/sdb1", first}, {"/dev/sdd1", fixed}});
  EXPECT_EQ(Str(V9kDrive::FindLoggerRoot()), (first / "").string());
  mount({{"/dev/sdb1", stick}, {"/dev/sdd1", fixed}});
  EXPECT_TRUE(V9kDrive::FindLoggerRoot().IsEmpty());
}

TEST_F(V9kDriveTest, AMarkerThatIsAFolderDoesNotCount) {
  const fs::path root = drive("odd");
  fs::create_directories(root / "CONFIG" / "Device.sys");
  EXPECT_FALSE(V9kDrive::IsLoggerRoot(Wide((root / "").string())));
}

TEST_F(V9kDriveTest, SessionFoldersAndFilesAreFoundWhateverTheirCase) {
  const fs::path root = drive("logger");
  touch(root / "CONFIG" / "device.SYS");
  touch(root / "session" / "Circuit" / "10051201.BIN");
  touch(root / "session" / "Circuit" / "10051201.DAT");
  touch(root / "session" / "Circuit" / "10051102.bin");
  touch(root / "session" / "Circuit" / "notes.txt");
  touch(root / "session" / "Circuit" / ".BIN");
  fs::create_directories(root / "session" / "Circuit" / "folder.BIN");
  touch(root / "session" / "GPSLOG" / "991231A.Bin");

  // The session folder is lower case on disk, and the path comes back with the spelling found
  // there.
  const utWString_C sessions = V9kDrive::SessionRoot(Wide((root / "").string()));
  EXPECT_EQ(Str(sessions), (root / "session" / "").string());
  const struct {
    V9kDrive::Category category;
    std::string folder;
    std::vector<std::string> files;
  } cases[] = {
      {V9kDrive::kCircuit, "Circuit", {"10051102.bin", "10051201.BIN"}},
      {V9kDrive::kDrag, "", {}},
      {V9kDrive::kGpsLog, "GPSLOG", {"991231A.Bin"}},
  };
  // Files are compared by position: 10051102.bin was made after 10051201.BIN but must come first.
  // The .DAT and .txt files, the bare .BIN and the folder named folder.BIN must not be listed. The
  // drag folder was never made, so its path is empty, and listing an empty path must give no
  // files.
  for (const auto& c : cases) {
    const utWString_C folder = V9kDrive::CategoryFolder(sessions, c.category);
    const std::string expected = c.folder.empty() ? "" : (root / "session" / c.folder / "").string();
    EXPECT_EQ(Str(folder), expected) << c.category;
    std::vector<utWString_C> files;
    V9kDrive::ListSessionFiles(folder, files);
    ASSERT_EQ(files.size(), c.files.size()) << c.category;
    for (size_t i = 0; i < files.size(); ++i)
      EXPECT_EQ(Str(files[i]), (root / "session" / c.folder / c.files[i]).string()) << c.category;
  }
  EXPECT_TRUE(V9kDrive::CategoryFolder(sessions, static_cast<V9kDrive::Category>(3)).IsEmpty());
  EXPECT_TRUE(V9kDrive::SessionRoot(Wide((tempPath() / "nowhere" / "").string())).IsEmpty());
}

// The first six characters are read as year, month and day in the 2000s and the rest is the run,
// so 991231A shows as 2099-12-31 RunA. Six characters leave the run empty; fewer are shown
// unchanged.
TEST(V9kSessionNameTest, BaseNamesShowAsDateAndRun) {
  const struct {
    const char16_t* base;
    const char* shown;
  } cases[] = {{u"10051201", "2010-05-12 Run01"},
               {u"991231A", "2099-12-31 RunA"},
               {u"100512", "2010-05-12 Run"},
               {u"10051", "10051"},
               {u"", ""},
               {u"1", "1"}};
  for (const auto& c : cases) EXPECT_EQ(Str(V9kDrive::SessionDisplayName(c.base)), c.shown) << c.shown;
}

}  // namespace
