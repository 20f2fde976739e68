#include "FileLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TempDir.h"

namespace platform {
namespace {

using FileLockTest = testsupport::TempDirTest;

TEST_F(FileLockTest, AFailureSaysWhetherSomeoneElseHoldsTheLock) {
  FileLock first;
  FileLock second;
  ASSERT_TRUE(first.tryLock(tempPath() / "ws.lock"));
  EXPECT_FALSE(second.tryLock(tempPath() / "ws.lock"));
  EXPECT_TRUE(second.heldElsewhere());
  EXPECT_FALSE(second.isHeld());

  FileLock nowhere;
  EXPECT_FALSE(nowhere.tryLock(tempPath() / "no-folder" / "ws.lock"));
  EXPECT_FALSE(nowhere.heldElsewhere()) << "the file could not be made";
  EXPECT_EQ(nowhere.error(), ENOENT);
  std::filesystem::create_directories(tempPath() / "a-folder.lock");
  EXPECT_FALSE(nowhere.tryLock(tempPath() / "a-folder.lock"));
  EXPECT_EQ(nowhere.error(), EISDIR);
  EXPECT_EQ(second.error(), EWOULDBLOCK);

  first.release();
  EXPECT_TRUE(second.tryLock(tempPath() / "ws.lock"));
  EXPECT_FALSE(second.heldElsewhere());
  EXPECT_EQ(second.error(), 0);
}

TEST_F(FileLockTest, APlantedLockFileIsRefusedAndKeepsItsContent) {
  namespace fs = std::filesystem;
  struct Case {
    const char* name;
    std::function<void(const fs::path& lock, const fs::path& document)> plant;
    bool taken;
  };
  int reader = -1;
  const Case cases[] = {
      {"left by an earlier run",
       [](const fs::path& lock, const fs::path&) { std::ofstream(lock) << "stale"; }, true},
      {"hard link to a document",
       [](const fs::path& lock, const fs::path& doc) { fs::create_hard_link(doc, lock); }, false},
      {"link to a document", [](const fs::path& lock, const fs::path& doc) { fs::create_symlink(doc, lock); },
       false},
      {"pipe", [](const fs::path& lock, const fs::path&) { ::mkfifo(lock.c_str(), 0600); }, false},
      {"pipe with a reader",
       [&reader](const fs::path& lock, const fs::path&) {
         ::mkfifo(lock.c_str(), 0600);
         reader = ::open(lock.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         ASSERT_GE(reader, 0);
       },
       false},
      {"folder", [](const fs::path& lock, const fs::path&) { fs::create_directory(lock); }, false},
      // Made only where this process may give files away (root); elsewhere its open is refused anyway.
      {"another user's file",
       [](const fs::path& lock, const fs::path&) {
         std::ofstream(lock) << "theirs";
         if (::chown(lock.c_str(), ::geteuid() + 1, ::getegid()) != 0) ::chmod(lock.c_str(), 0);
       },
       false},
  };
  for (const Case& c : cases) {
    const fs::path folder = tempPath() / c.name;
    fs::create_directories(folder);
    std::ofstream(folder / "letter.txt") << "dear";
    c.plant(folder / "working.lock", folder / "letter.txt");
    FileLock lock;
    EXPECT_EQ(lock.tryLock(folder / "working.lock"), c.taken) << c.name;
    EXPECT_FALSE(lock.heldElsewhere()) << c.name;
    EXPECT_EQ(lock.refusedFile(), !c.taken) << c.name;
    EXPECT_EQ(lock.ownerElsewhere(), std::string(c.name) == "another user's file") << c.name;
    EXPECT_EQ(testsupport::TempDir::readFile(folder / "letter.txt"), "dear") << c.name;
    if (c.taken) {
      EXPECT_EQ(testsupport::TempDir::readFile(folder / "working.lock"), "stale") << c.name << ": never emptied";
    }
  }

  ::close(reader);
}

}  // namespace
}  // namespace platform
