#include <QImage>
#include <functional>

#include <random>
#include <set>

#include "FolderUtils.h"
#include "wayfarn/PlacemarkSetters.h"
#include "ProjectSaves.h"
#include "SaveKillTests.h"
#include "TempDir.h"
#include "wayfarn/TrackPieces.h"
#include "wayfarn/TripMgr.h"
#include "ZipTestArchive.h"
#include "utList.h"
#include "FolderMirror.h"
#include "utStrPairList.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

TripMgr& Mgr() { return TripMgr::Instance(); }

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
                                        kMarkChanged, kMarkRemoved);
}

struct TripSave {
  static std::vector<std::string> StagedFolders() { return {"imagegrid", "attachfile"}; }
  static testsupport::ProgramSave Make(const fs::path& root) {
    testsupport::ProgramSave save = project_saves::ManagerSave<TripMgr>("Wayfarn trip", root, u"Trip");
    save.linkedDatabase = "oxuser.poi";
    save.create = [] {
      utWString_C name(u"Trip");
      int32_t error = -1;
      return Mgr().NewProject(name, error, false) != nullptr;
    };
    save.edit = [root](int n) { return EditTrip(root, n); };
    save.save = [] { return Mgr().SaveProject() == TripMgr::kOk; };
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

// Save As, Save as template (also over a template of the name) and a trip from a template build the
// new folder aside and move it in whole, and an archive import (also over a trip of its name)
// holding a planted commit record that names the trip unpacks aside and never brings the record: a
// kill leaves the trip as it was, no half copy under the new name, and nothing the next start does
// not clean; once a Save As is in place, the old trip is offered its work no more.
TEST(TripCopyKill, SaveAsSaveAsTemplateAndImportLeaveTheOldTripOrTheWholeCopy) {
  struct Case {
    const char* what;
    fs::path target;  // inside the run's root
    std::function<bool()> run;
    std::function<bool()> open;
    std::function<bool()> before;
    bool takesTheWork = false;
  };
  testsupport::TempFolder folder;
  const fs::path archive = folder / "Evil.oxm";
  const auto saveTemplate = [] { return Mgr().SaveAsTemplate(utWString_C(u"Seed")) == TripMgr::kOk; };
  const auto import = [archive] {
    int32_t error = -1;
    return !Mgr().ImportArchive(Wide(archive), error, {}, utWString_C()).IsEmpty();
  };
  const Case cases[] = {
      {"Wayfarn save as", "ws/Copy",
       [] {
         int32_t error = -1;
         return Mgr().SaveProjectAs(utWString_C(u"Copy"), error) != nullptr;
       },
       [] { return OpenTrip(u"Copy"); }, {}, true},
      {"Wayfarn save as template", "data/Template/Seed", saveTemplate, {}},
      {"Wayfarn save as template over another", "data/Template/Seed", saveTemplate, {}, saveTemplate},
      {"Wayfarn import", "ws/Evil", import, [] { return OpenTrip(u"Evil"); }},
      {"Wayfarn import over a trip", "ws/Evil",
       [archive] {
         TripImportHooks_S hooks;
         hooks.askReplace = [](const utWString_C&) { return true; };
         int32_t error = -1;
         return !Mgr().ImportArchive(Wide(archive), error, hooks, utWString_C()).IsEmpty();
       },
       [] { return OpenTrip(u"Evil"); }, import},
      {"Wayfarn trip from a template", "ws/FromSeed",
       [saveTemplate] {
         int32_t error = -1;
         return saveTemplate() &&
                Mgr().NewProjectFromTemplate(utWString_C(u"FromSeed"), utWString_C(u"Seed"), error) != nullptr;
       },
       [] { return OpenTrip(u"FromSeed"); }},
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
      return testsupport::SaveKillSweep::Copy{folder / "run" / c.target, c.run, c.open, c.before, c.takesTheWork};
    });
  }
}

// An edit confirmed while the trip's save runs is kept after it: a kill at any call of the save or
// of the edit's commit loses nothing the save stored or the commit kept.
TEST(TripEditDuringSaveKill, NothingTheSaveStoredOrTheCommitKeptIsLost) {
  testsupport::TempFolder folder;
  testsupport::SaveKillSweep sweep(TripSave::Make(folder / "run"));
  if (!testsupport::RunsWithFileCallKiller()) return;
  save_kill_tests::KillEditDuringSaveAtItsCalls(sweep, "Wayfarn edit during a save");
}

std::u16string Numbered(const char* text, int n) { return utFromUtf8(text + std::to_string(n)); }

constexpr int kTrackPoints = 4;

// A track of its own hour (n, part) with kTrackPoints points ten minutes apart.
vrkLine_C* AddTrack(const std::u16string& name, int n, int part) {
  vrkProject_C* trip = Mgr().GetActiveProject();
  vrkLine_C* line = CreateLine(trip, name.c_str(), Mgr().GetRouteType(), nullptr, nullptr);
  vrkWayPoint_C* point = nullptr;
  for (int i = 0; line && i < kTrackPoints; ++i) {
    vrkLogValues_S log;
    log.timeHigh = 30000000 + 10 * n + part;
    log.timeLow = static_cast<uint32_t>(i) * 600000000u;
    point = InsertWayPointWithLogAfter(trip, line, duPoint_C(0, 0),
                                       duCoordinate_C(8.0 + 0.01 * i, 46.0 + 0.01 * n, 900.0), nullptr, point,
                                       0, false, vrkMeasures_S(), log);
    if (!point) return nullptr;
  }
  return line;
}

