/*
 * Drives the single TripMgr instance through the life of trips, using real folders below a
 * temporary one. A trip is stored under "ws"; opening copies it to a working folder under
 * "data/ActiveProject", edits go there, a save carries them back and a close deletes the working
 * copy unless it holds unsaved work. Tests make that go wrong or run at the same time as something
 * else: they lock files, limit file sizes, remove folders or slip edits into a running save, and
 * then look at error codes, prompts and the files on both sides. Because the manager outlives each
 * test, hooks, documents and prompts that point to a test's objects have to be taken back. The
 * later fixtures stack on TravelWorkspaceTest, adding Yes answers and then an edit made during a
 * store run.
 */
#include "wayfarn/TripMgr.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ComputedColumn.h"
#include "FileLock.h"
#include "FileSizeLimit.h"
#include "IconMgr.h"
#include "PendingEdits.h"
#include "ProjectSaves.h"
#include "TempDir.h"
#include "WorkerRun.h"
#include "ZipTestArchive.h"
#include "utList.h"
#include "utProgramHubs.h"
#include "utUtf8Text.h"
#include "vrkObj.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkProjectFile.h"
#include "vrkSQLiteDB.h"
#include "vrkObjDB.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }
utWString_C Wide(const char16_t* text) { return utWString_C(text); }
// An empty text becomes an empty path without its pointer being used.
fs::path PathOf(const utWString_C& text) {
  return fs::path(std::u16string(text.IsEmpty() ? u"" : text.GetStr()));
}

// The trace callback gets nothing but the text, so what it collects has to be global. A test
// clears the list before it installs the callback.
std::vector<std::u16string> g_trace;
void KeepTrace(const char16_t* text) { g_trace.emplace_back(text); }

// Global for the same reason as g_trace: the message hook used here is a plain function without a
// place for user data.
std::vector<std::u16string> g_messages;
void KeepMessage(const utWString_C& text) { g_messages.emplace_back(text.GetStr()); }

// user points to the listener's own int, a local of the test, so the listener must be unregistered
// before that test returns. Codes other than the project's closing are ignored.
int32_t CountClose(int32_t, int32_t code, utHubParam_C, void* user) {
  if (code == kPrjHubProjectClosed) ++*static_cast<int*>(user);
  return 0;
}

// Starts out modified, because SaveProject writes nothing for a document that is not. With no
// document set, as in many tests here, saves do write.
class FakeDocument : public TripMgr::Document_V {
 public:
  bool IsModified() const override { return modified; }
  void SetModifiedFlag(bool flag) override { modified = flag; }
  bool modified = true;
};

// The data is PNG whatever the file's extension says, as with a.JPG in the picture folder test.
// The ASSERT leaves only this helper, so the calling test would go on after a failure.
void SavePicture(const fs::path& file, int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(10, 200, 90));
  ASSERT_TRUE(image.save(QString::fromStdString(file.string()), "PNG"));
}

// Counts the types directly at the top of the project. A new trip has one of kind 9 for place
// marks and one of kind 11 for routes, so 2 means that one was added.
int CountKind(vrkProject_C* project, uint8_t kind) {
  utList_C<vrkType_C*> types;
  project->GetChildTypes(types, nullptr);
  int count = 0;
  for (utListNode_S* pos = types.GetHeadPosition(); pos;)
    if (utList_C<vrkType_C*>::GetNext(pos)->GetObjectKind() == kind) ++count;
  return count;
}

// Gives each test its own program, data and workspace folders, although all of them share one
// manager.
class TravelWorkspaceTest : public testsupport::TempDirTest {
 protected:
  // Points the shared manager away from the folders of the test before. The document is set to
  // null so that a test that sets none gets saves that always write.
  TravelWorkspaceTest() : mgr(TripMgr::Instance()) {
    fs::create_directories(tempPath() / "program");
    mgr.SetInstallDir(Wide(tempPath() / "program"), Wide(tempPath() / "data"));
    EXPECT_EQ(mgr.SetWorkspaceFolder(Wide(tempPath() / "ws")), TripMgr::kOk);
    mgr.SetDocument(nullptr);
  }
  // Runs before the base class part is destroyed, so the project is closed first. The callback and
  // the document are dropped because the manager lives on.
  ~TravelWorkspaceTest() override {
    mgr.CloseProject(false);
    mgr.SetTraceCallback(nullptr);
    mgr.SetDocument(nullptr);
  }
  fs::path Active() const { return tempPath() / "data" / "ActiveProject"; }
  fs::path Stored(const std::string& name) const { return tempPath() / "ws" / name; }
  // The manager's folder ends in a separator, which is why comparisons append an empty path part
  // on the other side.
  fs::path Working() const { return PathOf(mgr.GetProjectFolder()); }
  // Refuses a name that exists, closes the trip that was open, and leaves the new one open. A
  // failure is reported here and also gives null, which callers check when they depend on the
  // project.
  vrkProject_C* MakeProject(const char16_t* name) {
    utWString_C text(name);
    int32_t error = -1;
    vrkProject_C* project = mgr.NewProject(text, error, false);
    EXPECT_EQ(error, TripMgr::kOk);
    return project;
  }

  TripMgr& mgr;
};

TEST_F(TravelWorkspaceTest, NewProjectSaveAndCloseLeaveOnlyTheStoredProject) {
  // Remembered so that the last check can show that no step changed the process's current folder.
  const fs::path before = fs::current_path();
  g_trace.clear();
  mgr.SetTraceCallback(KeepTrace);
  int closes = 0;
  const int32_t listener = GetPrjMsgHub().Register(CountClose, &closes);
  vrkProject_C* project = MakeProject(u"Trip");
  ASSERT_NE(project, nullptr);
  // A new project is first made and stored, closed, and then opened like any other stored one;
  // only after that are its two types created. The comparison is exact, so one more trace call in
  // these paths changes the list.
  const std::vector<std::u16string> steps = {u"IsProjectExist",
                                             u"CloseActiveProject",
                                             u"NewProj",
                                             u"SaveProj",
                                             u"CloseProj",
                                             u"OpenProject",
                                             u"vrkType_C::Create POI Type",
                                             u"vrkType_C::Create Line Type",
                                             u"return"};
  EXPECT_EQ(g_trace, steps);
  EXPECT_EQ(CountKind(project, 9), 1);
  EXPECT_EQ(CountKind(project, 11), 1);
  for (const char* sub : {"imagegrid", "icon", "attachfile"}) {
    EXPECT_TRUE(fs::is_directory(Stored("Trip") / sub)) << sub;
    EXPECT_TRUE(fs::is_directory(Working() / sub)) << sub;
  }
  // The first working copy of a trip takes the trip's own name; numbers are added only when that
  // folder is taken.
  EXPECT_EQ(Working(), Active() / "Trip" / "");
  EXPECT_EQ(mgr.GetProjectName().GetStr(), std::u16string(u"Trip"));

  FakeDocument document;
  mgr.SetDocument(&document);
  // Placed straight into the working folder, as a file that no list in the manager knows; the save
  // must still carry it to the stored trip.
  temp().writeFile("data/ActiveProject/Trip/last.bin", "log");
  EXPECT_EQ(mgr.SaveProject(), TripMgr::kOk);
  EXPECT_FALSE(document.modified) << "the document's mark is cleared";
  EXPECT_TRUE(fs::exists(Stored("Trip") / "last.bin"));
  // The save above cleared the document's mark, so this file tells whether a second save does any
  // work.
  temp().writeFile("data/ActiveProject/Trip/later.bin", "log");
  EXPECT_EQ(mgr.SaveProject(), TripMgr::kOk);
  EXPECT_FALSE(fs::exists(Stored("Trip") / "later.bin")) << "an unmodified document writes nothing";

  EXPECT_EQ(mgr.CloseProject(true), TripMgr::kOk);
  // Making the project already passed through CloseActiveProject and CloseProj, yet the count
  // stands at one, from this close alone.
  EXPECT_EQ(closes, 1) << "closing when nothing is open sends nothing";
  EXPECT_FALSE(fs::exists(Active() / "Trip"));
  EXPECT_EQ(mgr.GetActiveProject(), nullptr);
  // A close with nothing open succeeds, so callers need not ask first.
  EXPECT_EQ(mgr.CloseProject(true), TripMgr::kOk);
  GetPrjMsgHub().Unregister(listener);
  EXPECT_EQ(fs::current_path(), before) << "the current folder never moves";
}

// The description of a project folder reads back through a wrapper of its own.
bool HasValidDescription(const fs::path& folder) {
  vrkProjectFile_C file;
  // The empty part adds the separator at the end of the folder. Open returns null when the
  // description cannot be read, and the local object lets go of the file on return.
  return file.Open(Wide(folder / "").GetStr()) != nullptr;
}

TEST_F(TravelWorkspaceTest, TripsKeepTheirDescription) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  EXPECT_TRUE(HasValidDescription(Stored("Trip")));
  EXPECT_TRUE(HasValidDescription(Working()));
  // Adds a second place mark type, which the count at the end finds again only if the save and the
  // open both carried the database.
  ASSERT_NE(mgr.FindOrCreateType(9, u"Camp"), nullptr);
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  EXPECT_TRUE(HasValidDescription(Stored("Trip")));
  int32_t error = -1;
  ASSERT_NE(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kOk);
  EXPECT_EQ(CountKind(mgr.GetActiveProject(), 9), 2) << "the saved database came back";
}

TEST_F(TravelWorkspaceTest, ATripWithoutDescriptionOpensAndGetsOneAtItsNextSave) {
  ASSERT_NE(MakeProject(u"Old"), nullptr);
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  // oxuser.oxx holds the description and oxuser.poi the database. Removing the first leaves the
  // trip's content whole, so a missing description is accepted and the types are still there.
  fs::remove(Stored("Old") / "oxuser.oxx");
  int32_t error = -1;
  ASSERT_NE(mgr.OpenProject(Wide(u"Old"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kOk);
  EXPECT_EQ(CountKind(mgr.GetActiveProject(), 11), 1) << "its own database";
  // The open works on its copy, so the stored folder gets a description only through the save that
  // follows.
  EXPECT_FALSE(fs::exists(Stored("Old") / "oxuser.oxx")) << "opening changes no stored file";
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk);
  EXPECT_TRUE(HasValidDescription(Stored("Old")));
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  ASSERT_NE(mgr.OpenProject(Wide(u"Old"), error), nullptr);
}

TEST_F(TravelWorkspaceTest, ABadDescriptionFailsTheOpenAndChangesNothing) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  // Kept to show after each failed open that the stored database is the same byte for byte.
  const std::string database = testsupport::TempDir::readFile(Stored("Trip") / "oxuser.poi");
  struct Case {
    const char* name;
    std::string description;
  };
  // A description that is present but wrong is treated differently from one that is missing: it
  // fails the open, and an empty file counts as wrong. The first case gives its length because it
  // contains a zero byte, at which a C string would end.
  const Case cases[] = {
      {"garbage bytes", std::string("\x01\xff garbage \x00\x7f", 14)},
      {"empty file", ""},
      {"another root", "<gpx name=\"oxuser\" poi=\"oxuser.poi\"></gpx>"},
      {"unknown attribute", "<oxPROJECT name=\"oxuser\" poi=\"oxuser.poi\" size=\"1\"></oxPROJECT>"},
  };
  for (const Case& c : cases) {
    temp().writeFile("ws/Trip/oxuser.oxx", c.description);
    // Reset in each round so that the code compared below comes from this open and not from the
    // one before.
    int32_t error = 0;
    EXPECT_EQ(mgr.OpenProject(Wide(u"Trip"), error), nullptr) << c.name;
    EXPECT_EQ(error, TripMgr::kOpenFailed) << c.name;
    EXPECT_EQ(mgr.GetActiveProject(), nullptr) << c.name;
    EXPECT_TRUE(fs::is_empty(Active())) << c.name << ": no working copy stays";
    EXPECT_EQ(testsupport::TempDir::readFile(Stored("Trip") / "oxuser.oxx"), c.description) << c.name;
    EXPECT_EQ(testsupport::TempDir::readFile(Stored("Trip") / "oxuser.poi"), database) << c.name;
  }
}

