#include <QImage>
#include <functional>

#include "FolderUtils.h"
#include "ProjectSaves.h"
#include "SaveKillTests.h"
#include "TempDir.h"
#include "WorkspaceMgr.h"
#include "ZipTestArchive.h"
#include "utStagedFolder.h"
#include "utStrPairList.h"
#include "vrkObjStore.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

WorkspaceMgr& Mgr() { return WorkspaceMgr::Instance(); }

// Edit set n: a photo of its own (a new image-grid folder) and the attachments of the set, besides
// the places.
bool EditTrip(const fs::path& root, int n) {
  vrkProject_C* trip = Mgr().GetActiveProject();
  if (!project_saves::AddSpillingSave(trip, n)) return false;
  const std::string name = "photo" + std::to_string(n);
  fs::create_directories(root / "pics");
  QImage picture(96, 64, QImage::Format_RGB32);
  picture.fill(QColor(40 * n % 256, 90, 160));
  const fs::path file = root / "pics" / (name + ".jpg");
  vrkMap_C* photo = trip->GetStore()->CreateMap(kVrkMap, utFromUtf8(name).c_str(), nullptr, nullptr, 0);
  if (!picture.save(QString::fromStdString(file.string()), "JPG") ||
      Mgr().ImportPhotoImage(photo, Wide(file)) != 0)
    return false;
  return project_saves::EditAttachments(Mgr().GetAttachments(),
                                        ToFsPath(Mgr().GetProjectFolder()) / "attachfile", n,
                                        utStagedFolder_C::kAdded, utStagedFolder_C::kRemoved);
}

struct TripSave {
  static std::vector<std::string> StagedFolders() { return {"imagegrid", "attachfile"}; }
  static testsupport::ProgramSave Make(const fs::path& root) {
    testsupport::ProgramSave save = project_saves::ManagerSave<WorkspaceMgr>("Wayfarn trip", root, u"Trip");
    save.linkedDatabase = "oxuser.poi";
    save.create = [] {
      utWString_C name(u"Trip");
      int32_t error = -1;
      return Mgr().NewProject(name, error, false) != nullptr;
    };
    save.edit = [root](int n) { return EditTrip(root, n); };
    save.save = [] { return Mgr().SaveProject() == WorkspaceMgr::kOk; };
    return save;
  }
};

// A second Wayfarn on the same trip must not silently replace what the first one saved.
TEST(TripSaveKill, ASecondInstanceDoesNotOverwriteTheFirstOnesSave) {
  testsupport::TempFolder folder;
  testsupport::SaveKillSweep sweep(TripSave::Make(folder / "run"));
  // The run needs the library only to record the save's calls; the two instances run without it.
  if (!testsupport::RunsWithFileCallKiller()) return;
  ASSERT_EQ(sweep.Prepare(), "");
  EXPECT_EQ(sweep.TwoInstances(), "");
}

bool OpenTrip(const char16_t* name) {
  int32_t error = -1;
  return Mgr().OpenProject(utWString_C(name), error) != nullptr;
}

// Save As and Save as template (also over a template of the name) build the new folder aside and
// move it in whole, and an archive
// import holding a planted commit record that names the trip unpacks aside and never brings the
// record: a kill leaves the trip as it was and no half copy under the new name.
TEST(TripCopyKill, SaveAsSaveAsTemplateAndImportLeaveTheOldTripOrTheWholeCopy) {
  struct Case {
    const char* what;
    fs::path target;  // inside the run's root
    std::function<bool()> run;
    std::function<bool()> open;
    std::function<bool()> before;
  };
  testsupport::TempFolder folder;
  const fs::path archive = folder / "Evil.oxm";
  const auto saveTemplate = [] { return Mgr().SaveAsTemplate(utWString_C(u"Seed")) == WorkspaceMgr::kOk; };
  const Case cases[] = {
      {"Wayfarn save as", "ws/Copy",
       [] {
         int32_t error = -1;
         return Mgr().SaveProjectAs(utWString_C(u"Copy"), error) != nullptr;
       },
       [] { return OpenTrip(u"Copy"); }},
      {"Wayfarn save as template", "data/Template/Seed", saveTemplate, {}},
      {"Wayfarn save as template over another", "data/Template/Seed", saveTemplate, {}, saveTemplate},
      {"Wayfarn import", "ws/Evil",
       [archive] {
         int32_t error = -1;
         return !Mgr().ImportArchive(Wide(archive), error, {}, utWString_C()).IsEmpty();
       },
       [] { return OpenTrip(u"Evil"); }},
  };
  for (const Case& c : cases) {
    testsupport::SaveKillSweep sweep(TripSave::Make(folder / "run"));
    if (!testsupport::RunsWithFileCallKiller()) return;
    save_kill_tests::KillCopyAtItsCalls(sweep, c.what, [&] {
      const fs::path trip = folder / "run" / "ws" / "Trip";
      EXPECT_TRUE(
          ziptest::Write(archive, {{"oxuser.oxx", testsupport::TempDir::readFile(trip / "oxuser.oxx")},
                                   {"oxuser.poi", testsupport::TempDir::readFile(trip / "oxuser.poi")},
                                   {"save.commit", "save-record 1\nnumber 1\nremove Trip\n"}}));
      return testsupport::SaveKillSweep::Copy{folder / "run" / c.target, c.run, c.open, c.before};
    });
  }
}

}  // namespace

namespace save_kill_tests {
INSTANTIATE_TYPED_TEST_SUITE_P(TripSaveKill, SaveKillTest, TripSave);
}  // namespace save_kill_tests
