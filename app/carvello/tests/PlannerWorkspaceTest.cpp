/*
 * Runs the operations on whole projects (create, delete, save as, set aside, export, import,
 * extract a package) against a temporary folder whose ws subfolder holds one folder per project. A
 * failure comes back as a code or an empty result, and GetFailure holds a text naming the file or
 * folder concerned. Edits of the open project live in a working copy kept by the manager, so a
 * copy or an archive of it needs a commit first; the slow file work can be handed to a run
 * supplied by the caller. The tests then compare the files on disk.
 */
#include "carvello/PlannerWorkspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "carvello/CarvelloStrings.h"
#include "FileSizeLimit.h"
#include "FileTar.h"
#include "FolderMirror.h"
#include "FolderUtils.h"
#include "carvello/tests/PlanFixture.h"
#include "ScopedEnv.h"
#include "UnzipReader.h"
#include "ZipTestArchive.h"
#include "utUtf8Text.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkSQLiteDB.h"

namespace {

namespace fs = std::filesystem;

class PlannerWorkspaceTest : public PlanFixture {
 protected:
  // The tests compare finished messages, which need the program's string table; the destructor
  // takes it away again.
  PlannerWorkspaceTest() : startFolder_(fs::current_path()) { InstallCarvelloStrings(); }
  ~PlannerWorkspaceTest() override {
    SetProgramStringTable(nullptr);
    // No operation may leave the process in another current folder, so every test in this class
    // ends with this check.
    EXPECT_EQ(fs::current_path(), startFolder_);
  }

  fs::path Ws() const { return tempPath() / "ws"; }
  // Creates the parent folders and replaces an existing file. Binary mode keeps the bytes exactly
  // as given, which the archive tests rely on.
  static void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  // Names of an archive's entries.
  static std::set<std::u16string> Entries(const fs::path& archive) {
    std::set<std::u16string> names;
    UnzipHandle_S* zip = UnzipOpenPath(archive.u16string().c_str(), nullptr);
    // An archive that does not open gives an empty set, so a test that looks for missing names
    // must also look for one that is present.
    if (!zip) return names;
    UnzipEntry_S summary;
    // Index -1 asks for the summary of the archive, whose index field then holds the number of
    // entries.
    UnzipGetEntry(zip, -1, &summary);
    for (int32_t i = 0; i < summary.index; ++i) {
      UnzipEntry_S entry;
      if (UnzipGetEntry(zip, i, &entry) == kUnzOk) names.insert(entry.name);
    }
    UnzipCloseHandle(zip);
    return names;
  }
  // Lists paths relative to the folder, with a slash after each directory, so that a comparison
  // also notices an empty folder left behind. The folder must exist, or the iterator throws.
  static std::set<std::string> Tree(const fs::path& folder) {
    std::set<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      files.insert(fs::relative(entry.path(), folder).generic_string() + (entry.is_directory() ? "/" : ""));
    return files;
  }