TEST_F(TravelWorkspaceTest, NamesThatAreNotOneWorkspaceFolderAreRefused) {
  fs::create_directories(tempPath() / "outside");
  // The link is a plain name inside the workspace, but what it leads to lies elsewhere, so looking
  // at the text of the name is not enough to refuse it.
  fs::create_directory_symlink(tempPath() / "outside", Stored("link"));
  ASSERT_NE(MakeProject(u"Open"), nullptr);
  // Covers the empty name, the two dot names, both kinds of slash, a climb out of the workspace
  // and a link.
  const char16_t* names[] = {u"", u".", u"..", u"a/b", u"a\\b", u"../outside", u"link"};
  // Runs each bad name through the calls that take a trip name, so a new call of that sort belongs
  // in this list. NewProject gets true for overwriting, which does not get around the check.
  for (const char16_t* bad : names) {
    const std::string label = QString::fromUtf16(bad).toStdString();
    utWString_C name(bad);
    int32_t error = 0;
    EXPECT_EQ(mgr.NewProject(name, error, true), nullptr) << label;
    EXPECT_EQ(error, TripMgr::kBadName) << label;
    EXPECT_EQ(mgr.OpenProject(name, error), nullptr) << label;
    EXPECT_EQ(error, TripMgr::kBadName) << label;
    EXPECT_EQ(mgr.SaveProjectAs(name, error), nullptr) << label;
    EXPECT_EQ(error, TripMgr::kBadName) << label;
    EXPECT_EQ(mgr.NewProjectFromTemplate(name, Wide(u"t"), error), nullptr) << label;
    EXPECT_EQ(error, TripMgr::kBadName) << label;
    EXPECT_EQ(mgr.DeleteProject(name), TripMgr::kBadName) << label;
    // Here the source is the open trip and the new name is the bad one; the refusal has to come
    // before anything is moved.
    EXPECT_EQ(mgr.RenameProject(Wide(u"Open"), name), TripMgr::kBadName) << label;
    EXPECT_EQ(mgr.ExportArchive(name, Wide(tempPath() / "x.oxm")), TripMgr::kBadName) << label;
    EXPECT_FALSE(mgr.ReplaceProjectFolder(name)) << label;
  }
  EXPECT_NE(mgr.GetActiveProject(), nullptr) << "a refused name does not close the open project";
  // CreateProject differs from NewProject in that it also reports the failure as a text with the
  // name and the number of the error.
  g_messages.clear();
  mgr.SetMessageHook(KeepMessage);
  utWString_C bad(u"a/b");
  int32_t error = 0;
  EXPECT_EQ(mgr.CreateProject(bad, error, true), nullptr);
  EXPECT_EQ(error, TripMgr::kBadName);
  EXPECT_EQ(g_messages, std::vector<std::u16string>{u"Can not create new project a/b (Error code:9)"});
  // The manager keeps the hook beyond this test, so it is taken back.
  mgr.SetMessageHook(nullptr);
  // Proves that none of the calls wrote through the link or through the climbing name.
  EXPECT_TRUE(fs::is_empty(tempPath() / "outside"));
}

TEST_F(TravelWorkspaceTest, ExistingNamesWithAndWithoutOverwrite) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  // A file that a new project would not have, so its presence tells an old folder from a new one.
  temp().writeFile("ws/Trip/keep.bin", "log");
  utWString_C name(u"Trip");
  int32_t error = 0;
  EXPECT_EQ(mgr.NewProject(name, error, false), nullptr);
  EXPECT_EQ(error, TripMgr::kProjectExists);
  EXPECT_TRUE(fs::exists(Stored("Trip") / "keep.bin")) << "left untouched";
  // Overwriting replaces the whole folder instead of writing into it: the extra file is gone and
  // the new trip has its one place mark type again.
  ASSERT_NE(mgr.NewProject(name, error, true), nullptr);
  EXPECT_EQ(error, TripMgr::kOk);
  EXPECT_EQ(std::u16string(name.GetStr()), u"Trip");
  EXPECT_FALSE(fs::exists(Stored("Trip") / "keep.bin")) << "replaced";
  EXPECT_EQ(CountKind(mgr.GetActiveProject(), 9), 1);
  EXPECT_TRUE(mgr.ProjectExists(Wide(u"Trip")));
  EXPECT_FALSE(mgr.ProjectExists(Wide(u"trip"))) << "names compare exactly";
}

