#include <cmath>
#include <memory>
#include <random>

#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportUser.h"
#include "ProjectSaves.h"
#include "SaveKillTests.h"
#include "SportPointTable.h"
#include "SportTestPoints.h"
#include "velorit/tests/SportTrackFiles.h"
#include "velorit/SportTrackStatistics.h"
#include "WorkspaceMgr.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

constexpr int kRidePoints = 100;
constexpr int kDriftPoints = 10;  // the points the geometry edit removes

CSportUser* FindRider(int n) {
  utList_C<CSportUser*> users;
  CSportDB::Instance().FindUsers(utWString_C(utFromUtf8("Rider " + std::to_string(n)).c_str()).GetStr(),
                                 users);
  return users.GetCount() == 1 ? users.GetHead() : nullptr;
}

// Rider 1's activity: a ride of its own track file beside the sport project, with its statistics.
bool AddRide(const fs::path& databaseFolder) {
  CSportUser* rider = FindRider(1);
  sporttest::TrackBuilder ride;
  ride.Ride(kRidePoints, 24.0);
  if (!rider || !sporttest::MakeTrackFile(databaseFolder / "TrackFile_1", u"line", ride.points)) return false;
  vrkLine_C* index =
      CreateLine(WorkspaceMgr::Instance().GetActiveProject(), u"Ride", GetTrackType(), nullptr, nullptr);
  if (!index) return false;
  CSportTrack* track = CSportDB::Instance().AdoptTrack(std::make_unique<CSportTrack>(index, rider));
  track->SetTrackFile(utWString_C(u"TrackFile_1"));
  track->SetTrackLineName(utWString_C(u"line"));
  track->SetOwner(rider->GetID());
  rider->AddTrack(track);
  track->UpdateStatistics();
  return track->GetTotalDistance() > 0;
}

// Removes the points at the end of the ride and updates its statistics, as Remove Drift Points
// does: the distance changes with the track file, so that a summary that does not go with its
// track file is seen.
bool RemoveDriftPoints() {
  CSportUser* rider = FindRider(1);
  if (!rider || rider->GetSortedTracks().size() != 1) return false;
  CSportTrack* track = rider->GetSortedTracks().front();
  vrkLine_C* line = track->GetLine();
  std::vector<vrkWayPoint_C*> points;
  for (vrkWayPoint_C* w = line ? vrkLine::GetFirstWayPoint(line) : nullptr; w;
       w = vrkWayPoint::GetNext(w, kNoDisplayLevel))
    points.push_back(w);
  if (points.size() != kRidePoints) return false;
  for (int i = 0; i < kDriftPoints; ++i)
    if (!RemoveWayPoint(points[kRidePoints - kDriftPoints + i])) return false;
  track->UpdateStatistics();
  return track->GetPointCount() == kRidePoints - kDriftPoints;
}

// Each activity's stored distance against the one its track file's points give.
std::string SummariesAgree() {
  utList_C<CSportUser*> users;
  CSportDB::Instance().FindUsers(nullptr, users);
  std::string faults;
  for (utListNode_S* pos = users.GetHeadPosition(); pos;) {
    for (CSportTrack* track : utList_C<CSportUser*>::GetNext(pos)->GetSortedTracks()) {
      const std::vector<SportTrackPoint_S> points = ReadTrackPoints(track->GetLine());
      const double distance = ComputeTrackStatistics(points).totalDistance;
      if (std::abs(distance - track->GetTotalDistance()) > 1e-6 * std::max(1.0, distance))
        faults += utToUtf8(track->GetTrackName().GetStr()) + ": the summary's distance " +
                  std::to_string(track->GetTotalDistance()) + ", its track file's " +
                  std::to_string(points.size()) + " points give " + std::to_string(distance) + "; ";
    }
  }
  return faults;
}

// Velorit's sport project with its riders and an activity of its own track file: the places of
// the sport database, and a geometry edit of the activity in the second save.
struct SportSave {
  static std::vector<std::string> StagedFolders() { return {"TrackFile_1"}; }
  static testsupport::ProgramSave Make(const fs::path& root) {
    project_saves::UseSettingsIn(root);
    testsupport::ProgramSave save;
    save.program = "Velorit sport";
    save.root = root;
    save.stored = root / "ws" / "db.v5";
    save.working = root / "data" / "ActiveProject" / "SportProjIndex";
    save.linkedDatabase = fs::path("SportProjIndex") / "oxuser.poi";
    save.start = [root](testsupport::StartAnswers& answers) {
      fs::create_directories(root / "install");
      WorkspaceMgr::Instance().SetInstallDir(Wide(root / "install"), Wide(root / "data"));
      WorkspaceMgr::Instance().SetUnsavedWorkPrompts(project_saves::AnsweringPrompts(answers));
      SportDBPrompts_S prompts;
      prompts.sleep = [](int32_t) {};
      prompts.showMessage = [&answers](const char16_t* text) { answers.told.push_back(utToUtf8(text)); };
      CSportDB::Instance().SetPrompts(prompts);
    };
    const auto open = [root] {
      return CSportDB::Instance().Open((root / "ws").u16string().c_str()) == CSportDB::kOk;
    };
    save.create = open;
    save.open = open;
    save.edit = [root](int n) {
      if (!CSportDB::Instance().NewUser(utWString_C(utFromUtf8("Rider " + std::to_string(n)).c_str()), false))
        return false;
      if (n == 1 && !AddRide(root / "ws" / "db.v5")) return false;
      if (n == 2 && !RemoveDriftPoints()) return false;
      return project_saves::AddSpillingSave(WorkspaceMgr::Instance().GetActiveProject(), n);
    };
    save.save = [] { return CSportDB::Instance().SaveAll() == 0; };
    save.close = [] { CSportDB::Instance().Close(); };
    save.editSets = [](std::string& fault) {
      return project_saves::CountSaves(WorkspaceMgr::Instance().GetActiveProject(), fault);
    };
    save.agrees = SummariesAgree;
    return save;
  }
};

// A rider added, the ride's track edited and the places changed: each confirmed edit is stored at
// once, as Velorit stores them, and a kill at any moment after it loses none of them; the next
// start offers nothing, and the summaries agree with the track file.
TEST(SportEditKill, AKillAfterConfirmedEditsLosesNone) {
  testsupport::TempFolder folder;
  const testsupport::ProgramSave program = SportSave::Make(folder / "run");
  std::mt19937 random(std::random_device{}());
  const project_saves::ConfirmedEdits edits{program.edit, [] { return CSportDB::Instance().SaveAll() == 0; },
                                            false, program.editSets};
  EXPECT_EQ(project_saves::EditKillRounds(program, edits, 4, random), "");
}

}  // namespace

namespace save_kill_tests {
INSTANTIATE_TYPED_TEST_SUITE_P(SportSaveKill, SaveKillTest, SportSave);
}  // namespace save_kill_tests