 private:
  fs::path startFolder_;
};

TEST_F(PlannerWorkspaceTest, HostileNamesAreRefused) {
  Write(tempPath() / "outside" / "keep.txt", "x");
  // The name "link" has nothing wrong in its spelling; it is refused because the entry in the
  // workspace is a link leading out of it.
  fs::create_symlink(tempPath() / "outside", Ws() / "link");
  for (const char16_t* name : {u"", u".", u"..", u"a/b", u"a\\b", u"../outside", u"link", u"/tmp/x"}) {
    int32_t code = 0;
    utWString_C created(name);
    EXPECT_EQ(PlannerWorkspace::CreateNewProject(created, code), nullptr);
    EXPECT_EQ(code, PlannerWorkspace::kBadName) << "create " << utToUtf8(name);
    EXPECT_EQ(PlannerWorkspace::DeleteProject(utWString_C(name)), PlannerWorkspace::kBadName)
        << utToUtf8(name);
    EXPECT_EQ(PlannerWorkspace::SaveProjectAs(utWString_C(name), code), nullptr);
    EXPECT_EQ(code, PlannerWorkspace::kBadName) << "save as " << utToUtf8(name);
  }
  EXPECT_TRUE(fs::exists(tempPath() / "outside" / "keep.txt"));
  // A refused create or save as leaves the open project open.
  EXPECT_NE(Store(), nullptr);
}

// The project replaced goes aside whole, in any letter case of its name; the fresh one has the
// name asked for and the two types of a new project.
TEST_F(PlannerWorkspaceTest, AnExistingProjectIsReplacedAndKeptAside) {
  Write(Ws() / "Trip" / "notes.txt", "mine");
  // The folder set aside keeps its spelling on disk, not the one asked for. TRIP moves Trip to
  // Trip-replaced, then Trip moves TRIP to TRIP-replaced, and trip moves Trip once more, where
  // Trip-replaced is taken and the number 2 is added.
  const struct {
    const char16_t* name;
    const char* aside;
  } cases[] = {{u"TRIP", "Trip-replaced"}, {u"Trip", "TRIP-replaced"}, {u"trip", "Trip-replaced-2"}};
  for (const auto& c : cases) {
    utWString_C name(c.name);
    int32_t code = -1;
    ASSERT_NE(PlannerWorkspace::CreateNewProject(name, code), nullptr) << utToUtf8(c.name);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Text(name), c.name);
    EXPECT_EQ(Text(mgr.GetProjectName()), c.name);
    EXPECT_TRUE(fs::is_directory(Ws() / c.aside)) << c.aside;
    EXPECT_TRUE(fs::is_directory(Ws() / utToUtf8(c.name)));
  }
  // The first folder set aside still holds the user's file after two more replacements, so a later
  // one does not overwrite it.
  EXPECT_EQ(testsupport::TempDir::readFile(Ws() / "Trip-replaced" / "notes.txt"), "mine");
  EXPECT_NE(mgr.FindType(9, u"Place Mark"), nullptr);
  EXPECT_NE(mgr.FindType(11, u"Route"), nullptr);
  EXPECT_EQ(Text(PlannerWorkspace::CreateFailureText(utWString_C(u"X"), 3)),
            u"Can not create new project X (Error code:3)");
}

TEST_F(PlannerWorkspaceTest, ASetAsideNamesItsFolderAndTakesTheNextFreeName) {
  Write(Ws() / "Old" / "oxuser.poi", "broken");
  Write(Ws() / "Old-damaged" / "x.txt", "earlier");
  // The name is matched without regard to letter case, the result uses the folder's own spelling,
  // and as Old-damaged exists already the next free name is Old-damaged-2.
  const fs::path aside = PlannerWorkspace::SetProjectAside(utWString_C(u"old"), u"damaged");
  EXPECT_EQ(aside, Ws() / "Old-damaged-2");
  EXPECT_EQ(testsupport::TempDir::readFile(aside / "oxuser.poi"), "broken");
  EXPECT_FALSE(fs::exists(Ws() / "Old"));
  EXPECT_TRUE(PlannerWorkspace::SetProjectAside(utWString_C(u"Old"), u"damaged").empty()) << "nothing left";
  const std::u16string text =
      Text(PlannerWorkspace::SetAsideText(utWString_C(u"/w"), utWString_C(u"it is broken"), aside));
  EXPECT_EQ(text, u"The route plans in /w could not be opened: it is broken.\nThey are kept in " +
                      aside.u16string() + u"; Carvello goes on with new, empty plans in their place.");
}