TEST_F(TravelWorkspaceTest, WorkingFolderNamesCountUpFromTwo) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  // With Trip and Trip2 already there, the open has to take the next number, 3; there is no Trip1.
  fs::create_directories(Active() / "Trip");
  fs::create_directories(Active() / "Trip2");
  int32_t error = 0;
  ASSERT_NE(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  EXPECT_EQ(Working(), Active() / "Trip3" / "");
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  // Occupies the remaining names up to Trip1001. The close above deleted Trip3, so it is made
  // again here. With all of them taken the open gives up with an error instead of searching on.
  for (int n = 3; n <= 1001; ++n) fs::create_directories(Active() / ("Trip" + std::to_string(n)));
  EXPECT_EQ(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kOpenFailed);
  // A name that is not stored gives the same error code, and must not leave a new folder behind.
  EXPECT_EQ(mgr.OpenProject(Wide(u"Missing"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kOpenFailed);
  EXPECT_FALSE(fs::exists(Stored("Missing"))) << "opening never makes a project";
}

TEST_F(TravelWorkspaceTest, StartUpRemovesOnlyAbandonedWorkingCopies) {
  // The lock file is there but no one holds it. Whether a copy is in use is decided by the held
  // lock, not by the file's existence.
  fs::create_directories(Active() / "abandoned");
  temp().writeFile("data/ActiveProject/abandoned/oxuser.poi", "db");
  temp().writeFile("data/ActiveProject/abandoned/working.lock", "");  // as a killed run leaves it
  fs::create_directories(Active() / "held");
  // Declared in the test's scope so that the lock is still held when the clearing below runs.
  platform::FileLock held;
  ASSERT_TRUE(held.tryLock(Active() / "held" / "working.lock"));
  fs::create_directories(Active() / "unsaved");
  // A file named "unsaved" is the mark of work that did not reach the stored trip; it protects the
  // copy although nothing holds a lock.
  temp().writeFile("data/ActiveProject/unsaved/unsaved", "");
  // Setting the folders is the step that clears old working copies. The constructor did it once
  // already, when there were none.
  mgr.SetInstallDir(Wide(tempPath() / "program"), Wide(tempPath() / "data"));
  EXPECT_FALSE(fs::exists(Active() / "abandoned"));
  EXPECT_TRUE(fs::exists(Active() / "held")) << "another running program holds it";
  EXPECT_TRUE(fs::exists(Active() / "unsaved")) << "it keeps work that was never saved back";
  // The templates lie in the data folder, not in the program folder that is passed along with it.
  EXPECT_EQ(PathOf(mgr.GetTemplateFolder()), tempPath() / "data" / "Template");
}

TEST_F(TravelWorkspaceTest, AFailedCopyBackIsReportedAndTheWorkingCopyStays) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  const fs::path working = Working();
  // Takes away the target of the copy back while the trip is open.
  fs::remove_all(Stored("Trip"));
  EXPECT_EQ(mgr.SaveProject(), TripMgr::kCopyBackFailed);
  // The close reports kDeleteFailed because it keeps the working copy, now the one place that has
  // the trip's content.
  EXPECT_EQ(mgr.CloseProject(true), TripMgr::kDeleteFailed);
  EXPECT_TRUE(fs::exists(working / "oxuser.poi")) << "the edits are not thrown away";
}

TEST_F(TravelWorkspaceTest, RenameDeleteAndSaveAs) {
  ASSERT_NE(MakeProject(u"Other"), nullptr);
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  // The target's existence counts even for the open trip, while a rename to its own name is
  // accepted without change.
  EXPECT_EQ(mgr.RenameProject(Wide(u"Trip"), Wide(u"Other")), TripMgr::kProjectExists);
  EXPECT_EQ(mgr.RenameProject(Wide(u"Trip"), Wide(u"Trip")), TripMgr::kOk);
  EXPECT_EQ(mgr.RenameProject(Wide(u"Nope"), Wide(u"Nope2")), TripMgr::kMoveFailed);
  ASSERT_EQ(mgr.RenameProject(Wide(u"Trip"), Wide(u"Journey")), TripMgr::kOk);
  EXPECT_NE(mgr.GetActiveProject(), nullptr) << "the renamed project stays open";
  EXPECT_EQ(std::u16string(mgr.GetProjectName().GetStr()), u"Journey");
  // A rename moves the stored folder alone. Code must therefore not work out the working folder
  // from the trip's name: here Journey is edited in the folder Trip.
  EXPECT_EQ(Working(), Active() / "Trip" / "") << "the working copy keeps its folder";
  temp().writeFile("data/ActiveProject/Trip/track.bin", "log");
  EXPECT_EQ(mgr.SaveProject(), TripMgr::kOk);
  EXPECT_TRUE(fs::exists(Stored("Journey") / "track.bin")) << "saves go to the new folder";
  EXPECT_FALSE(fs::exists(Stored("Trip")));

  fs::create_directories(tempPath() / "pics");
  SavePicture(tempPath() / "pics" / "sea.png", 320, 200);
  // The picture is imported for a map record of the open trip. Its grid is staged under the file
  // name without extension and reaches a stored folder only with a save or a copy.
  vrkMap_C* photo = mgr.GetActiveProject()->GetStore()->CreateMap(kVrkMap, u"photo", nullptr, nullptr, 0);
  ASSERT_EQ(mgr.ImportPhotoImage(photo, Wide(tempPath() / "pics" / "sea.png")), 0);
  int32_t error = 0;
  // Save As makes the copy the open trip, so the name changes and later calls act on Copy.
  ASSERT_NE(mgr.SaveProjectAs(Wide(u"Copy"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kOk);
  EXPECT_EQ(std::u16string(mgr.GetProjectName().GetStr()), u"Copy");
  EXPECT_TRUE(fs::exists(Stored("Copy") / "imagegrid" / "sea" / "full")) << "staged grids go with the copy";
  EXPECT_TRUE(fs::exists(Stored("Copy") / "track.bin"));
  // Save As takes the staged grid into the copy and leaves the old stored folder as its last save
  // left it.
  EXPECT_FALSE(fs::exists(Stored("Journey") / "imagegrid" / "sea")) << "the old project was not saved";
  EXPECT_EQ(mgr.SaveProjectAs(Wide(u"Other"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kProjectExists);

  // The stored trip and the open one's working copy go on the delete run's worker.
  testsupport::WorkerRun deletion;
  // Replaces the way deletions are run by one that counts its calls and notes the thread; the
  // empty run set afterwards takes it back before the local object goes away.
  mgr.SetDeleteRun(deletion.Run());
  EXPECT_EQ(mgr.DeleteProject(Wide(u"Copy")), TripMgr::kOk);
  mgr.SetDeleteRun({});
  // One run for the stored folder and one for the working copy of the trip that was open.
  EXPECT_EQ(deletion.runs, 2);
  EXPECT_TRUE(deletion.RanOnWorker());
  EXPECT_EQ(mgr.GetActiveProject(), nullptr) << "deleting the open project closes it";
  EXPECT_FALSE(fs::exists(Stored("Copy")));
  // Deleting the same name again is told apart from a failed deletion by its own code.
  EXPECT_EQ(mgr.DeleteProject(Wide(u"Copy")), TripMgr::kNoSuchProject);
  EXPECT_EQ(mgr.SaveProjectAs(Wide(u"New"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kNoProject);
}

// The questions and messages of the unsaved-work offer; every question gets the same answer.
struct OfferLog {
  // Kept apart from told, because a question waits for an answer and a message does not; tests
  // check that the right one of the two was used.
  std::vector<std::u16string> asked;
  std::vector<std::u16string> told;
  // No by default. Tests that want the kept work stored set it to true.
  bool answer = false;
  // The two functions refer to this object, so it must outlive their use. That is why tests with a
  // local log set empty prompts before they end.
  UnsavedWorkPrompts_S Prompts() {
    UnsavedWorkPrompts_S prompts;
    prompts.ask = [this](const utWString_C& question) {
      asked.emplace_back(question.GetStr());
      return answer;
    };
    prompts.tell = [this](const utWString_C& text) { told.emplace_back(text.GetStr()); };
    return prompts;
  }
};

// A save of the open trip that does not reach the stored trip, as a killed one: the stored database
// refuses to be replaced, and the working copy keeps its mark.
void FailSave(TripMgr& mgr, const fs::path& storedFolder) {
  const fs::path database = storedFolder / "oxuser.poi";
  // Takes the write permission from the stored database so that the save cannot complete.
  fs::permissions(database, fs::perms::owner_read);
  // Any failure will do here. What callers build on is the state afterwards: the stored trip is
  // old, and the working copy holds the change under its mark.
  EXPECT_NE(mgr.SaveProject(), TripMgr::kOk);
  // Put back so that later opens and saves of the trip meet an ordinary file.
  fs::permissions(database, fs::perms::owner_read | fs::perms::owner_write);
}

// "Saves" renamed "Journey", with a save that did not reach it before or after the rename: the
// next open of Journey offers the work, a new trip named "Saves" is offered nothing.
TEST_F(TravelWorkspaceTest, ARenamedTripTakesItsUnsavedWorkAlong) {
  // The two rows differ in whether the mark is written under the old name and has to follow the
  // rename, or is written after it under the new name. Separate trip names keep the rounds apart.
  struct Case {
    const char16_t* old;
    const char16_t* renamed;
    bool failsBeforeRename;
  } cases[] = {{u"SavesA", u"JourneyA", false}, {u"SavesB", u"JourneyB", true}};
  OfferLog offers;
  mgr.SetUnsavedWorkPrompts(offers.Prompts());
  for (const Case& c : cases) {
    const std::string journey = fs::path(c.renamed).string();
    // Questions of the round before are dropped, so that the count of one below belongs to this
    // trip.
    offers.asked.clear();
    ASSERT_NE(MakeProject(c.old), nullptr) << journey;
    const fs::path working = Working();
    if (c.failsBeforeRename) FailSave(mgr, Stored(fs::path(c.old).string()));
    ASSERT_EQ(mgr.RenameProject(Wide(c.old), Wide(c.renamed)), TripMgr::kOk) << journey;
    if (!c.failsBeforeRename) FailSave(mgr, Stored(journey));
    // For a marked copy kDeleteFailed is the expected result: the folder stays for the next open.
    EXPECT_EQ(mgr.CloseProject(false), TripMgr::kDeleteFailed) << journey;
    ASSERT_TRUE(fs::exists(working)) << journey;

    // The old name is free again after the rename, so a new trip can take it; a mark that still
    // named the old trip would be offered here.
    ASSERT_NE(MakeProject(c.old), nullptr) << journey;
    EXPECT_TRUE(offers.asked.empty()) << journey << ": the new trip of the old name is offered nothing";
    int32_t error = 0;
    ASSERT_NE(mgr.OpenProject(Wide(c.renamed), error), nullptr) << journey;
    ASSERT_EQ(offers.asked.size(), 1u) << journey;
    // The question has to show the new name in quotes, which proves that the mark was matched to
    // the renamed trip.
    EXPECT_NE(offers.asked[0].find(u"\"" + std::u16string(c.renamed) + u"\""), std::u16string::npos) << journey;
    EXPECT_TRUE(fs::exists(working)) << journey << ": No keeps the copy";
  }
  // The log is a local object and the manager is not, so the prompts are taken back here.
  mgr.SetUnsavedWorkPrompts({});
}

// The open trip's one change: a route type of its own.
void ChangeTrip(TripMgr& mgr) { ASSERT_NE(mgr.FindOrCreateType(11, u"Walks"), nullptr); }

// A quit that asked nothing (a signal, a logout) keeps the changes in the marked working copy and
// leaves the stored trip as it was; the next open offers them, and Yes stores them. Without
// changes nothing is kept.
TEST_F(TravelWorkspaceTest, AQuitWithoutQuestionKeepsTheWorkForTheNextOpen) {
  // Modified from the start, which is what makes KeepUnsavedWork keep something in the first part.
  FakeDocument document;
  mgr.SetDocument(&document);
  OfferLog offers;
  offers.answer = true;
  mgr.SetUnsavedWorkPrompts(offers.Prompts());
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  // The stored database as it was before the change; it is compared once for equality and once for
  // difference.
  const std::string stored = testsupport::TempDir::readFile(Stored("Trip") / "oxuser.poi");
  ChangeTrip(mgr);
  const fs::path working = Working();
  // Commits the change to the working copy and marks it, without a question and without touching
  // the stored trip. The close then cannot remove the folder and says so.
  EXPECT_EQ(mgr.KeepUnsavedWork(), TripMgr::kOk);
  EXPECT_EQ(mgr.CloseProject(false), TripMgr::kDeleteFailed);
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("Trip") / "oxuser.poi"), stored) << "nothing unconfirmed is stored";
  ASSERT_TRUE(fs::exists(working));

  int32_t error = 0;
  // The answer is Yes, so the open stores the kept work into the trip first; the stored database
  // differs from then on.
  vrkProject_C* project = mgr.OpenProject(Wide(u"Trip"), error);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(offers.asked.size(), 1u);
  EXPECT_EQ(CountKind(project, 11), 2) << "the kept change came back";
  EXPECT_NE(testsupport::TempDir::readFile(Stored("Trip") / "oxuser.poi"), stored);

  // The same two calls with nothing modified: no mark is made, and the close deletes the copy as
  // usual.
  document.modified = false;
  const fs::path reopened = Working();
  EXPECT_EQ(mgr.KeepUnsavedWork(), TripMgr::kOk);
  EXPECT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  EXPECT_FALSE(fs::exists(reopened)) << "an unchanged trip keeps no copy";
  mgr.SetUnsavedWorkPrompts({});
}

// Save As Template and the export commit the changes under the mark, as a save does: the copy
// stays for the next open's offer and the stored trip is not touched. Save As stores them whole
// under the new name, so the old trip is offered nothing.
TEST_F(TravelWorkspaceTest, SaveAsAndExportCommitUnderTheMark) {
  // offered tells whether the next open of the original trip must ask: yes after an export or a
  // template, no after Save As, which moved the work to another name.
  struct Case {
    const char16_t* trip;
    std::function<bool(TripMgr&, const fs::path& temp)> run;
    bool offered;
  } cases[] = {
      {u"Exported", [](TripMgr& m, const fs::path& t) {
         return m.ExportArchive(Wide(u"Exported"), Wide(t / "e.oxm")) == TripMgr::kOk;
       }, true},
      {u"Templated", [](TripMgr& m, const fs::path&) { return m.SaveAsTemplate(Wide(u"Walking")) == TripMgr::kOk; },
       true},
      {u"Copied", [](TripMgr& m, const fs::path&) {
         int32_t error = 0;
         return m.SaveProjectAs(Wide(u"CopiedAs"), error) != nullptr;
       }, false},
  };
  FakeDocument document;
  mgr.SetDocument(&document);
  OfferLog offers;
  mgr.SetUnsavedWorkPrompts(offers.Prompts());
  for (const Case& c : cases) {
    const std::string name = fs::path(c.trip).string();
    offers.asked.clear();
    // Set again in each round, because the run or the reopening of the round before may have
    // cleared it.
    document.modified = true;
    ASSERT_NE(MakeProject(c.trip), nullptr) << name;
    const std::string stored = testsupport::TempDir::readFile(Stored(name) / "oxuser.poi");
    ChangeTrip(mgr);
    ASSERT_TRUE(c.run(mgr, tempPath())) << name;
    // The result is left unchecked since it depends on the row: a marked copy is kept, another one
    // is deleted.
    mgr.CloseProject(false);
    // In all three rows the stored trip itself stays at its state before the change, Save As
    // included.
    EXPECT_EQ(testsupport::TempDir::readFile(Stored(name) / "oxuser.poi"), stored) << name;
    int32_t error = 0;
    ASSERT_NE(mgr.OpenProject(Wide(c.trip), error), nullptr) << name;
    EXPECT_EQ(offers.asked.size(), c.offered ? 1u : 0u) << name;
    mgr.CloseProject(false);
  }
  int32_t error = 0;
  // The change is looked for under the new name, where Save As put it.
  vrkProject_C* copied = mgr.OpenProject(Wide(u"CopiedAs"), error);
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(CountKind(copied, 11), 2) << "Save As stored the change under the new name";
  mgr.SetUnsavedWorkPrompts({});
}

// Unsaved work of a trip that lost its database brings it back on Yes; of a trip whose folder is
// gone, it is not stranded in silence: the user is told where it is kept.
TEST_F(TravelWorkspaceTest, UnsavedWorkOfATripThatLostItsFilesIsOfferedOrTold) {
  struct Case {
    const char16_t* trip;
    // Joined to the stored folder's path; the empty text leaves the folder itself, so the whole
    // trip is removed.
    const char* removed;  // below the stored trip; empty for the whole folder
    bool asked;
    bool opens;
  } cases[] = {{u"NoBase", "oxuser.poi", true, true}, {u"Gone", "", false, false}};
  OfferLog offers;
  offers.answer = true;
  mgr.SetUnsavedWorkPrompts(offers.Prompts());
  for (const Case& c : cases) {
    const std::string name = fs::path(c.trip).string();
    offers.asked.clear();
    offers.told.clear();
    ASSERT_NE(MakeProject(c.trip), nullptr) << name;
    const fs::path working = Working();
    ChangeTrip(mgr);
    FailSave(mgr, Stored(name));
    mgr.CloseProject(false);
    // Done after the close, so that the next open finds the mark and the damage together.
    fs::remove_all(Stored(name) / c.removed);
    int32_t error = 0;
    // In the first row the folder exists without its database, and Yes brings the database back
    // from the working copy. In the second there is no trip to store into, so nothing is asked and
    // the open fails.
    vrkProject_C* project = mgr.OpenProject(Wide(c.trip), error);
    EXPECT_EQ(project != nullptr, c.opens) << name;
    EXPECT_EQ(offers.asked.size(), c.asked ? 1u : 0u) << name;
    if (c.opens) {
      EXPECT_EQ(CountKind(project, 11), 2) << name << ": the database came back with the change";
      mgr.CloseProject(false);
    } else {
      EXPECT_EQ(error, TripMgr::kOpenFailed) << name;
      ASSERT_EQ(offers.told.size(), 1u) << name;
      // The message names the folder that holds the working copies, where the user can find the
      // work.
      EXPECT_NE(offers.told[0].find(working.parent_path().u16string()), std::u16string::npos) << name;
      EXPECT_TRUE(fs::exists(working)) << name;
    }
  }
  mgr.SetUnsavedWorkPrompts({});
}

// A record an archive brought that names another trip is set aside and told, and the trip opens as
// stored; while another program holds the save's lock the trip does not open, and the user is told.
TEST_F(TravelWorkspaceTest, ALeftRecordIsToldAndTheTripOpensOnlyWhenNoOtherProgramSavesIt) {
  OfferLog offers;
  mgr.SetUnsavedWorkPrompts(offers.Prompts());
  // Both trips are stored; making the second closes the first, so a single close afterwards leaves
  // none open.
  for (const char16_t* trip : {u"Other", u"Trip"}) ASSERT_NE(MakeProject(trip), nullptr);
  mgr.CloseProject(false);
  // A record in Trip's folder that asks for the removal of Other. If it were followed, the other
  // trip's database would be gone, which the check below rules out.
  std::ofstream(Stored("Trip") / "save.commit") << "save-record 1\nnumber 1\nremove Other\n";
  int32_t error = -1;
  EXPECT_NE(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  ASSERT_EQ(offers.told.size(), 1u);
  EXPECT_NE(offers.told[0].find(u"the trip \"Trip\""), std::u16string::npos);
  EXPECT_NE(offers.told[0].find(u"was cut short"), std::u16string::npos) << utToUtf8(offers.told[0]);
  EXPECT_EQ(offers.told[0].find(u"lies outside the project"), std::u16string::npos) << "the user's words, not the record's";
  EXPECT_TRUE(fs::exists(Stored("Other") / "oxuser.poi"));
  mgr.CloseProject(false);

  // A second record that names nothing to do. With the save's lock held elsewhere, the open may
  // not touch it and has to wait for another attempt.
  std::ofstream(Stored("Trip") / "save.commit") << "save-record 2\nnumber 1\n";
  platform::FileLock other;
  ASSERT_TRUE(other.tryLock(Stored("Trip") / "save.lock"));
  EXPECT_EQ(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kOpenFailed);
  ASSERT_EQ(offers.told.size(), 2u);
  EXPECT_NE(offers.told[1].find(u"Another program is saving the trip \"Trip\""), std::u16string::npos);
  other.release();
  // After the release the same open succeeds, and the count of messages stays at two: a record
  // that could be settled is not reported.
  EXPECT_NE(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  EXPECT_EQ(offers.told.size(), 2u);
  mgr.CloseProject(false);
  mgr.SetUnsavedWorkPrompts({});
}

// A file size limit at the start lets the trip's files not reach its working copy: the open fails
// and says why, naming the file.
TEST_F(TravelWorkspaceTest, AnOpenStoppedByAFileSizeLimitSaysSo) {
  OfferLog offers;
  mgr.SetUnsavedWorkPrompts(offers.Prompts());
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  mgr.CloseProject(false);
  int32_t error = -1;
  {
    // Holds for this block alone. A file of the trip above 1024 bytes cannot be copied while it
    // lasts, and the block's end lifts it for the last open.
    testsupport::FileSizeLimit limit(1024);
    EXPECT_EQ(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  }
  EXPECT_EQ(error, TripMgr::kOpenFailed);
  ASSERT_EQ(offers.told.size(), 1u);
  EXPECT_NE(offers.told[0].find(u"The trip \"Trip\" could not be opened: "), std::u16string::npos);
  // The system's own words for the error are passed on, so the user sees the cause and not just
  // the failure.
  EXPECT_NE(offers.told[0].find(u"File too large"), std::u16string::npos);
  EXPECT_NE(mgr.OpenProject(Wide(u"Trip"), error), nullptr) << "opens once the limit is gone";
  mgr.CloseProject(false);
  mgr.SetUnsavedWorkPrompts({});
}

// A trip that another running Wayfarn has open (it holds the trip's lock) is neither opened, nor
// renamed, deleted or replaced by an import here; the trip open here stays as it was.
TEST_F(TravelWorkspaceTest, ATripOpenInAnotherInstanceIsRefused) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  ASSERT_NE(MakeProject(u"Here"), nullptr);
  const fs::path archive = tempPath() / "Trip.oxm";
  // The archive is made from the trip that is open here, to be imported later under the name of
  // the locked one.
  ASSERT_EQ(mgr.ExportArchive(Wide(u"Here"), Wide(archive)), TripMgr::kOk);
  platform::FileLock other;
  // The lock is taken through an object of the test's own, which to the manager looks like another
  // running program.
  ASSERT_TRUE(other.tryLock(Stored("Trip") / "trip.lock"));
  EXPECT_TRUE(mgr.IsOpenElsewhere(Wide(u"Trip")));
  EXPECT_FALSE(mgr.IsOpenElsewhere(Wide(u"Here"))) << "the trip open here is not another's";

  int32_t error = 0;
  EXPECT_EQ(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kInUse);
  // The refusal comes before the open trip is closed, so a failed open does not cost the user the
  // trip at hand.
  EXPECT_EQ(std::u16string(mgr.GetProjectName().GetStr()), u"Here") << "the open trip stays open";
  EXPECT_EQ(mgr.RenameProject(Wide(u"Trip"), Wide(u"Moved")), TripMgr::kInUse);
  EXPECT_EQ(mgr.DeleteProject(Wide(u"Trip")), TripMgr::kInUse);
  TripImportHooks_S replace;
  replace.askReplace = [](const utWString_C&) { return true; };
  // The hook agrees to replace Trip, but a trip in use is not replaced: the import goes beside it
  // as Trip2 and the stored one keeps its database.
  EXPECT_EQ(std::u16string(mgr.ImportArchive(Wide(archive), error, replace, Wide(u"Trip")).GetStr()), u"Trip2");
  EXPECT_TRUE(fs::exists(Stored("Trip") / "oxuser.poi"));
  const fs::path working = Active() / "Trip";
  EXPECT_FALSE(fs::exists(working)) << "no working copy was made";

  other.release();
  ASSERT_NE(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  EXPECT_FALSE(mgr.IsOpenElsewhere(Wide(u"Trip")));
  platform::FileLock second;
  // Now the manager holds the lock, and a second holder is turned away for as long as the trip is
  // open.
  EXPECT_FALSE(second.tryLock(Stored("Trip") / "trip.lock")) << "held while open";
  ASSERT_EQ(mgr.RenameProject(Wide(u"Trip"), Wide(u"Moved")), TripMgr::kOk);
  // After the rename the lock must be found held at the new place, or another program could open
  // the trip under its new name.
  EXPECT_FALSE(second.tryLock(Stored("Moved") / "trip.lock")) << "the lock moved with the trip";
  mgr.CloseProject(false);
  // Getting the lock proves that the close released it; the file itself stays, as the check after
  // this shows.
  EXPECT_TRUE(second.tryLock(Stored("Moved") / "trip.lock")) << "let go when closed";
  second.release();
  ASSERT_TRUE(fs::exists(Stored("Moved") / "trip.lock"));
  ASSERT_EQ(mgr.ExportArchive(Wide(u"Moved"), Wide(tempPath() / "Moved.oxm")), TripMgr::kOk);
  // The export is given a stored trip that still has its lock file, so the imported copy shows
  // that the file was left out.
  const utWString_C imported = mgr.ImportArchive(Wide(tempPath() / "Moved.oxm"), error, {}, Wide(u"Back"));
  ASSERT_EQ(std::u16string(imported.GetStr()), u"Back");
  EXPECT_FALSE(fs::exists(Stored("Back") / "trip.lock")) << "the lock is no part of the archive";
}

// A trip whose lock file was replaced by something that cannot hold it (a pipe, a link, a second
// name of another file) is not opened unheld: it is refused, the open trip stays open and the
// planted file and its target stay as they were; a pipe never blocks the open.
TEST_F(TravelWorkspaceTest, ATripWithAPlantedLockFileIsRefused) {
  // plant receives the place of the lock file and a document outside the trip, which two of the
  // cases tie to that place.
  struct Case {
    const char* trip;
    std::function<void(const fs::path& lock, const fs::path& document)> plant;
  };
  const Case cases[] = {
      {"Pipe", [](const fs::path& lock, const fs::path&) { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
      {"Link", [](const fs::path& lock, const fs::path& doc) { fs::create_symlink(doc, lock); }},
      {"HardLink", [](const fs::path& lock, const fs::path& doc) { fs::create_hard_link(doc, lock); }},
  };
  for (const Case& c : cases) {
    const std::u16string trip = fs::path(c.trip).u16string();
    // Each trip is made and closed properly first, so the lock file is the one thing wrong with
    // it.
    ASSERT_NE(MakeProject(trip.c_str()), nullptr) << c.trip;
    ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
    const fs::path lock = Stored(c.trip) / "trip.lock";
    fs::remove(lock);
    // The text file lies outside the workspace. Its four letters are read back later: writing to
    // the lock or emptying it would change them through either kind of link.
    const fs::path letter = tempPath() / (std::string(c.trip) + ".txt");
    std::ofstream(letter) << "dear";
    c.plant(lock, letter);
  }
  // Opened after the planting, so that there is an open trip for the refusals to leave alone.
  ASSERT_NE(MakeProject(u"Here"), nullptr);
  for (const Case& c : cases) {
    const std::u16string trip = fs::path(c.trip).u16string();
    const fs::path lock = Stored(c.trip) / "trip.lock";
    EXPECT_EQ(PathOf(mgr.TripLockFile(Wide(trip.c_str()))), lock) << c.trip;
    int32_t error = 0;
    EXPECT_EQ(mgr.OpenProject(Wide(trip.c_str()), error), nullptr) << c.trip;
    // Its own code, apart from kInUse: no other program has the trip, the lock just cannot be
    // taken.
    EXPECT_EQ(error, TripMgr::kLockRefused) << c.trip;
    EXPECT_EQ(std::u16string(mgr.GetProjectName().GetStr()), u"Here")
        << c.trip << ": the open trip stays open";
    EXPECT_FALSE(fs::exists(Active() / c.trip)) << c.trip << ": no working copy was made";
    // exists() follows a link, so is_symlink() is asked as well to count the link itself.
    EXPECT_TRUE(fs::is_symlink(lock) || fs::exists(lock)) << c.trip << ": the planted file is left alone";
    EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / (std::string(c.trip) + ".txt")), "dear") << c.trip;
  }
  EXPECT_TRUE(fs::is_fifo(Stored("Pipe") / "trip.lock"));

  // Once the planted file is gone the trip opens and holds a lock of its own.
  fs::remove(Stored("Link") / "trip.lock");
  int32_t error = 0;
  ASSERT_NE(mgr.OpenProject(Wide(u"Link"), error), nullptr);
  // symlink_status looks at the entry and not at its target: the new lock is a real file in the
  // trip's folder.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Stored("Link") / "trip.lock")));
  EXPECT_TRUE(fs::exists(tempPath() / "Link.txt")) << "the link's target is no lock";
}

TEST_F(TravelWorkspaceTest, TemplatesAndScratchFolders) {
  int32_t error = 0;
  EXPECT_EQ(mgr.NewProjectFromTemplate(Wide(u"FromT"), Wide(u"City"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kNoTemplate);
  ASSERT_NE(MakeProject(u"Seed"), nullptr);
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  fs::create_directories(tempPath() / "data" / "Template");
  // A template is a folder of the same form as a stored trip, so a plain copy of one serves.
  fs::copy(Stored("Seed"), tempPath() / "data" / "Template" / "City", fs::copy_options::recursive);
  // Only the case differs, and the template is not found; the name of the new trip therefore stays
  // free for the next call.
  EXPECT_EQ(mgr.NewProjectFromTemplate(Wide(u"FromT"), Wide(u"city"), error), nullptr) << "exact name";
  ASSERT_NE(mgr.NewProjectFromTemplate(Wide(u"FromT"), Wide(u"City"), error), nullptr);
  EXPECT_EQ(CountKind(mgr.GetActiveProject(), 11), 1);
  EXPECT_EQ(mgr.NewProjectFromTemplate(Wide(u"FromT"), Wide(u"City"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kProjectExists);

  utWString_C scratch(u"Seed");
  // Empties an existing trip into a bare project folder: the usual subfolders are there, the
  // database is not. The name comes back unchanged.
  ASSERT_TRUE(mgr.ReplaceProjectFolder(scratch));
  EXPECT_EQ(std::u16string(scratch.GetStr()), u"Seed");
  EXPECT_FALSE(fs::exists(Stored("Seed") / "oxuser.poi")) << "an empty project folder";
  EXPECT_TRUE(fs::is_directory(Stored("Seed") / "attachfile"));

  utStrPairList_C list;
  // A folder whose name starts with a dot must not be counted. That leaves FromT and Seed, in this
  // order, each with its full path as the second value.
  fs::create_directories(Stored(".import-1"));
  EXPECT_EQ(mgr.ListProjects(list), 2) << "staging folders are no trips";
  EXPECT_EQ(std::u16string(list.GetName(0).GetStr()), u"FromT");
  EXPECT_EQ(PathOf(list.GetExt(0)), Stored("FromT"));
}

TEST_F(TravelWorkspaceTest, SavingAsATemplateReplacesOnlyWithACompleteCopy) {
  const fs::path templates = tempPath() / "data" / "Template";
  // Without an open trip there is nothing to copy, and the call must leave no folder under the
  // template's name.
  EXPECT_EQ(mgr.SaveAsTemplate(Wide(u"Trip")), TripMgr::kNoProject);
  EXPECT_FALSE(fs::exists(templates / "Trip"));
  ASSERT_NE(MakeProject(u"Seed"), nullptr);
  temp().writeFile("data/ActiveProject/Seed/first.bin", "log");
  EXPECT_EQ(mgr.SaveAsTemplate(Wide(u"Trip")), TripMgr::kOk);
  EXPECT_TRUE(fs::exists(templates / "Trip" / "oxuser.poi"));
  EXPECT_TRUE(fs::exists(templates / "Trip" / "first.bin"));
  EXPECT_TRUE(mgr.IsTemplateExist(Wide(u"Trip")));
  EXPECT_FALSE(mgr.IsTemplateExist(Wide(u"trip"))) << "names are exact";

  // Gone from the working copy but still in the first template, so it tells replacing from
  // merging.
  fs::remove(Working() / "first.bin");
  EXPECT_EQ(mgr.SaveAsTemplate(Wide(u"Trip")), TripMgr::kOk);
  EXPECT_FALSE(fs::exists(templates / "Trip" / "first.bin")) << "the second save replaces the first entirely";
  EXPECT_TRUE(fs::exists(templates / "Trip" / "oxuser.poi"));

  // Bad template names have no code of their own: saving and deleting each answer with their
  // general failure. The two checks after the loop make sure that neither the template nor the
  // data folder above it was hit.
  for (const char16_t* name : {u"..", u"../x", u"a/b", u""}) {
    EXPECT_EQ(mgr.SaveAsTemplate(Wide(name)), TripMgr::kDeleteTemplateFailed);
    EXPECT_EQ(mgr.DeleteTemplate(Wide(name)), TripMgr::kRemoveFailed);
  }
  EXPECT_TRUE(fs::exists(templates / "Trip"));
  EXPECT_TRUE(fs::exists(tempPath() / "data" / "ActiveProject"));

  // An icon whose file went missing fails the copy: the old template stays as it was.
  temp().writeFile("data/icon/flag.png", "flag");
  // Brings the icon into the open trip, whose list then names it. Removing the file behind the
  // list's back makes the next copy incomplete.
  ASSERT_FALSE(ProjectIconMgr::Instance().ImportIcon(Wide(u"flag")).IsEmpty());
  fs::remove(Working() / "icon" / "flag.png");
  EXPECT_EQ(mgr.SaveAsTemplate(Wide(u"Trip")), TripMgr::kFolderFailed);
  EXPECT_TRUE(fs::exists(templates / "Trip" / "oxuser.poi"));
  utStrPairList_C folders;
  // One subfolder means that the half-made copy was removed and the finished template is the only
  // one left.
  EXPECT_EQ(folders.LoadSubFolders(Wide(templates)), 1) << "no copy is left beside it";

  EXPECT_EQ(mgr.DeleteTemplate(Wide(u"Trip")), TripMgr::kOk);
  EXPECT_FALSE(mgr.IsTemplateExist(Wide(u"Trip")));
}

TEST_F(TravelWorkspaceTest, TypesOfTheOpenProject) {
  // Types belong to a project, so with none open the answer is null.
  EXPECT_EQ(mgr.FindOrCreateType(9, u"X"), nullptr) << "no project open";
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  vrkType_C* place = mgr.GetPlaceMarkType();
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(mgr.GetPlaceMarkType(), place);
  vrkType_C* route = mgr.GetRouteType();
  // The route type is found by its kind alone, so a renamed one is still the same object.
  ASSERT_TRUE(route->SetName(u"Walks"));
  EXPECT_EQ(mgr.GetRouteType(), route) << "any kind-11 type is the route type";
  ASSERT_TRUE(place->SetName(u"Stops"));
  // The place mark type is found by kind and name together. After the rename no type fits, a new
  // one is made, and the trip has two of kind 9.
  vrkType_C* newPlace = mgr.GetPlaceMarkType();
  EXPECT_NE(newPlace, place) << "only the exact name is the place mark type";
  EXPECT_EQ(CountKind(mgr.GetActiveProject(), 9), 2);
  vrkType_C* custom = mgr.FindOrCreateType(9, u"Hotel");
  ASSERT_NE(custom, nullptr);
  // A type made this way takes its own name as the name of its icon.
  EXPECT_EQ(std::u16string(custom->GetIcon()), u"Hotel");
  EXPECT_EQ(mgr.FindOrCreateType(9, u"Hotel"), custom);
}

TEST_F(TravelWorkspaceTest, OpeningConvertsTheOlderPictureFolder) {
  ASSERT_NE(MakeProject(u"Old"), nullptr);
  ASSERT_NE(MakeProject(u"Mixed"), nullptr);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  for (const char* name : {"Old", "Mixed"}) {
    // Rebuilds the older layout: pictures in "image" and no "imagegrid" folder.
    fs::remove_all(Stored(name) / "imagegrid");
    fs::create_directories(Stored(name) / "image");
    SavePicture(Stored(name) / "image" / "a.JPG", 640, 480);
  }
  temp().writeFile("ws/Mixed/image/broken.png", "not a picture");
  int32_t error = 0;
  ASSERT_NE(mgr.OpenProject(Wide(u"Old"), error), nullptr);
  // The open writes the grid into the stored trip itself, not just into the working copy. The
  // index ends with the picture's size, 640 by 480.
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("Old") / "imagegrid" / "a.JPG" / "index"),
            "1\n7 1 240 640 480");
  EXPECT_FALSE(fs::exists(Stored("Old") / "image"));
  // The grid is also known to the open trip under the old file name, extension included, so
  // records that name the picture still find it.
  EXPECT_FALSE(mgr.GetImageGridMirror().PathOf(Wide(u"a.JPG")).IsEmpty());
  ASSERT_NE(mgr.OpenProject(Wide(u"Mixed"), error), nullptr);
  EXPECT_TRUE(fs::exists(Stored("Mixed") / "imagegrid" / "a.JPG" / "index"));
  // One picture that cannot be converted keeps the whole older folder, the converted a.JPG
  // included; the folder is removed only when everything in it was carried over.
  EXPECT_TRUE(fs::exists(Stored("Mixed") / "image" / "broken.png")) << "what was not carried over stays";
  EXPECT_TRUE(fs::exists(Stored("Mixed") / "image" / "a.JPG"));
}

TEST_F(TravelWorkspaceTest, AttachmentsAreCommittedAndCopiedByState) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  temp().writeFile("ws/Trip/attachfile/Old.txt", "old");
  temp().writeFile("ws/Trip/attachfile/keep.txt", "keep");
  int32_t error = 0;
  ASSERT_NE(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  utStrPairList_C& list = mgr.GetAttachments();
  ASSERT_EQ(list.GetCount(), 2);
  // The name is found without regard to case, and the path has the stored spelling. An attachment
  // without a mark is read from the stored trip.
  EXPECT_EQ(PathOf(mgr.GetAttachmentPath(Wide(u"KEEP.txt"))), Stored("Trip") / "attachfile" / "keep.txt");
  temp().writeFile("data/ActiveProject/Trip/attachfile/new.txt", "new");
  list.Add(Wide(u"new.txt"), Wide(u".txt"));
  // Mark 1 stands for added: the file is in the working copy alone, and the path leads there until
  // a save.
  list.SetMark(list.GetCount() - 1, 1);
  // The entry is looked up by name, so the test does not depend on the order of the list. Mark 2
  // stands for removed and hides the path at once, before the stored file goes.
  for (int32_t i = 0; i < list.GetCount(); ++i)
    if (std::u16string(list.GetName(i).GetStr()) == u"Old.txt") list.SetMark(i, 2);
  EXPECT_EQ(PathOf(mgr.GetAttachmentPath(Wide(u"new.txt"))), Working() / "attachfile" / "new.txt");
  EXPECT_TRUE(mgr.GetAttachmentPath(Wide(u"Old.txt")).IsEmpty());

  // The copy follows the marks without a save: the added file is in, the removed one is out, and
  // the stored trip has not changed yet.
  ASSERT_TRUE(TripMgr::CopyProjectTo(mgr.TakeContent(), Wide(tempPath() / "copy")));
  EXPECT_TRUE(fs::exists(tempPath() / "copy" / "attachfile" / "new.txt"));
  EXPECT_TRUE(fs::exists(tempPath() / "copy" / "attachfile" / "keep.txt"));
  EXPECT_FALSE(fs::exists(tempPath() / "copy" / "attachfile" / "Old.txt"));

  ASSERT_TRUE((mgr.SaveProject() == TripMgr::kOk));
  EXPECT_FALSE(fs::exists(Stored("Trip") / "attachfile" / "Old.txt"));
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("Trip") / "attachfile" / "new.txt"), "new");
  // The save drops the removed entry and sets the other marks back to 0: three entries become two.
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetMark(0) + list.GetMark(1), 0);

  // A name that climbs out of the attachment folder, marked as added. The save must fail as a
  // whole instead of quietly writing elsewhere.
  list.Add(Wide(u"../escape.txt"), Wide(u".txt"));
  list.SetMark(list.GetCount() - 1, 1);
  EXPECT_FALSE((mgr.SaveProject() == TripMgr::kOk)) << "a name that is no plain entry is not carried over";
  EXPECT_FALSE(fs::exists(Stored("Trip") / "escape.txt"));
}

// An attachment that is a link out of the trip is never followed: the export of the open trip fails
// and names it as the trip holds it.
TEST_F(TravelWorkspaceTest, AnExportOfAnAttachmentLinkedOutOfTheTripNamesIt) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  temp().writeFile("elsewhere/secret.txt", "not the trip's");
  fs::create_directories(Stored("Trip") / "attachfile");
  // The link is planted in the stored trip, where the open lists it as an ordinary attachment; it
  // is the export that has to notice.
  fs::create_symlink(tempPath() / "elsewhere" / "secret.txt", Stored("Trip") / "attachfile" / "pic.jpg");
  int32_t error = 0;
  ASSERT_NE(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  ASSERT_EQ(mgr.GetAttachments().GetCount(), 1);
  utWString_C reason;
  EXPECT_EQ(mgr.ExportArchive(Wide(u"Trip"), Wide(tempPath() / "Trip.oxm"), &reason, {}), kTripWriteFailed);
  // The reason gives the path inside the trip, without the place of the working copy or the link's
  // target.
  EXPECT_EQ(utToUtf8(std::u16string(reason.GetStr(), reason.GetLength())),
            "attachfile/pic.jpg: is a link to a file outside the project");
  // A failed export leaves no partly written archive under the chosen name.
  EXPECT_FALSE(fs::exists(tempPath() / "Trip.oxm"));
}

// An attachment reaches the stored trip whole or not at all: a full disk keeps the stored file.
TEST_F(TravelWorkspaceTest, AnAttachmentReplacesTheStoredFileWhole) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  // The sizes fit around the limit of 128 KB: the old text of 64 KB could be written under it, the
  // new one of 256 KB cannot.
  const std::string old(64 * 1024, 'o');
  const std::string added(256 * 1024, 'n');
  temp().writeFile("ws/Trip/attachfile/plan.txt", old);
  temp().writeFile("data/ActiveProject/Trip/attachfile/plan.txt", added);
  utStrPairList_C& list = mgr.GetAttachments();
  list.Add(Wide(u"plan.txt"), Wide(u".txt"));
  // Marks the entry as added although the stored trip has a file of that name, so the save has to
  // replace one.
  list.SetMark(list.GetCount() - 1, 1);
  {
    testsupport::FileSizeLimit full(128 * 1024);
    EXPECT_FALSE((mgr.SaveProject() == TripMgr::kOk));
  }
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("Trip") / "attachfile" / "plan.txt"), old);
  // The new content is first written beside the old file under a ".part" name; after the failure
  // that file must be gone too.
  EXPECT_FALSE(fs::exists(Stored("Trip") / "attachfile" / "plan.txt.part"));
  ASSERT_TRUE((mgr.SaveProject() == TripMgr::kOk)) << "the mark stayed for the next save";
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("Trip") / "attachfile" / "plan.txt"), added);
}

TEST_F(TravelWorkspaceTest, LogListsAndArchiveRoundTrip) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  temp().writeFile("data/ActiveProject/Trip/a.bin", "a");
  temp().writeFile("data/ActiveProject/Trip/B.BIN", "b");
  std::vector<utWString_C> logs;
  mgr.ListWorkLogFiles(logs);
  // The ending is matched without regard to case, so a.bin and B.BIN both count.
  EXPECT_EQ(logs.size(), 2u);
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk);
  logs.clear();
  ASSERT_TRUE(mgr.ListProjectLogs(Wide(u"Trip"), logs));
  ASSERT_EQ(logs.size(), 2u) << "every log is carried along";
  // The order goes by character value, in which capitals come before small letters.
  EXPECT_EQ(PathOf(logs[0]), Stored("Trip") / "B.BIN");
  EXPECT_EQ(PathOf(logs[1]), Stored("Trip") / "a.bin");

  // Another stored trip with a name close to the numbered ones, which the export and the import
  // below must neither use up nor damage.
  ASSERT_NE(MakeProject(u"Trip__1"), nullptr);
  int32_t error = 0;
  ASSERT_NE(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  const fs::path archive = tempPath() / "Trip.oxm";
  ASSERT_EQ(mgr.ExportArchive(Wide(u"Trip"), Wide(archive)), TripMgr::kOk);
  EXPECT_TRUE(fs::exists(archive));
  // Looks for leftovers of the export among the working folders; both names must be free.
  EXPECT_FALSE(fs::exists(Active() / "Trip_2")) << "the temporary copy is gone";
  EXPECT_FALSE(fs::exists(Active() / "Trip__1"));
  EXPECT_EQ(mgr.ExportArchive(Wide(u"Nowhere"), Wide(tempPath() / "n.oxm")), TripMgr::kNoSuchProject);
  // The open project is committed on the calling thread; the copy and the archive are the run's work.
  const fs::path inRun = tempPath() / "InRun.oxm";
  bool madeByRun = false;
  // Reports an edit that is not committed yet, so the run can check that the export committed it
  // beforehand.
  mgr.Edits().Edited();
  // The callback gets the work as a function and decides when it runs. The archive is absent
  // before the call and present after it, so the writing happens inside the work.
  EXPECT_EQ(mgr.ExportArchive(Wide(u"Trip"), Wide(inRun), nullptr,
                              [&](const Store_F& work) {
                                EXPECT_FALSE(mgr.Edits().Pending()) << "committed before the run";
                                EXPECT_FALSE(fs::exists(inRun));
                                work({});
                                madeByRun = fs::exists(inRun);
                              }),
            TripMgr::kOk);
  EXPECT_TRUE(madeByRun);
  EXPECT_FALSE(fs::exists(tempPath() / "n.oxm"));
  const utWString_C imported = mgr.ImportArchive(Wide(archive), error, TripImportHooks_S(), utWString_C());
  EXPECT_EQ(error, 0);
  // With an empty wanted name the import goes by the archive's file name; as Trip exists, the new
  // trip becomes Trip_2.
  EXPECT_EQ(std::u16string(imported.GetStr()), u"Trip_2");
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("Trip_2") / "B.BIN"), "b");
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("Trip_2") / "a.bin"), "a");
  // The archive holds the open trip's database exactly as the working copy has it.
  EXPECT_EQ(testsupport::TempDir::readFile(Stored("Trip_2") / "oxuser.poi"),
            testsupport::TempDir::readFile(Working() / "oxuser.poi"));
}