template <class Object>
std::vector<Object*> Records(uint8_t typeCode) {
  std::vector<Object*> records;
  vrkObjStore_C* store = Mgr().GetActiveProject()->GetStore();
  for (vrkObj_C* record = store->GetFirst(typeCode); record; record = store->GetNext(record))
    records.push_back(static_cast<Object*>(record));
  return records;
}

template <class Object>
Object* Named(uint8_t typeCode, const std::u16string& name) {
  for (Object* record : Records<Object>(typeCode))
    if (record->name && record->name == name) return record;
  return nullptr;
}

// Confirmed edit n as the trip's commands make them: a photo "photo <n>" attached, a placemark
// "Place <n>" added and the one of the edit before renamed (its Properties), two tracks merged into
// "Track <n>" and the track of the edit before deleted (Yes).
bool ConfirmedTripEdit(const fs::path& root, int n) {
  vrkProject_C* trip = Mgr().GetActiveProject();
  fs::create_directories(root / "pics");
  QImage picture(48, 32, QImage::Format_RGB32);
  picture.fill(QColor(30 * n % 256, 120, 60));
  const fs::path file = root / "pics" / ("photo" + std::to_string(n) + ".jpg");
  vrkMap_C* photo = trip->GetStore()->CreateMap(kVrkMap, Numbered("photo ", n).c_str(), nullptr, nullptr, 0);
  if (!picture.save(QString::fromStdString(file.string()), "JPG") ||
      Mgr().ImportPhotoImage(photo, Wide(file)) != 0)
    return false;
  if (!trip->GetStore()->CreatePOI(kVrkPOI, Numbered("Place ", n).c_str(), duPoint_C(0, 0),
                                   duCoordinate_C(8.0, 46.0 + 0.01 * n, 900.0), Mgr().GetPlaceMarkType(),
                                   nullptr, 0))
    return false;
  if (vrkPOI_C* before = Named<vrkPOI_C>(kVrkPOI, Numbered("Place ", n - 1)))
    if (!SetPlacemarkName(before, utWString_C(Numbered("Renamed ", n - 1).c_str()))) return false;
  vrkLine_C* first = AddTrack(Numbered("Track ", n), n, 0);
  vrkLine_C* second = AddTrack(u"second half", n, 1);
  if (!first || !second) return false;
  utList_C<vrkLine_C*> pair;
  pair.AddTail(first);
  pair.AddTail(second);
  const std::vector<uint64_t> pieces = TrackPieces::StartsOfMerge(pair);
  vrkLine_C* merged = MergeLines(pair);
  if (!merged || !TrackPieces::Store(*trip, merged, pieces)) return false;
  vrkLine_C* before = Named<vrkLine_C>(kVrkLine, Numbered("Track ", n - 1));
  return !before || DeleteLine(before, false);
}

// The last edit the trip holds whole.
int TripEdits(std::string& fault) {
  const std::vector<vrkLine_C*> tracks = Records<vrkLine_C>(kVrkLine);
  std::vector<vrkLine_C*> shown;
  for (vrkLine_C* line : tracks)
    if (line->name && std::u16string(line->name).starts_with(u"Track ")) shown.push_back(line);
  if (shown.size() > 1) {
    fault = std::to_string(shown.size()) + " tracks";
    return -1;
  }
  const int n = shown.empty() ? 0 : std::atoi(utToUtf8(shown.front()->name).c_str() + 6);
  int points = 0;
  for (vrkWayPoint_C* w = n ? vrkLine::GetFirstWayPoint(shown.front()) : nullptr; w;
       w = vrkWayPoint::GetNext(w, kNoDisplayLevel))
    ++points;
  std::set<std::u16string> places;
  for (vrkPOI_C* poi : Records<vrkPOI_C>(kVrkPOI))
    if (poi->name && !std::u16string(poi->name).starts_with(project_saves::kFillerName))
      places.insert(poi->name);
  std::set<std::u16string> expected;
  for (int k = 1; k <= n; ++k) expected.insert(Numbered(k == n ? "Place " : "Renamed ", k));
  int photos = 0;
  for (int k = 1; k <= n; ++k) {
    const vrkMap_C* photo = Named<vrkMap_C>(kVrkMap, Numbered("photo ", k));
    photos += photo && fs::is_regular_file(ToFsPath(Mgr().GetFullImagePath(photo)));
  }
  if (places == expected && photos == n && points == (n ? 2 * kTrackPoints : 0)) return n;
  fault = "track " + std::to_string(n) + " of " + std::to_string(points) + " points, " +
          std::to_string(places.size()) + " placemarks, " + std::to_string(photos) +
          " photos with their pictures";
  return -1;
}

// Photos attached, placemarks added and renamed, tracks merged and deleted: each confirmed edit is
// in the working copy once its commit is done, and a kill at any moment after it loses none of
// them.
TEST(TripEditKill, AKillAfterConfirmedEditsKeepsThemForTheNextStart) {
  testsupport::TempFolder folder;
  const fs::path root = folder / "run";
  testsupport::ProgramSave program = TripSave::Make(root);
  std::mt19937 random(std::random_device{}());
  const project_saves::ConfirmedEdits edits{[root](int n) { return ConfirmedTripEdit(root, n); },
                                            project_saves::CommitEdits<TripMgr>, true, TripEdits};
  EXPECT_EQ(project_saves::EditKillRounds(program, edits, 4, random), "");
}

}  // namespace

namespace save_kill_tests {
INSTANTIATE_TYPED_TEST_SUITE_P(TripSaveKill, SaveKillTest, TripSave);
}  // namespace save_kill_tests