// An edit made while Save As copies the plans, one whose rows reach the working database (a small
// page cache spills them), fails no copy and is offered as no killed run's work: the plans now open
// have it, and their save stores it.
TEST_F(PlannerWorkspaceTest, AnEditMadeDuringSaveAsIsTheNewPlansAndTheirSaveStoresIt) {
  CreatePlanProject(g_planProjects, utWString_C(u"Kept"));
  // Commit and save first, so that the marks added during the copy are the only work not yet
  // stored.
  ASSERT_TRUE(mgr.CommitWorkingCopy());
  ASSERT_EQ(mgr.SaveProject(), 0);
  int asked = 0;
  UnsavedWorkPrompts_S prompts;
  prompts.ask = [&asked](const utWString_C&) {
    ++asked;
    return true;
  };
  mgr.SetUnsavedWorkPrompts(prompts);
  // With room for only 8 pages, the rows of 600 marks cannot all stay in memory and reach the
  // database file before they are committed.
  ASSERT_TRUE(Store()->GetStore()->GetDB()->GetConnection()->Execute(u"PRAGMA cache_size = 8;"));
  constexpr int kMarks = 600;
  // The run is called when Save As hands over its file work. Adding the marks before store({})
  // therefore places the edit between the start of the operation and the copying.
  mgr.SetStoreRun([&](const Store_F& store) {
    for (int i = 0; i < kMarks; ++i)
      g_planProjects[0]->AddPlaceMark(utWString_C(u"Meanwhile"), nullptr, 47.0 + i * 1e-4, 8.0, 400.0);
    mgr.Edits().Edited();
    store({});
  });
  int32_t code = -1;
  EXPECT_NE(PlannerWorkspace::SaveProjectAs(utWString_C(u"Copy"), code), nullptr);
  // Back to the default run, so that no later store adds the marks a second time.
  mgr.SetStoreRun({});
  EXPECT_EQ(code, 0) << utToUtf8(PlannerWorkspace::GetFailure().GetStr());
  EXPECT_EQ(asked, 0) << "an edit of this run is no work of a run that ended";
  EXPECT_TRUE(mgr.HasKeptWork());
  // Drops the plans in memory and loads them again, so the count comes from the open database.
  // Anything but exactly one project counts as 0 and fails the comparison.
  const auto marks = [this] {
    g_planProjects.clear();
    LoadPlanProjects(g_planProjects);
    return g_planProjects.size() == 1 ? g_planProjects[0]->m_placeMarks.size() : 0u;
  };
  EXPECT_EQ(marks(), static_cast<size_t>(kMarks)) << "the open plans have the edit";
  ASSERT_EQ(mgr.SaveProject(), 0);
  // The plans are dropped before their project closes. The reopening below then reads what was
  // saved on disk, not what the manager still held.
  g_planProjects.clear();
  EXPECT_EQ(mgr.CloseProject(false), 0) << "nothing is left unsaved";
  int32_t error = -1;
  ASSERT_NE(mgr.OpenProject(utWString_C(u"Copy"), error), nullptr);
  EXPECT_EQ(marks(), static_cast<size_t>(kMarks)) << "the save stored the edit";
  EXPECT_EQ(asked, 0);
  // The prompt refers to the local counter and the manager outlives this test body, so it must not
  // keep the prompt.
  mgr.SetUnsavedWorkPrompts({});
}