// The export packs the trip as committed when it starts: a picture grid, an attachment and an icon
// added while its worker runs are left out of the archive, so that it holds no file without its
// row, and stay in the open trip.
TEST_F(TravelWorkspaceTest, AnExportLeavesOutWhatIsAddedWhileItRuns) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  // Adds a picture grid, an attachment and an icon that carry the given number, such as p1,
  // note1.txt and pin1.png.
  const auto add = [this](const std::string& n) { return project_saves::AddEntries(mgr, tempPath(), n); };
  ASSERT_TRUE(add("1"));
  bool added = false;
  const fs::path archive = tempPath() / "Trip.oxm";
  ASSERT_EQ(mgr.ExportArchive(Wide(u"Trip"), Wide(archive), nullptr,
                              [&](const Store_F& work) {
                                // Runs after the export has settled what it packs and before the
                                // packing, the span in which a later listing of the folders would
                                // pick these up.
                                added = add("2");
                                work({});
                              }),
            TripMgr::kOk);
  ASSERT_TRUE(added);
  int32_t error = -1;
  const utWString_C imported = mgr.ImportArchive(Wide(archive), error, TripImportHooks_S(), utWString_C());
  ASSERT_EQ(error, 0);
  const fs::path copy = Stored(utToUtf8(imported.GetStr()));
  // The first set was in the trip before the export and has to be packed; the second set, checked
  // next, must be missing in all three folders.
  for (const char* packed : {"imagegrid/p1/tile.jpg", "attachfile/note1.txt", "icon/pin1.png"})
    EXPECT_TRUE(fs::exists(copy / packed)) << packed;
  for (const char* later : {"imagegrid/p2", "attachfile/note2.txt", "icon/pin2.png"})
    EXPECT_FALSE(fs::exists(copy / later)) << later << " was added after the export began";
  // Left out does not mean lost: the open trip still resolves the later grid and attachment.
  EXPECT_FALSE(mgr.GetImageGridMirror().PathOf(Wide(u"p2")).IsEmpty()) << "the open trip keeps it";
  EXPECT_FALSE(mgr.GetAttachmentPath(Wide(u"note2.txt")).IsEmpty());
}

