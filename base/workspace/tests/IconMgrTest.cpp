#include "IconMgr.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FolderMirror.h"
#include "TempDir.h"
#include "WorkspaceMgr.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }
utWString_C Wide(const char16_t* text) { return utWString_C(text); }
fs::path Path(const utWString_C& text) { return fs::path(std::u16string(text.GetStr())); }

class IconMgrTest : public testsupport::TempDirTest {
 protected:
  IconMgrTest() : mgr(WorkspaceMgr::Instance()), pool(ProjectIconMgr::Instance()) {
    fs::create_directories(SystemIcons());
    fs::create_directories(tempPath() / "data");
    std::ofstream(SystemIcons() / "flag.png") << "flag";
    std::ofstream(SystemIcons() / "bike.gif") << "bike";
    mgr.SetInstallDir(Wide(tempPath() / "install"), Wide(tempPath() / "data"));
    EXPECT_EQ(mgr.SetWorkspaceFolder(Wide(tempPath() / "ws")), 0);
    int32_t error = -1;
    EXPECT_NE(mgr.NewProject(Wide(u"P"), error), nullptr);
  }
  ~IconMgrTest() override { mgr.CloseProject(false); }

  fs::path SystemIcons() const { return tempPath() / "install" / "icon"; }
  fs::path StoredIcons() const { return tempPath() / "ws" / "P" / "icon"; }
  fs::path WorkingIcons() const { return Path(mgr.GetProjectFolder()) / "icon"; }
  std::u16string IconPath(const char16_t* name) {
    utWString_C out;
    return pool.GetIconPath(out, Wide(name)).GetStr();
  }
  void Reopen() {
    ASSERT_EQ(mgr.SaveProject(), 0);
    int32_t error = -1;
    ASSERT_NE(mgr.OpenProject(Wide(u"P"), error), nullptr);
  }

  WorkspaceMgr& mgr;
  ProjectIconMgr& pool;
};

TEST_F(IconMgrTest, ImportedIconsLiveInTheWorkingCopyUntilSaved) {
  EXPECT_EQ(pool.GetKind(), IconMgr::kProjectPool);
  EXPECT_EQ(std::u16string(pool.ImportIcon(Wide(u"flag")).GetStr()), u"flag");
  EXPECT_EQ(std::u16string(pool.ImportIcon(Wide(u"flag")).GetStr()), u"flag1") << "the first is not removed";
  EXPECT_TRUE(pool.ImportIcon(Wide(u"missing")).IsEmpty());
  EXPECT_TRUE(fs::exists(WorkingIcons() / "flag.png"));
  EXPECT_TRUE(fs::exists(WorkingIcons() / "flag1.png"));
  EXPECT_EQ(IconPath(u"flag"), (WorkingIcons() / "flag.png").u16string());
  EXPECT_FALSE(fs::exists(StoredIcons() / "flag.png")) << "nothing reaches the stored project before a save";

  Reopen();
  EXPECT_TRUE(fs::exists(StoredIcons() / "flag.png"));
  EXPECT_TRUE(fs::exists(StoredIcons() / "flag1.png"));
  // Loaded from the folder, entries carry the file name with its extension.
  EXPECT_EQ(IconPath(u"flag"), u"");
  EXPECT_EQ(IconPath(u"flag.png"), (StoredIcons() / "flag.png").u16string());
  EXPECT_TRUE(pool.HasIcon(Wide(u"flag1.png")));
}

TEST_F(IconMgrTest, RemovedIconsLeaveTheListAndTheStoredFolderAtTheNextSave) {
  pool.ImportIcon(Wide(u"flag"));
  pool.ImportIcon(Wide(u"bike"));
  Reopen();
  EXPECT_EQ(pool.RemoveIcon(Wide(u"flag.png")), IconMgr::kOk);
  utStrPairList_C listed;
  ASSERT_EQ(pool.ListIcons(listed), 1);
  EXPECT_EQ(std::u16string(listed.GetName(0).GetStr()), u"bike.gif");
  EXPECT_EQ(std::u16string(listed.GetExt(0).GetStr()), u".gif");
  EXPECT_EQ(IconPath(u"flag.png"), u"");
  EXPECT_TRUE(fs::exists(StoredIcons() / "flag.png")) << "stays until the save";
  ASSERT_EQ(mgr.SaveProject(), 0);
  EXPECT_FALSE(fs::exists(StoredIcons() / "flag.png"));
  EXPECT_TRUE(fs::exists(StoredIcons() / "bike.gif"));
}