TEST_F(PlannerWorkspaceTest, DeleteAndSaveAsCodes) {
  EXPECT_EQ(PlannerWorkspace::DeleteProject(utWString_C(u"Nope")), PlannerWorkspace::kNoSuchProject);
  int32_t code = 0;
  // The open project's own name in other letters counts as taken, and the open project stays as it
  // is.
  EXPECT_EQ(PlannerWorkspace::SaveProjectAs(utWString_C(u"PLANNERPRJ"), code), nullptr);
  EXPECT_EQ(code, PlannerWorkspace::kProjectExists);
  EXPECT_EQ(Text(mgr.GetProjectName()), u"plannerPrj");
  CreatePlanProject(g_planProjects, utWString_C(u"Kept"));
  // The copy is a save's file work: it is made inside the program's store run.
  bool madeBefore = true;
  bool madeInRun = false;
  // Both flags start with the value that fails the test, so a run that is never called is noticed
  // as well.
  mgr.SetStoreRun([&](const Store_F& store) {
    madeBefore = fs::exists(Ws() / "Copy");
    store({});
    madeInRun = fs::exists(Ws() / "Copy");
  });
  ASSERT_NE(PlannerWorkspace::SaveProjectAs(utWString_C(u"Copy"), code), nullptr);
  mgr.SetStoreRun({});
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(madeBefore);
  EXPECT_TRUE(madeInRun);
  EXPECT_EQ(Text(mgr.GetProjectName()), u"Copy");
  // Loading again from the project now open shows that the plan came along in the copy and was not
  // merely still in memory.
  g_planProjects.clear();
  LoadPlanProjects(g_planProjects);
  ASSERT_EQ(g_planProjects.size(), 1u);
  EXPECT_EQ(Text(g_planProjects[0]->GetName()), u"Kept");
  g_planProjects.clear();
  // Deleting the open project, here by a name in other letters, closes it first: no store is left,
  // and a following save as has nothing to copy.
  EXPECT_EQ(PlannerWorkspace::DeleteProject(utWString_C(u"copy")), 0);
  EXPECT_EQ(Store(), nullptr);
  EXPECT_FALSE(fs::exists(Ws() / "Copy"));
  EXPECT_EQ(PlannerWorkspace::SaveProjectAs(utWString_C(u"Other"), code), nullptr);
  EXPECT_EQ(code, PlannerWorkspace::kNoActiveProject);
}

TEST_F(PlannerWorkspaceTest, ExportLeavesOutTheTopImageFolderAndReportsFailures) {
  Write(Ws() / "Stored" / "oxuser.poi", "db");
  Write(Ws() / "Stored" / "image" / "big.jpg", "i");
  Write(Ws() / "Stored" / "attachfile" / "image" / "deep.jpg", "d");
  EXPECT_EQ(PlannerWorkspace::ExportProject(utWString_C(u"Stored"), tempPath() / "stored.zip"), 0);
  const auto stored = Entries(tempPath() / "stored.zip");
  EXPECT_TRUE(stored.count(u"oxuser.poi"));
  EXPECT_TRUE(stored.count(u"attachfile/image/deep.jpg"));
  // Searching backwards from position 0 can only match at the start, so this refuses names
  // beginning with "image" and still allows attachfile/image/deep.jpg.
  for (const auto& name : stored) EXPECT_NE(name.rfind(u"image", 0), 0u) << utToUtf8(name);

  // The open project, with an attachment not yet saved.
  Write(ToFsPath(mgr.GetWorkingAttachFolder()) / "note.txt", "new");
  // Add puts the entry last, which is why the mark goes to the index GetCount() - 1. Marked as
  // changed, the file has to come from the working folder, as the stored project does not have it
  // yet.
  mgr.GetAttachments().Add(utWString_C(u"note.txt"), utWString_C(u""));
  mgr.GetAttachments().SetMark(mgr.GetAttachments().GetCount() - 1, kMarkChanged);
  // The open project is committed on the calling thread; the copy and the archive are the run's work.
  bool madeByRun = false;
  // Gives the export a pending edit, so that the first check inside the run can tell whether it
  // was committed beforehand.
  mgr.Edits().Edited();
  EXPECT_EQ(PlannerWorkspace::ExportProject(utWString_C(u"plannerPrj"), tempPath() / "open.zip",
                                            [&](const Store_F& work) {
                                              EXPECT_FALSE(mgr.Edits().Pending()) << "committed before the run";
                                              EXPECT_TRUE(EditCommitter::Held()) << "no commit while it runs";
                                              EXPECT_FALSE(fs::exists(tempPath() / "open.zip"));
                                              work({});
                                              madeByRun = fs::exists(tempPath() / "open.zip");
                                            }),
            0);
  EXPECT_TRUE(madeByRun);
  const auto open = Entries(tempPath() / "open.zip");
  EXPECT_TRUE(open.count(u"oxuser.poi"));
  EXPECT_TRUE(open.count(u"attachfile/note.txt"));

  // A missing target folder is an error and is not created.
  EXPECT_EQ(PlannerWorkspace::ExportProject(utWString_C(u"Stored"), tempPath() / "missing" / "x.zip"),
            PlannerWorkspace::kFileFailed);
  EXPECT_EQ(PlannerWorkspace::ExportProject(utWString_C(u"Nope"), tempPath() / "n.zip"),
            PlannerWorkspace::kNoSuchProject);
  EXPECT_FALSE(fs::exists(tempPath() / "n.zip"));

  // Without a usable temporary folder the open project's export fails, naming the folder.
  const fs::path noTemp = tempPath() / "no-such-temp";
  // The open project is first copied to a temporary folder, so a TMPDIR that does not exist stops
  // its export before any archive is made.
  testsupport::ScopedEnv tmp("TMPDIR", noTemp.string());
  EXPECT_EQ(PlannerWorkspace::ExportProject(utWString_C(u"plannerPrj"), tempPath() / "untemp.zip"),
            PlannerWorkspace::kFolderFailed);
  EXPECT_NE(ToText(PlannerWorkspace::GetFailure()).find(noTemp.u16string()), std::u16string::npos)
      << utToUtf8(ToText(PlannerWorkspace::GetFailure()));
  EXPECT_FALSE(fs::exists(tempPath() / "untemp.zip"));
}