// An archive someone sent that holds the records of a save: they stay out of the imported trip, so
// that opening it removes nothing, and the trip opens.
TEST_F(TravelWorkspaceTest, AnImportedTripNeverRollsForwardARecordOfTheArchive) {
  ASSERT_NE(MakeProject(u"Holiday"), nullptr);
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  // Lies in the workspace folder itself, beside the trips, where the second "remove" of the record
  // points.
  temp().writeFile("ws/cmdLog.cmd", "the user's file");
  // Names a neighbouring trip and a loose file, so following the record would show at once in the
  // checks below.
  const std::string record = "save-record 1\nnumber 1\nremove Holiday\nremove cmdLog.cmd\n";
  ASSERT_TRUE(
      ziptest::Write(tempPath() / "Evil.oxm",
                     {{"oxuser.oxx", testsupport::TempDir::readFile(Stored("Holiday") / "oxuser.oxx")},
                      {"oxuser.poi", testsupport::TempDir::readFile(Stored("Holiday") / "oxuser.poi")},
                      {"save.commit", record},
                      {"save.number", "4\n"},
                      {"trip.lock", ""},
                      {"working.lock", ""},
                      {"oxuser.poi.part", "staged"}}));
  int32_t error = -1;
  const utWString_C imported = mgr.ImportArchive(Wide(tempPath() / "Evil.oxm"), error, {}, utWString_C());
  ASSERT_EQ(std::u16string(imported.GetStr()), u"Evil");
  // None of the manager's own files may come in with an archive, the staged ".part" file included.
  for (const char* left : {"save.commit", "save.number", "trip.lock", "working.lock", "oxuser.poi.part"})
    EXPECT_FALSE(fs::exists(Stored("Evil") / left)) << left;
  EXPECT_NE(mgr.OpenProject(Wide(u"Evil"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kOk);
  EXPECT_TRUE(fs::exists(Stored("Holiday") / "oxuser.poi"));
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "ws" / "cmdLog.cmd"), "the user's file");

  // Nor does an export pack them.
  mgr.CloseProject(false);
  // The same sort of files, this time planted in a stored trip. They must be missing after an
  // export and an import, while the database arrives.
  for (const char* planted : {"save.commit", "save.number", "unsaved", "oxuser.poi.part"})
    temp().writeFile("ws/Holiday/" + std::string(planted), "x");
  ASSERT_EQ(mgr.ExportArchive(Wide(u"Holiday"), Wide(tempPath() / "Holiday.oxm")), TripMgr::kOk);
  ASSERT_EQ(
      std::u16string(mgr.ImportArchive(Wide(tempPath() / "Holiday.oxm"), error, {}, Wide(u"Back")).GetStr()),
      u"Back");
  for (const char* planted : {"save.commit", "save.number", "unsaved", "oxuser.poi.part"})
    EXPECT_FALSE(fs::exists(Stored("Back") / planted)) << planted;
  EXPECT_TRUE(fs::exists(Stored("Back") / "oxuser.poi"));
}