TEST_F(IconMgrTest, ImportAfterRemoveReusesTheName) {
  pool.ImportIcon(Wide(u"flag"));
  pool.RemoveIcon(Wide(u"flag"));
  EXPECT_FALSE(pool.HasIcon(Wide(u"flag")));
  fs::remove(WorkingIcons() / "flag.png");
  EXPECT_EQ(std::u16string(pool.ImportIcon(Wide(u"flag")).GetStr()), u"flag");
  EXPECT_TRUE(fs::exists(WorkingIcons() / "flag.png")) << "copied again";
  EXPECT_EQ(pool.GetIcons().GetCount(), 1) << "the removed entry was replaced";
  EXPECT_EQ(pool.GetIcons().GetMark(0), kMarkChanged);
}

TEST_F(IconMgrTest, AFailedCopyIsReportedAndTriedAgain) {
  pool.ImportIcon(Wide(u"flag"));
  fs::remove_all(StoredIcons());
  std::ofstream(StoredIcons()) << "a file where the folder belongs";
  EXPECT_EQ(mgr.SaveProject(), WorkspaceMgr::kCopyBackFailed);
  EXPECT_TRUE(pool.IsModified());
  fs::remove(StoredIcons());
  fs::create_directory(StoredIcons());
  EXPECT_EQ(mgr.SaveProject(), 0);
  EXPECT_TRUE(fs::exists(StoredIcons() / "flag.png"));
}

TEST_F(IconMgrTest, SystemPool) {
  SystemPoolIconMgr& system = SystemPoolIconMgr::Instance();
  EXPECT_EQ(system.GetKind(), IconMgr::kSystemPool);
  utStrPairList_C listed;
  EXPECT_EQ(system.ListIcons(listed), 2);
  utWString_C path;
  EXPECT_EQ(std::u16string(system.GetIconPath(path, Wide(u"bike")).GetStr()),
            (SystemIcons() / "bike.gif").u16string());
  EXPECT_EQ(system.RemoveIcon(Wide(u"bike.gif")), IconMgr::kOk);
  EXPECT_FALSE(fs::exists(SystemIcons() / "bike.gif"));
  EXPECT_EQ(system.RemoveIcon(Wide(u"bike.gif")), IconMgr::kRemoveFailed) << "no such file";
}

TEST_F(IconMgrTest, NamesThatAreNotSingleEntriesAreRefused) {
  std::ofstream(tempPath() / "install" / "outside.png") << "keep";
  std::ofstream(SystemIcons() / "a*") << "keep";
  SystemPoolIconMgr& system = SystemPoolIconMgr::Instance();
  for (const char16_t* name : {u"", u".", u"..", u"../outside", u"../outside.png", u"sub/flag", u"sub\\flag",
                               u"*", u"a*", u"?lag.png"}) {
    const std::string label(fs::path(std::u16string(name)).string());
    EXPECT_EQ(system.RemoveIcon(Wide(name)), IconMgr::kRemoveFailed) << label;
    utWString_C path;
    EXPECT_TRUE(system.GetIconPath(path, Wide(name)).IsEmpty()) << label;
    EXPECT_TRUE(pool.ImportIcon(Wide(name)).IsEmpty()) << label;
  }
  EXPECT_TRUE(fs::exists(tempPath() / "install" / "outside.png"));
  EXPECT_TRUE(fs::exists(SystemIcons() / "flag.png"));
  EXPECT_TRUE(fs::exists(SystemIcons() / "a*"));
  EXPECT_EQ(pool.GetIcons().GetCount(), 0);
}

}  // namespace