TEST_F(PlannerWorkspaceTest, ImportsLandInNewFoldersAndRefuseHostileEntries) {
  // Only the first two entries belong in the project. The next three would land outside its
  // folder, for example sub/../../up.txt directly in the workspace; these and "ln" are left out
  // while the import itself still succeeds.
  ASSERT_TRUE(ziptest::Write(tempPath() / "trip.zip", {{"a.txt", "A"},
                                                       {"sub/b.txt", "B"},
                                                       {"../notes.txt", "escape"},
                                                       {"/abs.txt", "abs"},
                                                       {"sub/../../up.txt", "up"},
                                                       {"ln", "/etc/passwd", false, 0x0314, 0xA1FF0000}}));
  // The project is named after the archive, and each repeated import takes the next free number
  // and leaves the earlier folders alone.
  for (const char16_t* expected : {u"trip", u"trip_2", u"trip_3"}) {
    int32_t code = -1;
    EXPECT_EQ(Text(PlannerWorkspace::ImportProject(tempPath() / "trip.zip", code)), expected);
    EXPECT_EQ(code, 0);
  }
  EXPECT_EQ(Tree(Ws() / "trip"), (std::set<std::string>{"a.txt", "sub/", "sub/b.txt"}));
  EXPECT_FALSE(fs::exists(Ws() / "notes.txt"));
  EXPECT_FALSE(fs::exists(tempPath() / "notes.txt"));
  EXPECT_FALSE(fs::exists(Ws() / "up.txt"));

  Write(tempPath() / "broken.zip", "not an archive");
  int32_t code = 0;
  EXPECT_TRUE(PlannerWorkspace::ImportProject(tempPath() / "broken.zip", code).IsEmpty());
  EXPECT_EQ(code, PlannerWorkspace::kOpenFailed);
  EXPECT_FALSE(fs::exists(Ws() / "broken"));
  // Without its extension this file name is "..", which is no project name; the name is refused
  // whatever the file contains.
  Write(tempPath() / "...zip", "x");
  EXPECT_TRUE(PlannerWorkspace::ImportProject(tempPath() / "...zip", code).IsEmpty());
  EXPECT_EQ(code, PlannerWorkspace::kBadName);
}

