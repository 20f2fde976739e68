/*
 * Tests the two icon pools on real folders: the system pool, whose changes reach the disk at once,
 * and the project pool, whose changes wait in the working copy for a save. The fixture sets up an
 * install folder with two icons, a workspace and an open project P. Project tests import, take or
 * remove icons, then save or reopen and compare the pool's answers with the working and stored
 * folders. System tests work on the install folder directly. Both pools and the workspace manager
 * are process-wide instances, so each test points them at its own folders and closes the project
 * when it ends.
 */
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
  // The order matters: the icon files exist before the install folder is set, and the install and
  // workspace folders are set before a project is made in them. The streams are temporaries,
  // closed at the end of their statements, so the icons are complete on disk by then.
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
  // The manager outlives the fixture, so the project is closed without a save while the temporary
  // folder is still there.
  ~IconMgrTest() override { mgr.CloseProject(false); }

  fs::path SystemIcons() const { return tempPath() / "install" / "icon"; }
  fs::path StoredIcons() const { return tempPath() / "ws" / "P" / "icon"; }
  fs::path WorkingIcons() const { return Path(mgr.GetProjectFolder()) / "icon"; }
  // Gives an empty string when the pool has no icon of that name, which the tests use as the sign
  // for "not found".
  std::u16string IconPath(const char16_t* name) {
    utWString_C out;
    return pool.GetIconPath(out, Wide(name)).GetStr();
  }
  // Saves and then opens the same project again, which makes the pool load its list from the
  // stored folder. A failed ASSERT here leaves only this helper; the calling test goes on.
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
  // The import finds flag.png by its name without extension and copies it into the working icon
  // folder.
  EXPECT_EQ(std::u16string(pool.ImportIcon(Wide(u"flag")).GetStr()), u"flag");
  EXPECT_EQ(std::u16string(pool.ImportIcon(Wide(u"flag")).GetStr()), u"flag1") << "the first is not removed";
  EXPECT_TRUE(pool.ImportIcon(Wide(u"missing")).IsEmpty());
  EXPECT_TRUE(fs::exists(WorkingIcons() / "flag.png"));
  EXPECT_TRUE(fs::exists(WorkingIcons() / "flag1.png"));
  // Before the save the path leads to the working copy; after the reopen below it leads to the
  // stored file.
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

// A project that holds the system icon's picture, under its name or a copy's, stored or added,
// has it taken again; another picture of the name does not count.
TEST_F(IconMgrTest, TakeFindsTheIconOfTheSamePictureBeforeImporting) {
  pool.ImportIcon(Wide(u"flag"));
  EXPECT_EQ(std::u16string(pool.TakeIcon(Wide(u"flag")).GetStr()), u"flag") << "added";
  Reopen();
  // The stored entry is now called flag.png, but TakeIcon still answers with the name without its
  // extension.
  EXPECT_EQ(std::u16string(pool.TakeIcon(Wide(u"flag")).GetStr()), u"flag") << "stored";
  EXPECT_FALSE(fs::exists(WorkingIcons() / "flag1.png"));

  // A copy made under another name, the first one gone.
  pool.ImportIcon(Wide(u"flag"));
  // This import was named flag1, since flag.png was still stored. Removing flag.png leaves the
  // same picture under the copy's name only, so TakeIcon has to find it by content.
  pool.RemoveIcon(Wide(u"flag.png"));
  Reopen();
  EXPECT_EQ(std::u16string(pool.TakeIcon(Wide(u"flag")).GetStr()), u"flag1");

  // Another picture under the name: the system's is imported beside it.
  pool.RemoveIcon(Wide(u"flag1.png"));
  // This reopen carries out the removal and leaves the stored folder empty. The other picture is
  // then written there by hand, and the next reopen makes the pool list it.
  Reopen();
  std::ofstream(StoredIcons() / "flag.png") << "other flag";
  Reopen();
  // The name flag is held by a different picture, so this is a new import with the next free name,
  // not a match.
  EXPECT_EQ(std::u16string(pool.TakeIcon(Wide(u"flag")).GetStr()), u"flag1");
  EXPECT_TRUE(pool.TakeIcon(Wide(u"missing")).IsEmpty());
}