// An archive whose database computes a column on every read (a 3 KB archive whose "SELECT *" made
// 900 MB a row) is refused when it opens, each time, and no trip stays open.
TEST_F(TravelWorkspaceTest, ATripWhoseDatabaseComputesAColumnDoesNotOpen) {
  ASSERT_NE(MakeProject(u"Sound"), nullptr);
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  const fs::path database = tempPath() / "computed.poi";
  // The sound trip's database is copied and only the copy is altered, so the original can prove at
  // the end that ordinary trips still open.
  fs::copy_file(Stored("Sound") / "oxuser.poi", database);
  ASSERT_TRUE(testsupport::AddComputedColumn(database));
  ASSERT_TRUE(ziptest::Write(tempPath() / "Computed.oxm",
                             {{"oxuser.oxx", testsupport::TempDir::readFile(Stored("Sound") / "oxuser.oxx")},
                              {"oxuser.poi", testsupport::TempDir::readFile(database)}}));
  int32_t error = -1;
  // The import itself accepts the archive; the database is judged when the trip is opened.
  ASSERT_EQ(std::u16string(mgr.ImportArchive(Wide(tempPath() / "Computed.oxm"), error, {}, utWString_C()).GetStr()),
            u"Computed");
  // The second attempt must end like the first: a failed open leaves nothing behind that would let
  // the next one through.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(mgr.OpenProject(Wide(u"Computed"), error), nullptr) << attempt;
    EXPECT_EQ(error, TripMgr::kOpenFailed) << attempt;
    EXPECT_EQ(mgr.GetActiveProject(), nullptr) << attempt;
  }
  EXPECT_NE(mgr.OpenProject(Wide(u"Sound"), error), nullptr) << "a sound trip opens after it";
}