TEST_F(PlannerWorkspaceTest, PackerAndZipArchivesImportAlike) {
  Write(tempPath() / "src" / "oxuser.poi", "db");
  Write(tempPath() / "src" / "icon" / "i.png", "png");
  CFileTar tar;
  tar.SetSourceFolder((tempPath() / "src").u16string().c_str());
  ASSERT_EQ(tar.AddFile(u"oxuser.poi", nullptr), 0);
  ASSERT_EQ(tar.AddFolder(u"icon", nullptr), 0);
  // The packer is given a backslash path, yet the import must create the file inside the icon
  // folder, just as the zip entry with a slash does.
  ASSERT_EQ(tar.AddFile(u"icon\\i.png", nullptr), 0);
  ASSERT_EQ(tar.Write((tempPath() / "packed.tar").u16string().c_str()), 0);
  ASSERT_TRUE(ziptest::Write(tempPath() / "zipped.zip", {{"oxuser.poi", "db"}, {"icon/i.png", "png"}}));
  int32_t code = -1;
  const utWString_C a = PlannerWorkspace::ImportProject(tempPath() / "packed.tar", code);
  EXPECT_EQ(code, 0);
  const utWString_C b = PlannerWorkspace::ImportProject(tempPath() / "zipped.zip", code);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Tree(Ws() / ToFsPath(a)), Tree(Ws() / ToFsPath(b)));
  EXPECT_EQ(testsupport::TempDir::readFile(Ws() / ToFsPath(a) / "icon" / "i.png"), "png");
}

TEST_F(PlannerWorkspaceTest, PackagesExtractToATemporaryFolderThatGoes) {
  ASSERT_TRUE(ziptest::Write(tempPath() / "plan.gpz", {{"plan.gpx", "<gpx/>"}, {"../evil.gpx", "x"}}));
  // Kept outside the block, because the package removes its folder when it goes out of scope and
  // the path is needed to check that.
  fs::path folder;
  {
    const PlannerWorkspace::ExtractedPackage package =
        PlannerWorkspace::ExtractPackageToTemp(tempPath() / "plan.gpz");
    folder = package.folder.path();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(package.file, folder / "plan.gpx");
    EXPECT_EQ(testsupport::TempDir::readFile(package.file), "<gpx/>");
    // The entry ../evil.gpx would have landed here, beside the extraction folder, where its
    // removal would not reach.
    EXPECT_FALSE(fs::exists(folder.parent_path() / "evil.gpx"));
  }
  EXPECT_FALSE(fs::exists(folder));
  const PlannerWorkspace::ExtractedPackage none =
      PlannerWorkspace::ExtractPackageToTemp(tempPath() / "missing.gpz");
  EXPECT_TRUE(none.file.empty());
}

// The commit of a copy made of the open project keeps its working copy marked, so that a kill
// during the copy loses nothing; once the work is stored under another name no mark is left.
TEST_F(PlannerWorkspaceTest, ExportAndSaveAsCommitUnderTheUnsavedMark) {
  struct Case {
    const char* name;
    std::function<bool()> copy;
    bool marked;  // the old working copy after it
  };
  const Case cases[] = {
      {"export", [this] { return PlannerWorkspace::ExportProject(utWString_C(u"plannerPrj"), tempPath() / "x.zip") == 0; },
       true},
      {"save as",
       [] {
         int32_t code = -1;
         return PlannerWorkspace::SaveProjectAs(utWString_C(u"Copy"), code) != nullptr && code == 0;
       },
       false},
  };
  for (const Case& c : cases) {
    // Each case needs the same project open again, because the save as moves on to Copy and the
    // loop closes the project at its end.
    int32_t error = -1;
    ASSERT_NE(mgr.OpenProject(utWString_C(u"plannerPrj"), error), nullptr) << c.name;
    CreatePlanProject(g_planProjects, utWString_C(u"Kept"));
    // Remembered before the copy: after a save as, the manager's project folder is that of the new
    // project.
    const fs::path working = ToFsPath(mgr.GetProjectFolder());
    ASSERT_FALSE(fs::exists(working / "unsaved")) << c.name;
    ASSERT_TRUE(c.copy()) << c.name << ": " << utToUtf8(PlannerWorkspace::GetFailure().GetStr());
    EXPECT_EQ(fs::exists(working / "unsaved"), c.marked) << c.name;
    EXPECT_EQ(fs::exists(working), c.marked) << c.name << ": an unmarked copy goes when it closes";
    g_planProjects.clear();
    mgr.CloseProject(false);
  }
}