TEST_F(IconMgrTest, RemovedIconsLeaveTheListAndTheStoredFolderAtTheNextSave) {
  pool.ImportIcon(Wide(u"flag"));
  pool.ImportIcon(Wide(u"bike"));
  Reopen();
  // A removed icon leaves the list and the lookups at once, while its file waits for the save.
  EXPECT_EQ(pool.RemoveIcon(Wide(u"flag.png")), IconMgr::kOk);
  utStrPairList_C listed;
  ASSERT_EQ(pool.ListIcons(listed), 1);
  EXPECT_EQ(std::u16string(listed.GetName(0).GetStr()), u"bike.gif");
  // The listed extension includes its dot, and the listed name of a loaded entry includes the
  // extension.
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
  // The working file is deleted by hand, so finding it again after the import proves a fresh copy.
  fs::remove(WorkingIcons() / "flag.png");
  EXPECT_EQ(std::u16string(pool.ImportIcon(Wide(u"flag")).GetStr()), u"flag");
  EXPECT_TRUE(fs::exists(WorkingIcons() / "flag.png")) << "copied again";
  // A removed entry that stayed beside the new one would make the count 2.
  EXPECT_EQ(pool.GetIcons().GetCount(), 1) << "the removed entry was replaced";
  EXPECT_EQ(pool.GetIcons().GetMark(0), kMarkChanged);
}

TEST_F(IconMgrTest, AFailedCopyIsReportedAndTriedAgain) {
  pool.ImportIcon(Wide(u"flag"));
  fs::remove_all(StoredIcons());
  // A plain file in place of the folder makes the copy back fail without relying on access rights.
  std::ofstream(StoredIcons()) << "a file where the folder belongs";
  EXPECT_EQ(mgr.SaveProject(), WorkspaceMgr::kCopyBackFailed);
  // The pool stays modified after the failed save. The second save therefore copies the icon
  // without another import.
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
  // The two are the fixture's flag.png and bike.gif.
  EXPECT_EQ(system.ListIcons(listed), 2);
  utWString_C path;
  EXPECT_EQ(std::u16string(system.GetIconPath(path, Wide(u"bike")).GetStr()),
            (SystemIcons() / "bike.gif").u16string());
  // The file is gone right away here; the system pool needs no save.
  EXPECT_EQ(system.RemoveIcon(Wide(u"bike.gif")), IconMgr::kOk);
  EXPECT_FALSE(fs::exists(SystemIcons() / "bike.gif"));
  // A valid name without a file has a result of its own, apart from kBadName for names that are
  // refused outright.
  EXPECT_EQ(system.RemoveIcon(Wide(u"bike.gif")), IconMgr::kRemoveFailed) << "no such file";
}

TEST_F(IconMgrTest, NamesThatAreNotSingleEntriesAreRefused) {
  // Both files really exist, so a refusal cannot come from a missing file: ../outside.png would
  // reach the first, and a* is the literal name of the second.
  std::ofstream(tempPath() / "install" / "outside.png") << "keep";
  std::ofstream(SystemIcons() / "a*") << "keep";
  SystemPoolIconMgr& system = SystemPoolIconMgr::Instance();
  // Wildcards are refused as well: read as a pattern, ?lag.png would match flag.png and * every
  // icon in the folder.
  for (const char16_t* name : {u"", u".", u"..", u"../outside", u"../outside.png", u"sub/flag", u"sub\\flag",
                               u"*", u"a*", u"?lag.png"}) {
    const std::string label(fs::path(std::u16string(name)).string());
    EXPECT_EQ(system.RemoveIcon(Wide(name)), IconMgr::kBadName) << label;
    EXPECT_EQ(pool.RemoveIcon(Wide(name)), IconMgr::kBadName) << label;
    // The icon flag exists, so the refusal is due to the new name alone.
    EXPECT_EQ(system.RenameIcon(Wide(u"flag"), Wide(name)), IconMgr::kBadName) << label;
    utWString_C path;
    EXPECT_TRUE(system.GetIconPath(path, Wide(name)).IsEmpty()) << label;
    EXPECT_TRUE(pool.ImportIcon(Wide(name)).IsEmpty()) << label;
  }
  EXPECT_TRUE(fs::exists(tempPath() / "install" / "outside.png"));
  EXPECT_TRUE(fs::exists(SystemIcons() / "flag.png"));
  EXPECT_TRUE(fs::exists(SystemIcons() / "a*"));
  // None of the refused imports left an entry in the project pool.
  EXPECT_EQ(pool.GetIcons().GetCount(), 0);
}

