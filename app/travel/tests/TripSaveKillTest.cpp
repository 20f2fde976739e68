#include <QImage>

#include "FolderUtils.h"
#include "ProjectSaves.h"
#include "SaveKillTests.h"
#include "WorkspaceMgr.h"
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
  // From the second set on, the photo's picture is replaced and then put back under its own name: the
  // save removes the photo's grid and adds it again, and the working copy keeps a grid nothing names.
  const fs::path other = root / "pics" / (name + "b.jpg");
  picture.fill(QColor(90, 40 * n % 256, 160));
  if (n > 1 &&
      (!picture.save(QString::fromStdString(other.string()), "JPG") ||
       Mgr().ImportPhotoImage(photo, Wide(other)) != 0 || Mgr().ImportPhotoImage(photo, Wide(file)) != 0))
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

}  // namespace

namespace save_kill_tests {
INSTANTIATE_TYPED_TEST_SUITE_P(TripSaveKill, SaveKillTest, TripSave);
}  // namespace save_kill_tests