TEST_F(PlannerWorkspaceTest, AnImportThatCannotExtractAnEntryFailsAndNamesIt) {
  // The body is four times the 16 KiB limit set below, so extraction breaks off in the middle of
  // the file. Both archives are written before the limit applies.
  const std::string body(64 * 1024, 'b');
  Write(tempPath() / "src" / "oxuser.poi", body);
  CFileTar tar;
  tar.SetSourceFolder((tempPath() / "src").u16string().c_str());
  ASSERT_EQ(tar.AddFile(u"oxuser.poi", nullptr), 0);
  ASSERT_EQ(tar.Write((tempPath() / "packed.tar").u16string().c_str()), 0);
  ASSERT_TRUE(ziptest::Write(tempPath() / "zipped.zip", {{"oxuser.poi", body}}));
  for (const char* archive : {"packed.tar", "zipped.zip"}) {
    int32_t code = 0;
    utWString_C name;
    {
      // The limit covers the import alone and ends with the block, before anything else has to
      // write a file.
      testsupport::FileSizeLimit full(16 * 1024);
      name = PlannerWorkspace::ImportProject(tempPath() / archive, code);
    }
    EXPECT_TRUE(name.IsEmpty()) << archive;
    EXPECT_EQ(code, PlannerWorkspace::kOpenFailed) << archive;
    const std::u16string failure = Text(PlannerWorkspace::GetFailure());
    EXPECT_NE(failure.find(u"oxuser.poi: could not be extracted"), std::u16string::npos) << utToUtf8(failure);
    EXPECT_FALSE(fs::exists(Ws() / fs::path(archive).stem())) << archive << ": no half project is left";
  }
}