TEST_F(IconMgrTest, SystemPoolFilesByName) {
  SystemPoolIconMgr& system = SystemPoolIconMgr::Instance();
  fs::create_directories(SystemIcons() / "sub");
  std::ofstream(SystemIcons() / "flag.bmp") << "bmp";
  utStrPairList_C listed;
  // In name order the files are bike.gif, flag.bmp and flag.png, which gives the indexes checked
  // below.
  ASSERT_EQ(system.ListIcons(listed), 3) << "the sub-folder is no icon";
  EXPECT_EQ(std::u16string(listed.GetName(0).GetStr()), u"bike.gif");
  EXPECT_EQ(std::u16string(listed.GetExt(1).GetStr()), u".bmp");
  struct Case {
    const char16_t* name;
    const char* file;  // empty: not found
  };
  // Without an extension flag fits both flag.bmp and flag.png, and the last in name order is
  // taken. Letter case counts, so Bike finds nothing, and neither does fla, which is only the
  // start of a name.
  const Case cases[] = {{u"flag", "flag.png"}, {u"flag.bmp", "flag.bmp"}, {u"bike", "bike.gif"},
                        {u"bike.gif", "bike.gif"}, {u"Bike", ""}, {u"fla", ""}};
  for (const Case& c : cases) {
    utWString_C path;
    system.GetIconPath(path, Wide(c.name));
    const std::u16string expected = *c.file ? (SystemIcons() / c.file).u16string() : u"";
    EXPECT_EQ(std::u16string(path.GetStr()), expected) << c.file;
  }
}

TEST_F(IconMgrTest, RenamingKeepsTheExtensionAndNeverOverwrites) {
  SystemPoolIconMgr& system = SystemPoolIconMgr::Instance();
  std::ofstream(SystemIcons() / "star.png") << "star";
  // The new name keeps the old extension, so flag.png would become star.png, which exists. The
  // rename is refused before any file is touched.
  EXPECT_EQ(system.RenameIcon(Wide(u"flag"), Wide(u"star")), IconMgr::kBadName);
  EXPECT_EQ(testsupport::TempDir::readFile(SystemIcons() / "star.png"), "star");
  // The icon may be given with its extension. The new name comes without one and gets .png from
  // the old file.
  EXPECT_EQ(system.RenameIcon(Wide(u"flag.png"), Wide(u"pin")), IconMgr::kOk);
  EXPECT_EQ(testsupport::TempDir::readFile(SystemIcons() / "pin.png"), "flag");
  EXPECT_FALSE(fs::exists(SystemIcons() / "flag.png"));
  EXPECT_EQ(system.RenameIcon(Wide(u"flag"), Wide(u"other")), IconMgr::kMoveFailed) << "no such icon";
}

TEST_F(IconMgrTest, AddedFilesReplaceTheOldOnlyWhenCopied) {
  SystemPoolIconMgr& system = SystemPoolIconMgr::Instance();
  fs::create_directories(tempPath() / "outside");
  std::ofstream(tempPath() / "outside" / "flag.png") << "new flag";
  // Only the file name at the end of the path is looked up in the pool. The extension counts:
  // flag.png is there, flag.bmp is not.
  EXPECT_TRUE(system.HasIconFile(Wide(tempPath() / "outside" / "flag.png")));
  EXPECT_FALSE(system.HasIconFile(Wide(tempPath() / "outside" / "flag.bmp")));
  // The outside file replaces the pool's flag.png under the same name, and the answer is that name
  // without its extension.
  EXPECT_EQ(std::u16string(system.AddIconFile(Wide(tempPath() / "outside" / "flag.png")).GetStr()), u"flag");
  EXPECT_EQ(testsupport::TempDir::readFile(SystemIcons() / "flag.png"), "new flag");
  // A source that cannot be read keeps the old icon and reports the failure.
  EXPECT_TRUE(system.AddIconFile(Wide(tempPath() / "outside" / "bike.gif")).IsEmpty());
  EXPECT_EQ(testsupport::TempDir::readFile(SystemIcons() / "bike.gif"), "bike");
  // The failed copy leaves no partial file beside the icon either.
  EXPECT_FALSE(fs::exists(SystemIcons() / "bike.gif.part"));
}

