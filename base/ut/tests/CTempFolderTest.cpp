/*
 * Checks temporary folders whose names carry the id of the process that made them. A folder object
 * removes its folder when it goes out of scope, unless Release gave the path away.
 * RemoveLeftBehind cleans up after earlier runs by reading the process id back out of the names,
 * so the tests build such names by hand through RunFolder and ProgramPrefix.
 */
#include "CTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "EndedProcess.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class CTempFolderTest : public testsupport::TempDirTest {};

// "<program>-": the start of this run's folder names, before the process id.
std::string ProgramPrefix() {
  // With process id 4711 the name ends in "4711-XXXXXX", so cutting 4 and then 7 characters leaves
  // the program's part with its dash.
  const std::string name = CTempFolder::Pattern().filename().string();
  return name.substr(0, name.size() - std::to_string(::getpid()).size() - std::string("-XXXXXX").size());
}

// The name of a folder of the run with that id.
std::string RunFolder(const std::string& id, const std::string& unique = "abcdef") {
  return ProgramPrefix() + id + "-" + unique;
}

TEST_F(CTempFolderTest, AFolderNamesItsRunAndGoesWithTheObject) {
  fs::path made;
  {
    const CTempFolder folder(tempPath());
    ASSERT_TRUE(folder.IsValid());
    made = folder.path();
    EXPECT_EQ(made.parent_path(), tempPath());
    EXPECT_EQ(ProgramPrefix(), "ut_tests-");
    // rfind from position 0 can match only at the start, so this is a prefix test. The empty
    // unique part makes the prefix end in the dash after the id.
    EXPECT_EQ(made.filename().string().rfind(RunFolder(std::to_string(::getpid()), ""), 0), 0u) << made;
    std::ofstream(made / "inside.txt") << "x";
  }
  EXPECT_FALSE(fs::exists(made));
}

TEST_F(CTempFolderTest, OnlyTheFoldersOfEndedRunsAreRemoved) {
  const std::string ended = std::to_string(testsupport::EndedProcess());
  const fs::path left = tempPath() / RunFolder(ended);
  fs::create_directories(left / "sub");
  std::ofstream(left / "sub" / "mapping.txt") << "x";
  const fs::path own = tempPath() / RunFolder(std::to_string(::getpid()));
  // Process 1 runs as long as the system does, so its folder belongs to a live run.
  const fs::path running = tempPath() / RunFolder("1");
  // The id has ended, but the last part has 11 characters instead of six, so the name does not fit
  // the pattern.
  const fs::path other = tempPath() / RunFolder(ended, "toolongname");
  const fs::path otherProgram = tempPath() / ("Another-" + ended + "-abcdef");
  const fs::path file = tempPath() / RunFolder(ended, "fileab");
  const fs::path target = tempPath() / "kept";
  const fs::path link = tempPath() / RunFolder(ended, "linkab");
  for (const fs::path& folder : {own, running, other, otherProgram, target}) fs::create_directories(folder);
  std::ofstream(file) << "x";
  std::ofstream(target / "data.txt") << "x";
  fs::create_directory_symlink(target, link);

  CTempFolder::RemoveLeftBehind(tempPath());

  EXPECT_FALSE(fs::exists(left)) << "an ended run's folder";
  for (const fs::path& kept : {own, running, other, otherProgram, file, target / "data.txt"})
    EXPECT_TRUE(fs::exists(kept)) << kept;
  EXPECT_TRUE(fs::is_symlink(link)) << "a link is no folder of a run";
}

TEST_F(CTempFolderTest, AReleasedFolderStaysForALaterStartOnceItsRunHasEnded) {
  fs::path kept;
  {
    CTempFolder folder(tempPath());
    kept = folder.Release();
    EXPECT_FALSE(folder.IsValid());
  }
  ASSERT_TRUE(fs::is_directory(kept));
  // The folder carries this process's own id, which is still running, so the cleanup has to pass
  // it over.
  CTempFolder::RemoveLeftBehind(tempPath());
  EXPECT_TRUE(fs::is_directory(kept)) << "this run is still going";
}

}  // namespace