// Records, locks, marks and staged files of an archive are no part of the project it brings: an
// import leaves them out, so that a planted commit record removes nothing when the project opens,
// and an export never packs them.
TEST_F(PlannerWorkspaceTest, AnArchiveNeverCarriesTheRecordsOfASave) {
  // The planted record asks for the removal of this project and of plannerPrj; both must still be
  // there at the end.
  Write(Ws() / "Victim" / "oxuser.poi", "another project");
  // A real database is packed, so that the imported project can be opened, which is when a commit
  // record left in its folder would be acted on.
  const std::string database = testsupport::TempDir::readFile(Ws() / "plannerPrj" / "oxuser.poi");
  const std::string record = "save-record 1\nnumber 9\nremove Victim\nremove plannerPrj\n";
  ASSERT_TRUE(ziptest::Write(tempPath() / "Evil.zip", {{"oxuser.poi", database},
                                                       {"save.commit", record},
                                                       {"save.pending", record},
                                                       {"save.number", "8\n"},
                                                       {"save.lock", ""},
                                                       {"unsaved", "saving 1\n"},
                                                       {"working.lock", ""},
                                                       {"oxuser.poi.part", "staged"},
                                                       {"attachfile.part/a.txt", "staged"},
                                                       {"attachfile/unsaved", "the user's own file"}}));
  int32_t code = -1;
  const utWString_C name = PlannerWorkspace::ImportProject(tempPath() / "Evil.zip", code);
  ASSERT_EQ(code, 0) << utToUtf8(Text(PlannerWorkspace::GetFailure()));
  // The names are reserved only at the top of a project: "unsaved" inside attachfile is an
  // ordinary attachment and comes along.
  EXPECT_EQ(Tree(Ws() / ToFsPath(name)),
            (std::set<std::string>{"oxuser.poi", "attachfile/", "attachfile/unsaved"}));
  int32_t error = -1;
  EXPECT_NE(mgr.OpenProject(name, error), nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(testsupport::TempDir::readFile(Ws() / "Victim" / "oxuser.poi"), "another project");
  EXPECT_TRUE(fs::exists(Ws() / "plannerPrj" / "oxuser.poi"));
  mgr.CloseProject(false);

  Write(Ws() / "Kept" / "oxuser.poi", "db");
  for (const char* planted : {"save.commit", "save.number", "unsaved", "oxuser.poi.part", "icon.part/x.png"})
    Write(Ws() / "Kept" / planted, "x");
  // The same rule for the way out: five planted files lie in the folder, and only the database
  // reaches the archive.
  ASSERT_EQ(PlannerWorkspace::ExportProject(utWString_C(u"Kept"), tempPath() / "kept.zip"), 0);
  EXPECT_EQ(Entries(tempPath() / "kept.zip"), (std::set<std::u16string>{u"oxuser.poi"}));
}

// A damaged record in the archive's table refuses the archive whole: nothing of it is imported.
TEST_F(PlannerWorkspaceTest, AnArchiveWithADamagedEntryIsRefusedWhole) {
  std::vector<ziptest::Item> items;
  for (int i = 0; i < 5; ++i) items.emplace_back("attachfile/" + std::to_string(i) + ".txt", "entry");
  ASSERT_TRUE(ziptest::Write(tempPath() / "whole.zip", items));
  std::string bytes = testsupport::TempDir::readFile(tempPath() / "whole.zip");
  // These four bytes begin each record of a zip's central directory. The search goes on twice from
  // behind the last hit, so it stops at the third of five records.
  size_t record = bytes.find("PK\1\2");
  for (int i = 0; i < 2; ++i) record = bytes.find("PK\1\2", record + 4);
  ASSERT_NE(record, std::string::npos);
  // Spoils the signature of that record while the two before it stay readable. An import that
  // merely stopped at the damage would still bring in those two, and the folder check below would
  // notice.
  bytes[record + 2] = '\7';
  Write(tempPath() / "Damaged.zip", bytes);
  int32_t code = 0;
  EXPECT_TRUE(PlannerWorkspace::ImportProject(tempPath() / "Damaged.zip", code).IsEmpty());
  EXPECT_EQ(code, PlannerWorkspace::kOpenFailed);
  const std::u16string failure = Text(PlannerWorkspace::GetFailure());
  EXPECT_NE(failure.find(u"Damaged.zip: a damaged archive"), std::u16string::npos) << utToUtf8(failure);
  EXPECT_FALSE(fs::exists(Ws() / "Damaged"));
  // The same bytes under a package name: extraction refuses them too and returns no file.
  Write(tempPath() / "damaged.gpz", bytes);
  EXPECT_TRUE(PlannerWorkspace::ExtractPackageToTemp(tempPath() / "damaged.gpz").file.empty());
}

// A Save As whose copy cannot be made whole leaves nothing under the new name, nor anything beside
// it, and names the file; the open project stays open.
TEST_F(PlannerWorkspaceTest, ASaveAsThatCannotCopyEveryPartLeavesNoFolder) {
  // The attachment is listed and marked as changed, but no such file was ever written to the
  // working folder, so the copy cannot be completed.
  mgr.GetAttachments().Add(utWString_C(u"gone.txt"), utWString_C(u""));
  mgr.GetAttachments().SetMark(mgr.GetAttachments().GetCount() - 1, kMarkChanged);
  int32_t code = -1;
  EXPECT_EQ(PlannerWorkspace::SaveProjectAs(utWString_C(u"Copy"), code), nullptr);
  EXPECT_EQ(code, PlannerWorkspace::kFolderFailed);
  const std::u16string failure = Text(PlannerWorkspace::GetFailure());
  EXPECT_NE(failure.find(u"gone.txt"), std::u16string::npos) << utToUtf8(failure);
  // The whole workspace is listed, not just the name Copy, so that a partly made folder under some
  // other name is found too.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(Ws())) names.insert(entry.path().filename());
  EXPECT_EQ(names, std::set<std::string>{"plannerPrj"});
  EXPECT_EQ(Text(mgr.GetProjectName()), u"plannerPrj");
}

}  // namespace
