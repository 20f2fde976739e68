/*
 * Checks what opening a project does with pictures kept as plain files: each becomes a grid
 * folder, and the picture folder goes only when everything in it was converted. The fixture
 * creates a project through the manager, closes it and puts the older folder layout in its place;
 * a test then adds files, opens the project and looks at the counts, the folders and the trace
 * messages.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "WorkspaceMgr.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// Global because the trace callback is a plain function without a context argument.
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
    g_trace.clear();
    // Set only after the project was created and closed, so g_trace holds just the messages of the
    // test's own steps.
    WorkspaceMgr::SetTraceCallback(KeepTrace);
  }
  ~WorkspaceMgrMigrationTest() override {
    mgr.CloseProject(false);
    // The manager is a single instance that lives on after the test, so its callback is taken back
    // here.
    WorkspaceMgr::SetTraceCallback(nullptr);
  }
  fs::path Stored() const { return tempPath() / "ws" / "Trip"; }
  fs::path Images() const { return Stored() / "image"; }
  void SavePicture(const std::string& name, int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(0xff336699u);
    ASSERT_TRUE(picture.save(QString::fromStdString((Images() / name).string()), "PNG")) << name;
  }
  bool Open() {
    // Starts at -1, so success needs OpenProject to set it to 0 as well as to return a project.
    int32_t error = -1;
    return mgr.OpenProject(utWString_C(u"Trip"), error) != nullptr && error == 0;
  }

  WorkspaceMgr& mgr;
};

TEST_F(WorkspaceMgrMigrationTest, PicturesBecomeGridsAndThePictureFolderGoes) {
  SavePicture("a.png", 500, 300);
  SavePicture("B.PNG", 300, 200);
  ASSERT_TRUE(Open());
  EXPECT_EQ(mgr.GetImageMigration().converted, 2);
  // The grid folder takes the picture's full name, with extension and case unchanged.
  for (const char* picture : {"a.png", "B.PNG"}) {
    EXPECT_TRUE(fs::exists(Stored() / "imagegrid" / picture / "index")) << picture;
    EXPECT_TRUE(fs::exists(Stored() / "imagegrid" / picture / "thumbnail.jpg")) << picture;
  }
  EXPECT_FALSE(fs::exists(Images()));
  EXPECT_EQ(mgr.GetImageGridMirror().GetCount(), 2) << "the mirror lists the new grids";
  EXPECT_TRUE(g_trace.empty());
}

TEST_F(WorkspaceMgrMigrationTest, AnUndecodablePictureKeepsThePictureFolderAndIsReported) {
  SavePicture("a.png", 500, 300);
  std::ofstream(Images() / "broken.jpg") << "not a picture";
  ASSERT_TRUE(Open()) << "the project opens all the same";
  EXPECT_EQ(mgr.GetImageMigration().converted, 1);
  // One failure keeps the whole picture folder, including a.png, although that one already has its
  // grid.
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
  // A file of another kind counts neither as converted nor as failed, but it still keeps the
  // folder and causes one message.
  EXPECT_EQ(mgr.GetImageMigration().notPictures, 1);
  EXPECT_EQ(testsupport::TempDir::readFile(Images() / "notes.txt"), "keep me");
  EXPECT_EQ(g_trace.size(), 1u);
}

TEST_F(WorkspaceMgrMigrationTest, AProjectWithAGridIsLeftAlone) {
  SavePicture("a.png", 300, 300);
  // The grid folder's existence alone decides, even when it is empty: nothing is converted and the
  // pictures stay.
  fs::create_directories(Stored() / "imagegrid");
  ASSERT_TRUE(Open());
  EXPECT_EQ(mgr.GetImageMigration().converted, 0);
  EXPECT_TRUE(fs::exists(Images() / "a.png"));
  EXPECT_FALSE(fs::exists(Stored() / "imagegrid" / "a.png"));
}

}  // namespace
