/*
 * Runs CTempFolder against real directories and real process ids. One test follows a folder from
 * its creation under the given parent to its removal at the end of the object's scope. The other
 * lays out folders, a file and a link with similar names, calls RemoveLeftBehind once and checks
 * which of them survive.
 */
#include "CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class CTempFolderTest : public testsupport::TempDirTest {};

// The id of a process that has ended.
pid_t EndedProcess() {
  // The child must be waited for: until then it stays in the process table as a zombie, and its id
  // would still look in use.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(CTempFolderTest, AFolderNamesItsRunAndGoesWithTheObject) {
  fs::path made;
  {
    const CTempFolder folder(tempPath());
    ASSERT_TRUE(folder.IsValid());
    made = folder.path();
    EXPECT_EQ(made.parent_path(), tempPath());
    EXPECT_EQ(made.filename().string().rfind("HTM" + std::to_string(::getpid()) + "_", 0), 0u) << made;
    std::ofstream(made / "inside.txt") << "x";
  }
  EXPECT_FALSE(fs::exists(made));
}

TEST_F(CTempFolderTest, OnlyTheFoldersOfEndedRunsAreRemoved) {
  const std::string ended = std::to_string(EndedProcess());
  // The names differ from this one in a single respect each: the process id, the length of the
  // ending (six characters here, eleven in "toolongname"), or being a file or link.
  const fs::path left = tempPath() / ("HTM" + ended + "_abcdef");
  fs::create_directories(left / "sub");
  std::ofstream(left / "sub" / "mapping.txt") << "x";
  const fs::path own = tempPath() / ("HTM" + std::to_string(::getpid()) + "_abcdef");
  // Process 1 runs as long as the system does, so its id stands for another live run.
  const fs::path running = tempPath() / "HTM1_abcdef";
  const fs::path other = tempPath() / ("HTM" + ended + "_toolongname");
  const fs::path file = tempPath() / ("HTM" + ended + "_fileab");
  const fs::path target = tempPath() / "kept";
  const fs::path link = tempPath() / ("HTM" + ended + "_linkab");
  for (const fs::path& folder : {own, running, other, target}) fs::create_directories(folder);
  std::ofstream(file) << "x";
  std::ofstream(target / "data.txt") << "x";
  fs::create_directory_symlink(target, link);

  CTempFolder::RemoveLeftBehind(tempPath());

  EXPECT_FALSE(fs::exists(left)) << "an ended run's folder";
  for (const fs::path& kept : {own, running, other, file, target / "data.txt"})
    EXPECT_TRUE(fs::exists(kept)) << kept;
  EXPECT_TRUE(fs::is_symlink(link)) << "a link is no folder of a run";
}

}  // namespace