// A Save As or a Save as template whose copy cannot be made whole leaves nothing under the new name,
// nor anything beside it; the open trip stays open.
TEST_F(TravelWorkspaceTest, ACopyThatCannotBeMadeWholeLeavesNoFolder) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  temp().writeFile("data/icon/flag.png", "flag");
  ASSERT_FALSE(ProjectIconMgr::Instance().ImportIcon(Wide(u"flag")).IsEmpty());
  // The trip still lists the icon whose file is now missing, so a complete copy cannot be made.
  fs::remove(Working() / "icon" / "flag.png");
  const auto entries = [](const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
    return names;
  };
  int32_t error = 0;
  EXPECT_EQ(mgr.SaveProjectAs(Wide(u"Copy"), error), nullptr);
  EXPECT_EQ(error, TripMgr::kFolderFailed);
  // The exact list of the workspace also shows up a staging folder left under some other name.
  EXPECT_EQ(entries(tempPath() / "ws"), std::vector<std::string>{"Trip"});
  EXPECT_EQ(mgr.SaveAsTemplate(Wide(u"Seed")), TripMgr::kFolderFailed);
  EXPECT_TRUE(entries(tempPath() / "data" / "Template").empty());
  EXPECT_EQ(std::u16string(mgr.GetProjectName().GetStr()), u"Trip");
}

}  // namespace

namespace {

// An edit as the photo window's comment makes one: held by a window until its timer, taken in by a
// save, a copy or a quit first.
class TypedEdit {
 public:
  // The callback is called when the manager takes in what windows still hold. It turns the typed
  // text into a route type and marks the document, like a window that commits early. It refers to
  // this object and to both arguments, so all three must stay in place while the member exists.
  TypedEdit(TripMgr& mgr, FakeDocument& document)
      : m_member([this, &mgr, &document] {
          if (!m_typed) return;
          // Cleared before the work, so that one typed edit is taken in once even if the callback
          // is called again.
          m_typed = false;
          ASSERT_NE(mgr.FindOrCreateType(11, u"Typed"), nullptr);
          document.SetModifiedFlag(true);
        }) {}
  void Type() { m_typed = true; }

 private:
  bool m_typed = false;
  // Declared last and so destroyed first, while m_typed, which its callback reads, still exists.
  PendingEdits::Member m_member;
};

}  // namespace

// The trips' document, and offers of unsaved work answered Yes.
class AnsweredTripTest : public TravelWorkspaceTest {
 protected:
  // A fatal failure in SetUp would skip the test body; here it just links the document and the
  // prompts that answer Yes.
  void SetUp() override {
    mgr.SetDocument(&document);
    offers.answer = true;
    mgr.SetUnsavedWorkPrompts(offers.Prompts());
  }
  // The prompts refer to offers, so they are taken back while it still exists.
  void TearDown() override { mgr.SetUnsavedWorkPrompts({}); }

  FakeDocument document;
  OfferLog offers;
};

// A save, Save As and a quit that asks nothing take in the edit a window still holds: the trip
// they store (or keep for the next open) has it.
TEST_F(AnsweredTripTest, SavesCopiesAndQuitsTakeInTheEditsWindowsStillHold) {
  struct Case {
    const char16_t* trip;
    // For Save As this is the new name, since the edit goes with the copy; for the other two it is
    // the trip itself.
    const char16_t* holding;  // the trip that has the edit afterwards
    std::function<bool(TripMgr&)> run;
  } cases[] = {
      {u"Saved", u"Saved", [](TripMgr& m) { return m.SaveProject() == TripMgr::kOk; }},
      {u"Copied", u"CopiedAs",
       [](TripMgr& m) {
         int32_t error = 0;
         return m.SaveProjectAs(Wide(u"CopiedAs"), error) != nullptr;
       }},
      {u"Quit", u"Quit", [](TripMgr& m) { return m.KeepUnsavedWork() == TripMgr::kOk; }},
  };
  for (const Case& c : cases) {
    const std::string name = fs::path(c.trip).string();
    ASSERT_NE(MakeProject(c.trip), nullptr) << name;
    // The document counts as unchanged, so an unmodified save would write nothing. Only taking in
    // the typed edit first can bring it into the trip.
    document.modified = false;
    // Made anew in each round, after the trip it will add its type to, and gone before the next
    // round.
    TypedEdit edit(mgr, document);
    edit.Type();
    ASSERT_TRUE(c.run(mgr)) << name;
    mgr.CloseProject(false);
    int32_t error = 0;
    vrkProject_C* project = mgr.OpenProject(Wide(c.holding), error);
    ASSERT_NE(project, nullptr) << name;
    // One route type from the making of the trip and one from the typed edit. For the quit it
    // arrives through the offer, which is answered Yes.
    EXPECT_EQ(CountKind(project, 11), 2) << name << ": the typed edit is in the trip";
    mgr.CloseProject(false);
  }
}

// A saved trip with one change (ChangeTrip) and a store run during whose work the user confirms
// another edit, a route type "Meanwhile"; offers are answered Yes.
class TripEditedMeanwhileTest : public AnsweredTripTest {
 protected:
  // The order sets the counts the tests use: the trip is saved with one route type, and Walks is
  // added only afterwards, so it is unsaved when the test begins.
  void SetUp() override {
    AnsweredTripTest::SetUp();
    ASSERT_NE(MakeProject(u"Trip"), nullptr);
    ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk);
    ChangeTrip(mgr);
    document.modified = true;
    // Stands in for the run that does a save's file work. The work is done first and the edit is
    // confirmed before the run returns, so the manager goes on after it with an edit that its
    // files do not have.
    mgr.SetStoreRun([this](const Store_F& store) {
      store({});
      ASSERT_NE(mgr.FindOrCreateType(11, u"Meanwhile"), nullptr);
      document.SetModifiedFlag(true);
      // Tells the manager about the edit, as a window would, so that its commit is pending.
      mgr.Edits().Edited();
    });
  }
  void TearDown() override {
    // The run refers to this object and is therefore removed before the rest is taken down.
    mgr.SetStoreRun({});
    AnsweredTripTest::TearDown();
  }
};

// An edit confirmed while a save's file work runs (the window waits for another program's lock)
// is not in that save: the trip stays modified and the working copy keeps the edit for the next
// open, which stores it with Yes.
TEST_F(TripEditedMeanwhileTest, ASaveLeavesTheTripModified) {
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk);
  // Clearing the flag at the end of the save would lose the later edit, so the save has to notice
  // that something came in meanwhile.
  EXPECT_TRUE(document.modified) << "the edit made meanwhile keeps the trip modified";
  EXPECT_TRUE(mgr.Edits().Pending()) << "its commit follows";
  // A quit that asks nothing, as a kill after the edit's commit.
  ASSERT_EQ(mgr.KeepUnsavedWork(), TripMgr::kOk);
  EXPECT_EQ(mgr.CloseProject(false), TripMgr::kDeleteFailed) << "the working copy keeps the edit";

  int32_t error = 0;
  vrkProject_C* project = mgr.OpenProject(Wide(u"Trip"), error);
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(offers.asked.size(), 1u);
  // Three route types: the trip's first, Walks and Meanwhile.
  EXPECT_EQ(CountKind(project, 11), 3) << "Walks from the save, Meanwhile from the offer";
}

