/*
 * Tests how opening a project stored in an older layout turns the plain pictures of its image
 * folder into grid folders under imagegrid. The fixture makes the project Trip through the shared
 * WorkspaceMgr instance, closes it and strips it back to that layout. Each test then adds files,
 * opens the project and checks the disk, the outcome from GetImageMigration and often the lines
 * collected in g_trace. The manager outlives a test, so the fixture closes the project and takes
 * back its trace callback, while a test that sets an open run clears it itself.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QString>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "WorkspaceMgr.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// KeepTrace is given nothing but the text, so the lines go to a global, which the fixture empties
// before it installs the callback.
std::vector<std::u16string> g_trace;
void KeepTrace(const char16_t* text) { g_trace.emplace_back(text); }

class WorkspaceMgrMigrationTest : public testsupport::TempDirTest {
 protected:
  WorkspaceMgrMigrationTest() : mgr(WorkspaceMgr::Instance()) {
    fs::create_directories(tempPath() / "data");
    mgr.SetInstallDir(Wide(tempPath()), Wide(tempPath() / "data"));
    EXPECT_EQ(mgr.SetWorkspaceFolder(Wide(tempPath() / "ws")), 0);
    int32_t error = -1;
    EXPECT_NE(mgr.NewProject(utWString_C(u"Trip"), error), nullptr);
    mgr.CloseProject(false);
    // The older layout: pictures as plain files, no grid folder.
    fs::remove_all(Stored() / "imagegrid");
    fs::create_directories(Images());
    // Hooked up after the set-up, so that the steps NewProject traces stay out of what the tests
    // count.
    g_trace.clear();
    WorkspaceMgr::SetTraceCallback(KeepTrace);
  }
  ~WorkspaceMgrMigrationTest() override {
    mgr.CloseProject(false);
    WorkspaceMgr::SetTraceCallback(nullptr);
  }
  fs::path Stored() const { return tempPath() / "ws" / "Trip"; }
  fs::path Images() const { return Stored() / "image"; }
  // A failed ASSERT_TRUE leaves just this helper: the test records the failure and goes on.
  void SavePicture(const std::string& name, int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(0xff336699u);
    ASSERT_TRUE(picture.save(QString::fromStdString((Images() / name).string()), "PNG")) << name;
  }
  // Entries of the stored project whose names start with a dot (staging folders).
  std::vector<std::string> HiddenEntries() const {
    std::vector<std::string> hidden;
    for (const fs::directory_entry& entry : fs::directory_iterator(Stored()))
      if (entry.path().filename().string()[0] == '.') hidden.push_back(entry.path().filename().string());
    return hidden;
  }
  bool Open() {
    // Starts at -1, so an open that returns a project without setting the error still counts as
    // failed.
    int32_t error = -1;
    return mgr.OpenProject(utWString_C(u"Trip"), error) != nullptr && error == 0;
  }

  WorkspaceMgr& mgr;
};

TEST_F(WorkspaceMgrMigrationTest, PicturesBecomeGridsAndThePictureFolderGoes) {
  SavePicture("a.png", 500, 300);
  // The capital suffix checks that pictures are recognised whatever the letter case. A grid folder
  // keeps the picture's whole name, here imagegrid/B.PNG.
  SavePicture("B.PNG", 300, 200);
  ASSERT_TRUE(Open());
  EXPECT_EQ(mgr.GetImageMigration().converted, 2);
  for (const char* picture : {"a.png", "B.PNG"}) {
    EXPECT_TRUE(fs::exists(Stored() / "imagegrid" / picture / "index")) << picture;
    EXPECT_TRUE(fs::exists(Stored() / "imagegrid" / picture / "thumbnail.jpg")) << picture;
  }
  EXPECT_FALSE(fs::exists(Images()));
  EXPECT_EQ(mgr.GetImageGridMirror().GetCount(), 2) << "the mirror lists the new grids";
  EXPECT_TRUE(HiddenEntries().empty()) << "nothing is left of the staging";
  EXPECT_TRUE(g_trace.empty());
}

// The conversion is an open's file work: it runs inside the open run, on its worker.
TEST_F(WorkspaceMgrMigrationTest, TheConversionRunsOnTheOpenRunsWorker) {
  SavePicture("a.png", 500, 300);
  std::thread::id convertedOn;
  bool convertedInRun = false;
  mgr.SetOpenRun([&](const Store_F& store) {
    std::thread worker([&] {
      const bool before = fs::exists(Stored() / "imagegrid" / "a.png");
      store({});
      // An open can call its run more than once, so the thread is noted just for the call during
      // which the grid appears.
      if (!before && fs::exists(Stored() / "imagegrid" / "a.png")) {
        convertedInRun = true;
        convertedOn = std::this_thread::get_id();
      }
    });
    worker.join();
  });
  const bool opened = Open();
  // Cleared before the first ASSERT can leave the test: the lambda refers to locals, and the
  // manager lives on.
  mgr.SetOpenRun({});
  ASSERT_TRUE(opened);
  EXPECT_TRUE(convertedInRun);
  EXPECT_NE(convertedOn, std::thread::id());
  EXPECT_NE(convertedOn, std::this_thread::get_id());
  EXPECT_FALSE(fs::exists(Images()));
  EXPECT_TRUE(g_trace.empty());
}

TEST_F(WorkspaceMgrMigrationTest, TheStoredProjectGetsNoGridFolderWhileTheConversionRuns) {
  SavePicture("a.png", 500, 300);
  // The last picture comes through a pipe, so the conversion waits there until the test feeds it.
  SavePicture("source.png", 300, 200);
  const std::string last = testsupport::TempDir::readFile(Images() / "source.png");
  // Its bytes are kept in last; the file itself goes, or it would be converted as a third picture.
  fs::remove(Images() / "source.png");
  ASSERT_EQ(mkfifo((Images() / "z.png").c_str(), 0600), 0);
  bool opened = false;
  // The open needs a thread of its own: it blocks on the pipe until this thread has written the
  // picture, so called from here it would not return.
  std::thread opener([&] { opened = Open(); });
  {
    std::ofstream pipe(Images() / "z.png", std::ios::binary);  // returns once the conversion reads it
    EXPECT_FALSE(fs::exists(Stored() / "imagegrid")) << "a.png is converted, but only aside";
    // The end of the block closes the pipe, which gives the reader its end of file. The join has
    // to come after that.
    pipe << last;
  }
  opener.join();
  EXPECT_TRUE(opened);
  EXPECT_EQ(mgr.GetImageMigration().converted, 2);
  for (const char* picture : {"a.png", "z.png"})
    EXPECT_TRUE(fs::exists(Stored() / "imagegrid" / picture / "index")) << picture;
  EXPECT_FALSE(fs::exists(Images()));
}

TEST_F(WorkspaceMgrMigrationTest, GridsThatCannotBeMovedInLeaveTheProjectAsItWas) {
  SavePicture("a.png", 500, 300);
  SavePicture("b.png", 300, 200);
  // A file where the grid folder should go makes the final rename fail.
  std::ofstream(Stored() / "imagegrid") << "in the way";
  int32_t error = -1;
  // The result is left unchecked; what counts here is the outcome and the files.
  mgr.OpenProject(utWString_C(u"Trip"), error);
  const ImageFolderConversion_S& outcome = mgr.GetImageMigration();
  EXPECT_FALSE(outcome.gridRootMade);
  EXPECT_EQ(outcome.converted, 0);
  std::vector<std::u16string> failed;
  for (const utWString_C& name : outcome.failed) failed.emplace_back(name.GetStr());
  std::sort(failed.begin(), failed.end());
  EXPECT_EQ(failed, (std::vector<std::u16string>{u"a.png", u"b.png"})) << "every picture is reported";
  EXPECT_EQ(testsupport::TempDir::readFile(Stored() / "imagegrid"), "in the way");
  for (const char* picture : {"a.png", "b.png"}) EXPECT_TRUE(fs::exists(Images() / picture)) << picture;
  EXPECT_TRUE(HiddenEntries().empty()) << "the staged grids go";
  // One line sums up both pictures.
  ASSERT_EQ(g_trace.size(), 1u);
  EXPECT_NE(g_trace[0].find(u"2 file(s)"), std::u16string::npos);
}

TEST_F(WorkspaceMgrMigrationTest, WhatAnInterruptedConversionLeftIsDropped) {
  SavePicture("a.png", 300, 300);
  // Staging left by a conversion that stopped. No picture belongs to gone.png, so it would turn up
  // in imagegrid if the old staging were reused.
  fs::create_directories(Stored() / ".imagegrid-upgrade" / "gone.png");
  std::ofstream(Stored() / ".imagegrid-upgrade" / "gone.png" / "index") << "1\n2 1 240 10 10";
  ASSERT_TRUE(Open());
  EXPECT_EQ(mgr.GetImageMigration().converted, 1);
  EXPECT_TRUE(fs::exists(Stored() / "imagegrid" / "a.png" / "index"));
  EXPECT_FALSE(fs::exists(Stored() / "imagegrid" / "gone.png"));
  EXPECT_TRUE(HiddenEntries().empty());
  EXPECT_FALSE(fs::exists(Images()));
}

TEST_F(WorkspaceMgrMigrationTest, AnUndecodablePictureKeepsThePictureFolderAndIsReported) {
  SavePicture("a.png", 500, 300);
  std::ofstream(Images() / "broken.jpg") << "not a picture";
  ASSERT_TRUE(Open()) << "the project opens all the same";
  // One failure keeps the whole picture folder, a.png included, yet the grid that could be made is
  // still moved in.
  EXPECT_EQ(mgr.GetImageMigration().converted, 1);
  EXPECT_EQ(mgr.GetImageMigration().failed.size(), 1u);
  EXPECT_TRUE(fs::exists(Images() / "a.png")) << "nothing is deleted";
  EXPECT_EQ(testsupport::TempDir::readFile(Images() / "broken.jpg"), "not a picture");
  EXPECT_TRUE(fs::exists(Stored() / "imagegrid" / "a.png" / "index"));
  ASSERT_EQ(g_trace.size(), 1u);
  EXPECT_NE(g_trace[0].find(u"could not be converted"), std::u16string::npos);
}

TEST_F(WorkspaceMgrMigrationTest, FilesOfNoPictureFormatAreNotDeletedWithTheFolder) {
  SavePicture("a.png", 300, 300);
  std::ofstream(Images() / "notes.txt") << "keep me";
  ASSERT_TRUE(Open());
  // The text file counts as no picture instead of as a failure, but it keeps the folder as well
  // and is traced.
  EXPECT_EQ(mgr.GetImageMigration().notPictures, 1);
  EXPECT_EQ(testsupport::TempDir::readFile(Images() / "notes.txt"), "keep me");
  EXPECT_EQ(g_trace.size(), 1u);
}

TEST_F(WorkspaceMgrMigrationTest, AProjectWithAGridIsLeftAlone) {
  SavePicture("a.png", 300, 300);
  // An imagegrid folder, even an empty one, is enough for the open to skip the conversion.
  fs::create_directories(Stored() / "imagegrid");
  ASSERT_TRUE(Open());
  EXPECT_EQ(mgr.GetImageMigration().converted, 0);
  EXPECT_TRUE(fs::exists(Images() / "a.png"));
  EXPECT_FALSE(fs::exists(Stored() / "imagegrid" / "a.png"));
}

}  // namespace
