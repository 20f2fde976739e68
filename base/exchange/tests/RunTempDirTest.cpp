/*
 * Checks that RemoveLeftBehind deletes a run's temporary folder once the process id in its name
 * belongs to an ended process, and keeps the folder of the process still running.
 */
#include "RunTempDir.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "CTempFolder.h"
#include "EndedProcess.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

class RunTempDirTest : public testsupport::TempDirTest {};

TEST_F(RunTempDirTest, AQtFolderOfAnEndedRunIsRemovedAtTheNextStartAndALiveRunsIsKept) {
  QTemporaryDir live(RunTempDirPattern(QString::fromStdString(tempPath().string())));
  ASSERT_TRUE(live.isValid());
  QTemporaryDir left(RunTempDirPattern(QString::fromStdString(tempPath().string())));
  ASSERT_TRUE(left.isValid());
  // The folder is renamed below, so the cleanup by its old path is switched off.
  left.setAutoRemove(false);
  // The second folder as a run that has ended would have left it: the same name with its id.
  const std::string own = "-" + std::to_string(::getpid()) + "-";
  std::string name = fs::path(left.path().toStdString()).filename().string();
  // Without the id in the name, the replace below would get npos and throw.
  ASSERT_NE(name.find(own), std::string::npos) << name;
  name.replace(name.find(own), own.size(), "-" + std::to_string(testsupport::EndedProcess()) + "-");
  const fs::path ended = tempPath() / name;
  fs::rename(left.path().toStdString(), ended);
  // A folder inside makes the removal prove itself on one that is not empty.
  fs::create_directories(ended / "page.files");

  CTempFolder::RemoveLeftBehind(tempPath());

  EXPECT_FALSE(fs::exists(ended));
  EXPECT_TRUE(fs::is_directory(live.path().toStdString()));
}

}  // namespace