// An edit whose rows reach the working database while the save waits for its lock (a small page
// cache spills them into the file) fails no save: the trip stays modified, and its next save stores
// the edit, which the trip has when it opens again.
TEST_F(TripEditedMeanwhileTest, AnEditWrittenWhileTheSaveWaitsFailsNoSave) {
  vrkObjStore_C* store = mgr.GetActiveProject()->GetStore();
  // With eight pages of cache the rows added below do not fit in memory, and SQLite writes them to
  // the database file before their commit.
  ASSERT_TRUE(store->GetDB()->GetConnection()->Execute(u"PRAGMA cache_size = 8;"));
  constexpr int kMaps = 600;
  // Here the edit comes before the work, the other way round from the fixture's run, so the copy
  // starts from a file that has just changed.
  mgr.SetStoreRun([this, store](const Store_F& work) {
    for (int i = 0; i < kMaps; ++i) ASSERT_NE(store->CreateMap(kVrkMap, u"late", nullptr, nullptr, 0), nullptr);
    document.SetModifiedFlag(true);
    mgr.Edits().Edited();
    work({});
  });
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
  EXPECT_TRUE(document.modified);
  mgr.SetStoreRun({});
  // The run is back to the usual one, so this save has no edit coming in and stores what the first
  // left out.
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
  EXPECT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  int32_t error = 0;
  vrkProject_C* reopened = mgr.OpenProject(Wide(u"Trip"), error);
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(offers.asked.empty());
  int late = 0;
  vrkObjStore_C* stored = reopened->GetStore();
  // Counts the rows that really reached the stored trip; all 600 must be there, not just some. A
  // map's name can be null and is tested before it is compared.
  for (vrkObj_C* record = stored->GetFirst(kVrkMap); record; record = stored->GetNext(record))
    if (const char16_t* name = static_cast<vrkMap_C*>(record)->name; name && std::u16string(name) == u"late") ++late;
  EXPECT_EQ(late, kMaps) << "the next save stored the edit";
}

// The same edit written while the trip's export copies the working database fails no export either.
TEST_F(TripEditedMeanwhileTest, AnEditWrittenWhileTheExportCopiesFailsNoExport) {
  vrkObjStore_C* store = mgr.GetActiveProject()->GetStore();
  ASSERT_TRUE(store->GetDB()->GetConnection()->Execute(u"PRAGMA cache_size = 8;"));
  constexpr int kMaps = 600;
  utWString_C reason;
  // The run is passed to the export itself, so the fixture's store run and its Meanwhile edit play
  // no part here.
  const int32_t exported = mgr.ExportArchive(
      Wide(u"Trip"), Wide(tempPath() / "trip.oxm"), &reason, [this, store](const Store_F& work) {
        for (int i = 0; i < kMaps; ++i) ASSERT_NE(store->CreateMap(kVrkMap, u"late", nullptr, nullptr, 0), nullptr);
        document.SetModifiedFlag(true);
        mgr.Edits().Edited();
        work({});
      });
  ASSERT_EQ(exported, TripMgr::kOk) << utToUtf8(reason.GetStr());
  // An export stores nothing into the trip, so the edit still needs the save that follows.
  EXPECT_TRUE(document.modified);
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
}

// An edit confirmed while Save As copies the trip is not in the copy: it is the new trip's, which
// opens with it and modified, and asks nothing (no run ended); its next save stores it. The old
// trip is offered nothing.
TEST_F(TripEditedMeanwhileTest, SaveAsGivesTheEditToTheNewTrip) {
  int32_t error = 0;
  vrkProject_C* copy = mgr.SaveProjectAs(Wide(u"Copy"), error);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(offers.asked.empty()) << "an edit of this run is no work of a run that ended";
  EXPECT_TRUE(mgr.HasKeptWork()) << "the new trip is modified";
  // The open copy has the trip's first type, Walks and Meanwhile, although its stored files lack
  // the last.
  EXPECT_EQ(CountKind(copy, 11), 3);
  {
    // Reads the stored database directly instead of through the manager, whose open trip already
    // includes the later edit. The block closes it again before the save.
    vrkProject_C stored(nullptr);
    ASSERT_TRUE(stored.Open((tempPath() / "ws" / "Copy" / "oxuser.poi").u16string().c_str()));
    EXPECT_EQ(CountKind(&stored, 11), 2) << "the copy is as Save As began";
  }
  // Without this the next save would bring in another Meanwhile.
  mgr.SetStoreRun({});
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
  EXPECT_EQ(mgr.CloseProject(false), TripMgr::kOk) << "nothing is left unsaved";
  vrkProject_C* reopened = mgr.OpenProject(Wide(u"Copy"), error);
  ASSERT_NE(reopened, nullptr);
  EXPECT_TRUE(offers.asked.empty());
  EXPECT_EQ(CountKind(reopened, 11), 3) << "the next save stored the edit";
  mgr.CloseProject(false);
  vrkProject_C* old = mgr.OpenProject(Wide(u"Trip"), error);
  ASSERT_NE(old, nullptr);
  EXPECT_TRUE(offers.asked.empty());
  // Walks was never saved under the old name either, so the old trip has just the type it was made
  // with.
  EXPECT_EQ(CountKind(old, 11), 1) << "the old trip keeps what it had";
}

// The map a late edit adds, and whether the trip holds it.
bool HoldsMap(vrkProject_C* project, const char16_t* name) {
  // A null project, as a failed open gives, has no maps and yields false.
  vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  for (vrkObj_C* record = store ? store->GetFirst(kVrkMap) : nullptr; record; record = store->GetNext(record))
    if (const char16_t* named = static_cast<vrkMap_C*>(record)->name; named && std::u16string(named) == name)
      return true;
  return false;
}

// An edit confirmed while Save As copies the trip whose commit then fails is neither dropped nor
// passed over: the user is told, the old trip stays open and modified with it, and its next save
// stores it.
TEST_F(TripEditedMeanwhileTest, SaveAsKeepsALateEditWhoseCommitFailed) {
  vrkObjStore_C* store = mgr.GetActiveProject()->GetStore();
  // Makes each new Map row fail, so the late edit exists in the open trip but cannot be committed.
  // A temporary trigger belongs to this connection alone and does not reach the stored files.
  ASSERT_TRUE(store->GetDB()->GetConnection()->Execute(
      u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON Map BEGIN SELECT RAISE(ABORT, 'no'); END;"));
  // The copy is finished before the map is added, so Save As succeeds with its files and fails
  // with the late edit afterwards.
  mgr.SetStoreRun([this, store](const Store_F& work) {
    work({});
    ASSERT_NE(store->CreateMap(kVrkMap, u"late", nullptr, nullptr, 0), nullptr);
    document.SetModifiedFlag(true);
    mgr.Edits().Edited();
  });
  int32_t error = 0;
  EXPECT_EQ(mgr.SaveProjectAs(Wide(u"Copy"), error), nullptr);
  // Its own code, because the copy exists and yet the trip was not switched: the caller must not
  // treat it as a plain failure to copy.
  EXPECT_EQ(error, TripMgr::kLateEditsKept);
  const std::string told = utToUtf8(mgr.GetSaveFailure().GetStr());
  EXPECT_NE(told.find("\"Copy\""), std::string::npos) << told;
  EXPECT_NE(told.find("\"late\""), std::string::npos) << told << ": the reason is named";
  EXPECT_TRUE(mgr.ProjectExists(Wide(u"Copy"))) << "the copy itself was stored whole";
  EXPECT_EQ(PathOf(mgr.GetProjectName()), "Trip") << "the trip with the edit stays open";
  // The edit is still held by the open trip, which is why that trip may not be closed at this
  // point.
  EXPECT_TRUE(HoldsMap(mgr.GetActiveProject(), u"late"));
  EXPECT_TRUE(document.modified);

  mgr.SetStoreRun({});
  // With the trigger gone the same edit can be written, so the next save tests that it was kept
  // for another try.
  ASSERT_TRUE(store->GetDB()->GetConnection()->Execute(u"DROP TRIGGER refuse;"));
  ASSERT_EQ(mgr.SaveProject(), TripMgr::kOk) << utToUtf8(mgr.GetSaveFailure().GetStr());
  mgr.CloseProject(false);
  // Dropped so that the check after the open counts questions of that open alone.
  offers.asked.clear();
  vrkProject_C* old = mgr.OpenProject(Wide(u"Trip"), error);
  ASSERT_NE(old, nullptr);
  EXPECT_TRUE(offers.asked.empty()) << "the save stored it whole";
  EXPECT_TRUE(HoldsMap(old, u"late")) << "the edit reached the trip";
  EXPECT_EQ(CountKind(old, 11), 2) << "and so did the change before the copy";
}

// An export holds the edits' commits for its whole run: the working database the worker copies is
// not committed meanwhile.
TEST_F(TravelWorkspaceTest, NoEditIsCommittedWhileAnExportCopiesTheTrip) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  bool held = false;
  EXPECT_EQ(mgr.ExportArchive(Wide(u"Trip"), Wide(tempPath() / "t.oxm"), nullptr,
                              [&held](const Store_F& work) {
                                // Read inside the run, before the work, and checked after the
                                // export; the second check shows that the hold ends with it.
                                held = EditCommitter::Held();
                                work({});
                              }),
            TripMgr::kOk);
  EXPECT_TRUE(held);
  EXPECT_FALSE(EditCommitter::Held());
}

// An attachment removed and committed by the edits' commit only: after a kill, Yes removes it from
// the stored trip too.
TEST_F(AnsweredTripTest, AKilledRunsCommittedRemovalReachesTheTripWithYes) {
  ASSERT_NE(MakeProject(u"Trip"), nullptr);
  ASSERT_EQ(mgr.CloseProject(false), TripMgr::kOk);
  // Written into the stored trip while it is closed, so that the open lists it as an attachment
  // without a mark.
  temp().writeFile("ws/Trip/attachfile/gone.txt", "gone");
  int32_t error = 0;
  ASSERT_NE(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  utStrPairList_C& list = mgr.GetAttachments();
  ASSERT_EQ(list.GetCount(), 1);
  // The removal is only a mark in the list so far; the stored file is still there and is deleted
  // when the work is stored.
  list.SetMark(0, kMarkRemoved);
  ChangeTrip(mgr);
  document.modified = true;
  // Commits the mark together with the change into the working copy. No save follows, so the
  // stored trip keeps the file until the next open.
  ASSERT_EQ(mgr.KeepUnsavedWork(), TripMgr::kOk);
  EXPECT_EQ(mgr.CloseProject(false), TripMgr::kDeleteFailed);

  // The answer is Yes: the removal has to be read back from the kept copy, since the list of the
  // earlier run is gone.
  ASSERT_NE(mgr.OpenProject(Wide(u"Trip"), error), nullptr);
  EXPECT_EQ(offers.asked.size(), 1u);
  EXPECT_FALSE(fs::exists(Stored("Trip") / "attachfile" / "gone.txt")) << "Yes stored the removal";
}