TEST_F(IconMgrTest, ProjectEntriesByNameAndImportsThatCannotCopy) {
  pool.ImportIcon(Wide(u"flag"));
  Reopen();  // flag.png is now a stored entry
  struct Case {
    const char16_t* import;
    const char16_t* name;  // empty: the import fails
  };
  // The rows build on each other. flag.png is stored, so the first import becomes flag1; the
  // second finds that taken too and becomes flag2. Reordering the rows would change the expected
  // names.
  const Case cases[] = {
      {u"flag", u"flag1"},      // never the stored flag.png's file
      {u"flag.png", u"flag2"},  // the extension is not part of the new name
      {u"bike.gif", u"bike"},
      {u"../x", u""},
      {u"none", u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::u16string(pool.ImportIcon(Wide(c.import)).GetStr()), std::u16string(c.name))
        << fs::path(std::u16string(c.import)).string();
  // An icon added since the last save answers to its name with or without the extension, as flag1
  // and flag1.png show.
  for (const char16_t* name : {u"flag.png", u"flag1", u"flag1.png", u"bike", u"bike.gif"})
    EXPECT_TRUE(pool.HasIcon(Wide(name))) << fs::path(std::u16string(name)).string();
  EXPECT_FALSE(pool.HasIcon(Wide(u"flag"))) << "a stored entry answers to its file name only";
  EXPECT_EQ(IconPath(u"flag1.png"), (WorkingIcons() / "flag1.png").u16string());

  // A copy that fails adds no entry.
  const int32_t before = pool.GetIcons().GetCount();
  // With the working folder gone the file has nowhere to go. The import returns an empty name and
  // the count stays as it was.
  fs::remove_all(WorkingIcons());
  EXPECT_TRUE(pool.ImportIcon(Wide(u"flag")).IsEmpty());
  EXPECT_EQ(pool.GetIcons().GetCount(), before);
}

TEST_F(IconMgrTest, SaveAsCopiesTheCurrentIcons) {
  pool.ImportIcon(Wide(u"flag"));
  Reopen();
  // At this point bike exists only in the working copy and flag.png only in the stored folder,
  // marked for removal. The copy must follow the pool's current entries, not the contents of
  // either folder.
  pool.ImportIcon(Wide(u"bike"));
  pool.RemoveIcon(Wide(u"flag.png"));
  fs::create_directories(tempPath() / "copy");
  EXPECT_TRUE(pool.CopyIconsTo(Wide(tempPath() / "copy")));
  // The icons go straight into the given folder, without an icon folder below it.
  EXPECT_TRUE(fs::exists(tempPath() / "copy" / "bike.gif"));
  EXPECT_FALSE(fs::exists(tempPath() / "copy" / "flag.png")) << "removed";
  pool.SetStoredFolder(Wide(tempPath() / "moved"));
  // The pool adds the icon folder to the new project path itself. The empty last part gives the
  // expected path its closing separator. The folder does not exist yet, and the entries are kept
  // instead of being loaded again.
  EXPECT_EQ(Path(pool.GetStoredIconFolder()), tempPath() / "moved" / "icon" / "");
  EXPECT_TRUE(pool.HasIcon(Wide(u"bike"))) << "the entries stay";
}

TEST_F(IconMgrTest, TheSeededPoolStartsWithTheShippedIcons) {
  SystemPoolIconMgr& system = SystemPoolIconMgr::Instance();
  system.UseSeededFolder(Wide(tempPath() / "user"));
  utWString_C path;
  // The fixture's own icons are only flag and bike, so destination can come only from the shipped
  // set.
  EXPECT_FALSE(system.GetIconPath(path, Wide(u"destination")).IsEmpty());
  fs::remove(tempPath() / "user" / "icon" / "destination.png");
  // The icon folder is already there, so the second call does not fill it again, and an icon the
  // user removed stays removed.
  system.UseSeededFolder(Wide(tempPath() / "user"));
  EXPECT_TRUE(system.GetIconPath(path, Wide(u"destination")).IsEmpty()) << "an existing pool is left as it is";
}

}  // namespace
