#include "velorit/CSportTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <system_error>
#include <thread>

#include "velorit/CSportDB.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapValue.h"
#include "DtedTileCache.h"
#include "FileSizeLimit.h"
#include "SportDriftRemoval.h"
#include "SportTestPoints.h"
#include "velorit/tests/SportTrackFiles.h"
#include "velorit/tests/SportUserFixture.h"
#include "SqlQuery.h"
#include "TempDir.h"
#include "velorit/TrackEditSnapshots.h"
#include "WorkerRun.h"
#include "UndoStacks.h"
#include "WorkspaceMgr.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkProjectFile.h"
#include "vrkSQLiteDB.h"
#include "vrkTypeDef.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }
std::u16string Str(const utWString_C& s) { return s.GetStr() ? s.GetStr() : u""; }

class CSportTrackTest : public testsupport::TempDirTest {
 protected:
  CSportTrackTest() : db(CSportDB::Instance()) {
    fs::create_directories(tempPath() / "data");
    WorkspaceMgr::Instance().SetInstallDir(Wide(tempPath()), Wide(tempPath() / "data"));
    SportDBPrompts_S prompts;
    prompts.sleep = [](int32_t) {};
    db.SetPrompts(prompts);
    EXPECT_EQ(db.Open((tempPath() / "ws").u16string().c_str()), 0);
  }
  ~CSportTrackTest() override {
    tracks.clear();
    CSportTrack::CloseTrackFiles();
    WorkspaceMgr::Instance().CloseProject(false);
    db.SetPrompts(SportDBPrompts_S());
  }
  fs::path TrackFolder(const std::string& name) const { return tempPath() / "ws" / "db.v5" / name; }
  // Where a track file is edited: the sport project's working copy.
  static fs::path WorkingFolder(const std::string& name) {
    return fs::path(Str(WorkspaceMgr::Instance().GetProjectFolder())) / name;
  }

  // A track file project holding one line of the points.
  void MakeTrackFile(const std::string& folder, const char16_t* lineName,
                     const std::vector<SportTrackPoint_S>& points, const std::vector<double>& bpm = {}) {
    ASSERT_TRUE(sporttest::MakeTrackFile(TrackFolder(folder), lineName, points, bpm));
  }

  CSportTrack* NewTrack(const char16_t* name, const char* trackFile = nullptr,
                        const char16_t* lineName = u"line") {
    tracks.push_back(sporttest::MakeIndexedTrack(name, trackFile, lineName));
    EXPECT_NE(tracks.back(), nullptr);
    return tracks.back().get();
  }

  // Two rides of 200 points with a stay of 1501 points between them, in the track file TrackFile_4.
  CSportTrack* NewStopsTrack() {
    MakeTrackFile("TrackFile_4", u"line", sporttest::TrackBuilder().Ride(200, 18).Stay(1501).Ride(200, 18).points);
    return NewTrack(u"Stops", "TrackFile_4");
  }

  CSportDB& db;
  std::vector<std::unique_ptr<CSportTrack>> tracks;
};

}  // namespace

TEST_F(CSportTrackTest, NamesAreUniqueForTheRun) {
  CSportTrack* a = NewTrack(u"Ride");
  CSportTrack* b = NewTrack(u"Ride");
  CSportTrack* c = NewTrack(u"Ride(1)");
  EXPECT_EQ(Str(a->GetTrackName()), u"Ride");
  EXPECT_EQ(Str(b->GetTrackName()), u"Ride(1)");
  EXPECT_EQ(Str(c->GetTrackName()), u"Ride(1)(1)");
  a->Rename(utWString_C(u"Ride"));
  EXPECT_EQ(Str(a->GetTrackName()), u"Ride");
  a->Rename(utWString_C(u"SplitDusk"));
  EXPECT_EQ(Str(a->GetTrackName()), u"SplitDusk");
  // The earlier name stays taken.
  EXPECT_EQ(Str(NewTrack(u"Ride")->GetTrackName()), u"Ride(2)");
  // Once the tracks are gone (the database loaded anew), their names are free.
  tracks.clear();
  EXPECT_EQ(Str(NewTrack(u"Ride")->GetTrackName()), u"Ride");
}

TEST_F(CSportTrackTest, ManySameNamesAreNumberedInTurnAndAFreedNumberIsTakenAgain) {
  for (int i = 0; i < 5; ++i) NewTrack(u"Walk");
  NewTrack(u"Walk(6)");
  EXPECT_EQ(Str(tracks[4]->GetTrackName()), u"Walk(4)");
  EXPECT_EQ(Str(NewTrack(u"Walk")->GetTrackName()), u"Walk(5)");
  EXPECT_EQ(Str(NewTrack(u"Walk")->GetTrackName()), u"Walk(7)") << "Walk(6) is taken as a name of its own";
  tracks.erase(tracks.begin() + 2);  // Walk(2)
  EXPECT_EQ(Str(NewTrack(u"Walk")->GetTrackName()), u"Walk(2)");
  EXPECT_EQ(Str(NewTrack(u"Walk")->GetTrackName()), u"Walk(8)");
}

TEST_F(CSportTrackTest, AKeySetReadsWhatTheRecordAttributesRead) {
  CSportTrack* t = NewTrack(u"Keys");
  SportRecordAttrs_C attrs(GetTrackFieldDef, t->GetIndexLine());
  attrs.SetText(u"FieldTotalDistance", utWString_C(u"12.500000"));
  attrs.SetText(u"TotalMovingTime", utWString_C(u"90"));
  attrs.SetText(u"FieldNote", utWString_C(u""));
  const SportKeySet_C keys(GetTrackFieldDef,
                           {u"FieldTotalDistance", u"TotalMovingTime", u"FieldNote", u"FieldWeather"});
  struct Case {
    size_t key;
    const char16_t* name;
    const char16_t* text;
    double real;
    SportDuration span;
  } const cases[] = {{0, u"FieldTotalDistance", u"12.500000", 12.5, 12 * kSportSecond},
                     {1, u"TotalMovingTime", u"90", 90.0, 90 * kSportSecond},
                     {2, u"FieldNote", u"", 0.0, 0},
                     {3, u"FieldWeather", u"", 0.0, 0}};
  for (const Case& c : cases) {
    const vrkLine_C* line = t->GetIndexLine();
    EXPECT_EQ(std::u16string(keys.Text(line, c.key)), c.text) << c.key;
    EXPECT_EQ(std::u16string(keys.Text(line, c.key)), Str(attrs.GetText(c.name))) << c.key;
    EXPECT_EQ(keys.Double(line, c.key), c.real) << c.key;
    EXPECT_EQ(keys.Duration(line, c.key), c.span) << c.key;
  }
  EXPECT_EQ(std::u16string(keys.Text(nullptr, 0)), u"");
  EXPECT_EQ(std::u16string(keys.Text(t->GetIndexLine(), 4)), u"") << "beyond the keys";
  const vrkLine_C* line = t->GetIndexLine();
  WorkspaceMgr::Instance().CloseProject(false);
  EXPECT_EQ(std::u16string(keys.Text(line, 0)), u"") << "nothing once the project is closed";
}

TEST_F(CSportTrackTest, SportTypeTimesAndTimeZone) {
  CSportTrack* t = NewTrack(u"Types");
  struct Case {
    const char16_t* stored;
    CSportObj::eSportType type;
  } cases[] = {
      {u"Running", CSportObj::kRunning}, {u"Skating", CSportObj::kOthers}, {u"cycling", CSportObj::kOthers}};
  for (const Case& c : cases) {
    SportRecordAttrs_C(GetTrackFieldDef, t->GetIndexLine()).SetText(u"SportType", utWString_C(c.stored));
    CSportTrack reread(t->GetIndexLine(), nullptr);
    EXPECT_EQ(reread.GetSportType(), c.type)
        << std::string(c.stored, c.stored + std::u16string(c.stored).size());
  }
  t->SetSportType(CSportObj::kHiking);
  EXPECT_EQ(Str(SportRecordAttrs_C(GetTrackFieldDef, t->GetIndexLine()).GetText(u"SportType")), u"Hiking");

  int32_t bias = 1;
  bool daylight = true;
  utWString_C name;
  EXPECT_FALSE(t->GetTimeZone(bias, daylight, name));
  EXPECT_EQ(bias, 0);
  // A start time whose low word is above 2^31 is stored with a negative number and reads back.
  const SportTime start = (uint64_t{0x01cd5000} << 32) | 0x9abcdef0u;
  SportRecordAttrs_C attrs(GetTrackFieldDef, t->GetIndexLine());
  attrs.SetTime(u"FieldStartTime", start);
  attrs.SetTime(u"FieldEndTime", start + kTicksPerHour);
  EXPECT_EQ(Str(attrs.GetText(u"FieldStartTime")), u"30232576 -1698898192");
  attrs.SetInt(u"FieldTimeZone", 480);
  attrs.SetText(u"FieldDST", utWString_C(u"0"));
  CSportTrack zoned(t->GetIndexLine(), nullptr);
  SportTime s = 0, e = 0;
  zoned.GetTimeRange(false, s, e);
  EXPECT_EQ(s, start);
  zoned.GetTimeRange(true, s, e);
  EXPECT_EQ(static_cast<int64_t>(start - s), 8 * kTicksPerHour);
  zoned.SetTimeZone(480, true, utWString_C(u"Pacific"));
  zoned.GetTimeRange(true, s, e);
  EXPECT_EQ(static_cast<int64_t>(start - s), 7 * kTicksPerHour);
}

TEST_F(CSportTrackTest, ATrackWithoutTimeZoneKeepsItsTimesUntilOneIsSet) {
  CSportTrack* t = NewTrack(u"Zoneless");
  const SportTime start = 125000000000000000ull;
  SportRecordAttrs_C attrs(GetTrackFieldDef, t->GetIndexLine());
  attrs.SetTime(u"FieldStartTime", start);
  attrs.SetTime(u"FieldEndTime", start + kTicksPerHour);
  CSportTrack track(t->GetIndexLine(), nullptr);
  int32_t bias = 1;
  bool daylight = true;
  utWString_C name(u"stale");
  SportTime s = 0, e = 0;
  // Asked twice: the absent zone is answered alike after the first read.
  for (int read = 0; read < 2; ++read) {
    track.GetTimeRange(true, s, e);
    EXPECT_EQ(s, start) << read;
    EXPECT_FALSE(track.GetTimeZone(bias, daylight, name)) << read;
    EXPECT_EQ(bias, 0) << read;
    EXPECT_FALSE(daylight) << read;
    EXPECT_EQ(Str(name), u"") << read;
  }
  track.SetTimeZone(-120, false, utWString_C(u"East"));
  track.GetTimeRange(true, s, e);
  EXPECT_EQ(static_cast<int64_t>(s - start), 2 * kTicksPerHour);
  ASSERT_TRUE(track.GetTimeZone(bias, daylight, name));
  EXPECT_EQ(bias, -120);
  EXPECT_EQ(Str(name), u"East");
}

TEST_F(CSportTrackTest, GeometryStatisticsAndHeartRate) {
  sporttest::TrackBuilder ride;
  ride.Ride(600, 30).Ride(60, 0, 5).Ride(600, 35);
  MakeTrackFile("TrackFile_1", u"line", ride.points, {0, 120, 95, 130, 0});
  CSportTrack* t = NewTrack(u"Morning", "TrackFile_1");
  ASSERT_NE(t->GetLine(), nullptr);
  EXPECT_EQ(CSportTrack::FromLine(t->GetLine()), t);
  // The geometry line takes the track's name.
  EXPECT_EQ(std::u16string(vrkLine::GetName(t->GetLine())), u"Morning");
  EXPECT_EQ(t->GetPointCount(), 1260);
  EXPECT_EQ(t->GetMinHeartRate(), 95.0);

  t->UpdateStatistics();
  const SportTrackStatistics_S expected = ComputeTrackStatistics(ride.points);
  EXPECT_NEAR(t->GetTotalDistance(), expected.totalDistance, 1e-5);
  EXPECT_EQ(t->GetTotalTime(), expected.totalTime / kTicksPerSecond * kTicksPerSecond);
  EXPECT_EQ(t->GetTotalMovingTime() + t->GetTotalStoppedTime(), t->GetTotalTime());
  EXPECT_NEAR(t->GetMaxSpeed(), 35.0, 1e-6);
  EXPECT_NEAR(t->GetDBVersion(), 0.108, 1e-9);
  EXPECT_EQ(t->GetAveragePace(), static_cast<int64_t>(3600.0 / t->GetAverageSpeed()) * kTicksPerSecond);
  SportTime s = 0, e = 0;
  t->GetTimeRange(false, s, e);
  EXPECT_EQ(s, ride.points.front().time);
  EXPECT_EQ(e, ride.points.back().time);

  CSportTrack::PointInfo_S info;
  ASSERT_TRUE(t->GetPointInfo(2, info));
  EXPECT_EQ(info.time, ride.points[2].time);
  EXPECT_NEAR(info.speed, 30.0, 1e-9);
  EXPECT_EQ(info.pace, static_cast<int64_t>(3.6e10 / 30.0));
  EXPECT_FALSE(t->GetPointInfo(1260, info));
  EXPECT_EQ(info.waypoint, nullptr);

  // Laps through the track's own analysis; their distances add up to the track's.
  CSportLapAnalysis* laps = t->GetLapAnalysis();
  ASSERT_EQ(laps->ByDistance(1.0), 11);
  double sum = 0;
  for (const auto& lap : laps->GetLaps()) sum += lap->GetDistance();
  EXPECT_NEAR(sum, t->GetTotalDistance(), 1e-4);
}

TEST_F(CSportTrackTest, NoHeartRateAndUnsafeTrackFileNames) {
  MakeTrackFile("TrackFile_2", u"line", sporttest::TrackBuilder().Ride(20, 20).points);
  CSportTrack* plain = NewTrack(u"Plain", "TrackFile_2");
  EXPECT_EQ(plain->GetMinHeartRate(), 0.0);
  // A stored name that leaves the workspace folder opens nothing.
  fs::create_directories(tempPath() / "ws" / "outside");
  for (const char* name : {"../TrackFile_2", "db.v5/../TrackFile_2", "", "."}) {
    CSportTrack* t = NewTrack(u"Escape", name);
    EXPECT_EQ(t->GetLine(), nullptr) << name;
    t->UpdateStatistics();
    EXPECT_EQ(t->GetDBVersion(), 0.0) << name;
  }
}

TEST_F(CSportTrackTest, DiscardedEditRestoresOnlyACheckedBackup) {
  MakeTrackFile("TrackFile_3", u"line", sporttest::TrackBuilder().Ride(50, 20).points);
  CSportTrack* t = NewTrack(u"Edit", "TrackFile_3");
  ASSERT_NE(t->GetLine(), nullptr);
  const fs::path folder = WorkingFolder("TrackFile_3");
  // Without a backup a discard keeps the current data and says so.
  std::ofstream(folder / "marker.txt") << "edited";
  EXPECT_FALSE(t->EndEdit(false));
  EXPECT_TRUE(fs::exists(folder / "marker.txt"));
  EXPECT_NE(t->GetLine(), nullptr);

  ASSERT_TRUE(t->BeginEdit());
  EXPECT_TRUE(fs::exists(WorkingFolder("TrackFile_3_Copy") / "oxuser.poi"));
  std::ofstream(folder / "later.txt") << "edited after the backup";
  EXPECT_TRUE(t->EndEdit(false));
  EXPECT_FALSE(fs::exists(folder / "later.txt"));
  EXPECT_TRUE(fs::exists(folder / "marker.txt"));
  EXPECT_FALSE(fs::exists(WorkingFolder("TrackFile_3_Copy")));
  ASSERT_NE(t->GetLine(), nullptr);
  EXPECT_EQ(t->GetPointCount(), 50);

  // Kept edits drop the backup.
  ASSERT_TRUE(t->BeginEdit());
  std::ofstream(folder / "kept.txt") << "kept";
  EXPECT_TRUE(t->EndEdit(true));
  EXPECT_TRUE(fs::exists(folder / "kept.txt"));
  EXPECT_FALSE(fs::exists(TrackFolder("TrackFile_3_Copy")));
}

// The backup is copied through the run it is given (a worker), whole: a copy that fails leaves
// neither a backup nor a part of one, names the file and why, and the track is not to be edited.
TEST_F(CSportTrackTest, TheEditBackupIsCopiedThroughItsRunAndAppearsWholeOrNotAtAll) {
  MakeTrackFile("TrackFile_3", u"line", sporttest::TrackBuilder().Ride(2000, 20).points);
  CSportTrack* t = NewTrack(u"Edit", "TrackFile_3");
  ASSERT_NE(t->GetLine(), nullptr);
  const fs::path live = WorkingFolder("TrackFile_3");
  const uintmax_t size = fs::file_size(live / "oxuser.poi");
  int runs = 0;
  std::thread::id copiedOn;
  const StoreRun_F run = [&](const Store_F& store) {
    ++runs;
    std::thread worker([&] {
      copiedOn = std::this_thread::get_id();
      store({});
    });
    worker.join();
  };
  {
    testsupport::FileSizeLimit limit(size / 2);
    const FileReplaceResult failed = t->BeginEdit(run);
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.error, std::errc::file_too_large);
    EXPECT_EQ(failed.file.filename(), "oxuser.poi");
  }
  EXPECT_EQ(runs, 1);
  for (const char* name : {"TrackFile_3_Copy", ".TrackFile_3_Copy.part"})
    EXPECT_FALSE(fs::exists(WorkingFolder(name))) << name;
  ASSERT_TRUE(t->BeginEdit(run));
  EXPECT_EQ(runs, 2);
  EXPECT_NE(copiedOn, std::this_thread::get_id());
  EXPECT_EQ(fs::file_size(WorkingFolder("TrackFile_3_Copy") / "oxuser.poi"), size);
  EXPECT_FALSE(fs::exists(WorkingFolder(".TrackFile_3_Copy.part")));
  EXPECT_TRUE(t->EndEdit(true));
}

// What a kill leaves beside a track file at each step of an edit, and what the next start makes
// of it: the track file as it was before the edit, or with the edits kept with OK; nothing beside.
TEST_F(CSportTrackTest, TheNextStartRecoversWhatAnEditLeftBesideItsTrackFile) {
  enum Content { kNone, kOld, kEdited, kPart };
  struct Case {
    const char* name;
    Content live, backup, part, aside;
    Content expected;
    bool restored;
  };
  const Case cases[] = {
      {"killed while the backup was made", kOld, kNone, kPart, kNone, kOld, false},
      {"killed with the editor open", kEdited, kOld, kNone, kNone, kOld, true},
      {"killed between the renames of Cancel", kNone, kOld, kNone, kEdited, kOld, true},
      {"killed after the renames of Cancel", kOld, kNone, kNone, kEdited, kOld, false},
      {"killed while the backup of kept edits went", kEdited, kNone, kNone, kPart, kEdited, false},
      {"only the data put aside are left", kNone, kNone, kNone, kOld, kOld, true},
  };
  MakeTrackFile("TrackFile_9", u"line", sporttest::TrackBuilder().Ride(30, 20).points);
  const fs::path model = TrackFolder("TrackFile_9");
  const fs::path live = TrackFolder("TrackFile_3");
  const std::pair<Content, const char*> marks[] = {
      {kOld, "old.txt"}, {kEdited, "edited.txt"}, {kPart, "part.txt"}};
  const auto make = [&](const fs::path& folder, Content content) {
    if (content == kNone) return;
    fs::copy(model, folder, fs::copy_options::recursive);
    for (const auto& [kind, file] : marks)
      if (kind == content) std::ofstream(folder / file) << file;
    if (content == kPart) fs::remove(folder / "oxuser.poi");
  };
  const auto content = [&](const fs::path& folder) {
    if (!fs::exists(folder)) return kNone;
    for (const auto& [kind, file] : marks)
      if (fs::exists(folder / file)) return kind;
    return kNone;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"TrackFile_3", "TrackFile_3_Copy", ".TrackFile_3_Copy.part", "TrackFile_3_Discard"})
      fs::remove_all(TrackFolder(name));
    make(live, c.live);
    make(TrackFolder("TrackFile_3_Copy"), c.backup);
    make(TrackFolder(".TrackFile_3_Copy.part"), c.part);
    make(TrackFolder("TrackFile_3_Discard"), c.aside);
    const std::vector<std::u16string> restored =
        CSportTrack::RecoverEditBackups(utWString_C((tempPath() / "ws" / "db.v5").u16string().c_str()));
    EXPECT_EQ(restored,
              c.restored ? std::vector<std::u16string>{u"TrackFile_3"} : std::vector<std::u16string>{});
    EXPECT_EQ(content(live), c.expected);
    EXPECT_TRUE(fs::exists(live / "oxuser.poi"));
    for (const char* name : {"TrackFile_3_Copy", ".TrackFile_3_Copy.part", "TrackFile_3_Discard"})
      EXPECT_FALSE(fs::exists(TrackFolder(name))) << name;
    EXPECT_TRUE(fs::exists(model / "oxuser.poi")) << "other track files stay";
  }
}

// Planted beside a track file: a backup that is a link loop, one that is a link to a folder of the
// user's, data put aside that are a link. A start reads past them without failing, restores none,
// takes no link for a track file and leaves the folder the link named as it was.
TEST_F(CSportTrackTest, TheNextStartRestoresNoBackupThatIsALink) {
  const fs::path documents = tempPath() / "Documents";
  fs::create_directories(documents);
  std::ofstream(documents / "letter.txt") << "dear";
  struct Case {
    const char* live;
    std::function<void(const fs::path& beside)> plant;
  };
  const Case cases[] = {
      {"TrackFile_5",
       [](const fs::path& beside) {
         fs::create_directories(beside / ".TrackFile_5_Copy.part");
         fs::create_directory_symlink(beside / "TrackFile_5_Copy", beside / "TrackFile_5_Copy");
       }},
      {"TrackFile_6",
       [&documents](const fs::path& beside) {
         fs::create_directory_symlink(documents, beside / "TrackFile_6_Copy");
       }},
      {"TrackFile_7",
       [&documents](const fs::path& beside) {
         fs::create_directories(beside / ".TrackFile_7_Copy.part");
         fs::create_directory_symlink(documents, beside / "TrackFile_7_Discard");
       }},
  };
  const fs::path beside = TrackFolder("");
  fs::create_directories(beside);
  for (const Case& c : cases) c.plant(beside);
  std::vector<std::u16string> restored{u"not read"};
  EXPECT_NO_THROW(restored = CSportTrack::RecoverEditBackups(utWString_C(beside.u16string().c_str())));
  EXPECT_TRUE(restored.empty());
  for (const Case& c : cases) {
    std::error_code error;
    EXPECT_EQ(fs::symlink_status(TrackFolder(c.live), error).type(), fs::file_type::not_found) << c.live;
  }
  EXPECT_TRUE(fs::exists(documents / "letter.txt")) << "the linked folder stays whole";
}

TEST_F(CSportTrackTest, DriftAndIdleRemovalOnTheLine) {
  CSportTrack* t = NewStopsTrack();
  vrkLine_C* line = t->GetLine();
  ASSERT_NE(line, nullptr);
  vrkProject_C* project = t->GetTrackProject(false);
  vrkType_C* stopType = CreateTypeDef(project, u"Stop", u"Stop", nullptr, nullptr, 9, false);
  const SportStopPOIMaker make = [&](vrkLine_C* l, vrkWayPoint_C* w, const utWString_C& text, uint64_t) {
    vrkPOI_C* poi =
        CreatePOI(project, text.GetStr(), stopType, duPoint_C(), vrkWayPoint::GetCoordinate(w), nullptr, 0);
    if (poi && !AttachPOIAtWayPoint(project, text.GetStr(), stopType, l, poi, w))
      return static_cast<vrkPOI_C*>(nullptr);
    return poi;
  };
  utList_C<vrkPOI_C*> stops;
  EXPECT_EQ(RemoveDriftPoints(line, stops, make), 1497);
  EXPECT_EQ(ReadTrackPoints(line).size(), 404u);
  ASSERT_EQ(stops.GetCount(), 1);
  EXPECT_EQ(std::u16string(vrkPOI::GetName(stops.GetHead())), u"Stop for 24mins");
  // The remaining points keep their log records: a ride that is never fast loses nothing.
  EXPECT_EQ(RemoveIdlePoints(line), 0);
  EXPECT_EQ(ReadTrackPoints(line).size(), 404u);
  utList_C<vrkPOI_C*> none;
  EXPECT_EQ(RemoveDriftPoints(static_cast<vrkLine_C*>(nullptr), none, make), 0);
  // The stop POI is one of the track's placemarks.
  utList_C<vrkPOI_C*> marks;
  EXPECT_EQ(t->GetPlacemarks(marks), 1);
  EXPECT_EQ(marks.GetHead(), stops.GetHead());
  std::vector<SportTrackPoint_S> points = ReadTrackPoints(line);
  for (int i = 0; i < 300; ++i) make(line, points[static_cast<size_t>(i)].waypoint, utWString_C(u"mark"), 0);
  // Every one of them, however many.
  utList_C<vrkPOI_C*> all;
  EXPECT_EQ(t->GetPlacemarks(all), 301);
  EXPECT_EQ(all.GetHead(), stops.GetHead());
}

// A track file that cannot be opened is told once, with the file and why; its activities have no
// geometry and the other track files serve theirs.
// The removed points leave nothing of theirs in the saved track file: its live waypoints and log
// records are the track's points, and the rows the store keeps for their identifiers (taken again
// by later records) are blank.
TEST_F(CSportTrackTest, DriftRemovalLeavesNoRecordOfTheRemovedPointsInTheTrackFile) {
  vrkLine_C* line = NewStopsTrack()->GetLine();
  ASSERT_NE(line, nullptr);
  utList_C<vrkPOI_C*> stops;
  ASSERT_EQ(RemoveDriftPoints(line, stops, {}), 1497);
  const std::string kept = std::to_string(ReadTrackPoints(line).size());
  SportSaveFailure_S failure;
  ASSERT_TRUE(CSportTrack::SaveTrackFiles(failure));
  const fs::path file = WorkingFolder("TrackFile_4") / "oxuser.poi";
  struct Case {
    const char* sql;
    std::string expected;
  };
  const Case cases[] = {
      {"SELECT COUNT(*) FROM WP WHERE fZero = 0", kept},
      {"SELECT COUNT(*) FROM GPSLog WHERE fZero = 0", kept},
      {"SELECT COUNT(*) FROM WP WHERE fZero = 0 AND fGPSLogID NOT IN (SELECT fID FROM GPSLog WHERE fZero = 0)", "0"},
      {"SELECT COUNT(*) FROM WP WHERE fZero <> 0 AND (fParentID <> 0 OR fNextID <> 0 OR fGPSLogID <> 0 OR "
       "fLongitude <> 0 OR fLatitude <> 0 OR fAltitude <> 0)",
       "0"},
      {"SELECT COUNT(*) FROM GPSLog WHERE fZero <> 0 AND (fGPSTime1 <> 0 OR fGPSTime2 <> 0 OR fGPSSpeed <> 0)", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(testsupport::Query(file, c.sql), std::vector<std::string>{c.expected}) << c.sql;
}

TEST_F(CSportTrackTest, ADamagedTrackFileIsToldOnceWithItsFileAndWhy) {
  struct Case {
    const char* folder;
    const char* damaged;  // the file written over with garbage; none: the folder is gone
    const char16_t* told;
    const char16_t* reason;
  };
  const Case cases[] = {
      {"TrackFile_21", "oxuser.poi", u"oxuser.poi", u"file is not a database"},
      {"TrackFile_22", "oxuser.oxx", u"oxuser.oxx", u"it is not a project description"},
      {"TrackFile_23", nullptr, u"", u"the folder is missing"},
  };
  std::vector<std::u16string> told;
  CSportTrack::SetUnreadableTrackFileHook([&](const utWString_C& message) { told.push_back(Str(message)); });
  MakeTrackFile("TrackFile_20", u"line", sporttest::TrackBuilder().Ride(20, 20).points);
  CSportTrack* good = NewTrack(u"Good", "TrackFile_20");
  for (const Case& test : cases) {
    MakeTrackFile(test.folder, u"line", sporttest::TrackBuilder().Ride(20, 20).points);
    if (test.damaged)
      std::ofstream(TrackFolder(test.folder) / test.damaged, std::ios::binary | std::ios::trunc)
          << std::string(3000, '#');
    else
      fs::remove_all(TrackFolder(test.folder));
    told.clear();
    CSportTrack* first = NewTrack(u"First", test.folder);
    CSportTrack* second = NewTrack(u"Second", test.folder);
    for (int repeat = 0; repeat < 3; ++repeat) {
      EXPECT_EQ(first->GetLine(), nullptr) << test.folder;
      EXPECT_EQ(second->GetLine(), nullptr) << test.folder;
    }
    ASSERT_EQ(told.size(), 1u) << test.folder;
    const std::u16string file = (TrackFolder(test.folder) / test.told).u16string();
    EXPECT_NE(told[0].find(u"\"" + (test.damaged ? file : file.substr(0, file.size() - 1)) + u"\""),
              std::u16string::npos)
        << test.folder << ": " << utToUtf8(told[0]);
    EXPECT_NE(told[0].find(std::u16string(u": ") + test.reason + u"."), std::u16string::npos) << test.folder;
    EXPECT_NE(good->GetLine(), nullptr) << test.folder;
    // What a command on the activity says: the same file and reason.
    const std::u16string why = Str(first->PointsUnreadableReason());
    EXPECT_NE(why.find(test.reason), std::u16string::npos) << test.folder << ": " << utToUtf8(why);
    EXPECT_NE(why.find(u"cannot be read"), std::u16string::npos) << test.folder << ": " << utToUtf8(why);
    EXPECT_TRUE(good->PointsUnreadableReason().IsEmpty()) << test.folder;
    if (test.damaged) {
      EXPECT_EQ(fs::file_size(TrackFolder(test.folder) / test.damaged), 3000u)
          << "the damaged file stays as it was";
    }
  }
  CSportTrack::SetUnreadableTrackFileHook({});
}

// An intact track file whose working copy cannot be made (a file size limit) is told with the
// system's reason, not as a damaged file; once the copy can be made it opens, and nothing half-made
// is left in the working copy.
TEST_F(CSportTrackTest, ATrackFileWhoseWorkingCopyCannotBeMadeIsToldWithTheReason) {
  MakeTrackFile("TrackFile_24", u"line", sporttest::TrackBuilder().Ride(2000, 20).points);
  const uintmax_t size = fs::file_size(TrackFolder("TrackFile_24") / "oxuser.poi");
  std::vector<std::u16string> told;
  CSportTrack::SetUnreadableTrackFileHook([&](const utWString_C& message) { told.push_back(Str(message)); });
  CSportTrack* track = NewTrack(u"Limited", "TrackFile_24");
  std::u16string why;
  std::vector<std::string> left;
  {
    testsupport::FileSizeLimit limit(size / 2);
    EXPECT_EQ(track->GetLine(), nullptr);
    why = Str(track->PointsUnreadableReason());
    for (const auto& entry : fs::directory_iterator(WorkingFolder("")))
      if (entry.path().filename().string().find("TrackFile_24") != std::string::npos)
        left.push_back(entry.path().filename().string());
  }
  CSportTrack::SetUnreadableTrackFileHook({});
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(u"File too large"), std::u16string::npos) << utToUtf8(told[0]);
  EXPECT_EQ(told[0].find(u"records"), std::u16string::npos) << utToUtf8(told[0]);
  EXPECT_NE(why.find(u"File too large"), std::u16string::npos) << utToUtf8(why);
  EXPECT_TRUE(left.empty()) << left.front();
  CSportTrack::CloseTrackFiles();
  EXPECT_NE(track->GetLine(), nullptr);
}

// The working copies of track files are made and their rows read on the open run's worker, the
// ticked activities of an export all in one run; an open track file needs no run again.
TEST_F(CSportTrackTest, TrackFilesAreOpenedInTheOpenRunAllInOne) {
  MakeTrackFile("TrackFile_25", u"line", sporttest::TrackBuilder().Ride(30, 20).points);
  MakeTrackFile("TrackFile_26", u"line", sporttest::TrackBuilder().Ride(40, 20).points);
  testsupport::WorkerRun run;
  WorkspaceMgr::Instance().SetOpenRun(run.Run());
  CSportTrack* first = NewTrack(u"First", "TrackFile_25");
  CSportTrack* second = NewTrack(u"Second", "TrackFile_26");
  CSportTrack* sameFile = NewTrack(u"SameFile", "TrackFile_25");
  EXPECT_EQ(first->GetLineIfOpen(), nullptr) << "a paint opens no track file";
  EXPECT_EQ(run.runs, 0);
  CSportTrack::OpenTrackFiles({first, second, sameFile});
  EXPECT_NE(first->GetLineIfOpen(), nullptr);
  EXPECT_EQ(run.runs, 1);
  EXPECT_TRUE(run.RanOnWorker());
  EXPECT_TRUE(fs::exists(WorkingFolder("TrackFile_26") / "oxuser.poi"));
  EXPECT_EQ(first->GetPointCount(), 30);
  EXPECT_EQ(second->GetPointCount(), 40);
  EXPECT_EQ(sameFile->GetTrackProject(false), first->GetTrackProject(false));
  CSportTrack::OpenTrackFiles({first, second});
  EXPECT_EQ(run.runs, 1);
  // An activity's first use opens its track file through the run too.
  CSportTrack::CloseTrackFiles();
  EXPECT_NE(second->GetLine(), nullptr);
  EXPECT_EQ(run.runs, 2);
  WorkspaceMgr::Instance().SetOpenRun({});
}

TEST_F(CSportTrackTest, RegisteredTrackFilesAreOpenedOnce) {
  MakeTrackFile("TrackFile_5", u"line", sporttest::TrackBuilder().Ride(20, 20).points);
  auto file = std::make_unique<vrkProjectFile_C>();
  vrkProject_C* project = file->Open(Wide(TrackFolder("TrackFile_5") / "").GetStr());
  ASSERT_NE(project, nullptr);
  EXPECT_TRUE(CSportTrack::RegisterTrackFile(std::move(file), project, utWString_C(u"TrackFile_5")));
  EXPECT_FALSE(CSportTrack::RegisterTrackFile(std::make_unique<vrkProjectFile_C>(), nullptr,
                                              utWString_C(u"TrackFile_5")));
  CSportTrack* t = NewTrack(u"Registered", "TrackFile_5");
  EXPECT_EQ(t->GetTrackProject(true), project);
  EXPECT_NE(t->GetLine(), nullptr);
}

TEST_F(CSportTrackTest, ElevationSeriesUnderTheGeometry) {
  // Points of the test rides lie in the cell e007/n45/000_000; its samples hold their index.
  const std::vector<SportTrackPoint_S> ride = sporttest::TrackBuilder().Ride(30, 36).points;
  MakeTrackFile("TrackFile_6", u"line", ride);
  const fs::path tile = tempPath() / "ws" / "db.v5" / "DTED" / "e007" / "n45" / "000_000.dt";
  fs::create_directories(tile.parent_path());
  std::string bytes;
  for (int i = 0; i < DtedTileCache::kSamples; ++i)
    bytes += {static_cast<char>(i & 0xff), static_cast<char>(i >> 8)};
  std::ofstream(tile, std::ios::binary) << bytes;
  CSportTrack* t = NewTrack(u"Ground", "TrackFile_6");
  const std::vector<double> series = GetGroundElevations(t->GetLine());
  ASSERT_EQ(series.size(), ride.size());
  for (size_t i = 0; i < ride.size(); ++i) {
    DtedCell_S cell;
    ASSERT_TRUE(FindDtedCell(ride[i].lat, ride[i].lon, cell));
    EXPECT_EQ(series[i], cell.sample) << i;
  }
  EXPECT_NE(series.front(), series.back());
  EXPECT_TRUE(GetGroundElevations(nullptr).empty());
}

TEST_F(CSportTrackTest, MarkDeleted) {
  CSportTrack* t = NewTrack(u"Gone");
  vrkLine_C* index = t->GetIndexLine();
  t->MarkDeleted();
  EXPECT_EQ(std::u16string(vrkLine::GetName(index)), CSportDB::kDeletedTrackName);
  EXPECT_EQ(t->GetIndexLine(), nullptr);
  EXPECT_EQ(t->GetLine(), nullptr);
  EXPECT_EQ(Str(t->GetTrackName()), u"");
}

TEST(CSportTrackCalories, Rules) {
  struct Case {
    const char* name;
    int32_t type;
    double km;
    int64_t movingSeconds;
    double kcal;
  } cases[] = {{"running 10 km", CSportObj::kRunning, 10, 3000, 577.5},
               {"cycling 20 km", CSportObj::kCycling, 20, 3000, 574.0},
               {"hiking 10 km", CSportObj::kHiking, 10, 9000, 542.5},
               {"rowing 59:59 counts 59 minutes", CSportObj::kRowing, 10, 3599, 495.6},
               {"skiing an hour", CSportObj::kSkiing, 10, 3600, 476.0},
               {"motorcycling an hour", CSportObj::kMotorCycling, 80, 3600, 84.0},
               {"multisport", CSportObj::kMultiSport, 10, 3600, 420.0},
               {"others", CSportObj::kOthers, 10, 3600, 420.0},
               {"car racing", CSportObj::kCarRacing, 100, 3600, 0.0},
               {"not a type", 12, 10, 3600, 0.0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(CSportTrack::CaloriesFor(c.type, 70, c.km, c.movingSeconds * kTicksPerSecond), c.kcal, 1e-9)
        << c.name;
  }
}

namespace {

using CSportTrackListTest = SportUserFixture;

}  // namespace

TEST_F(CSportTrackListTest, StatisticsOverAListOfActivities) {
  user->SetWeight(70);
  StoreTrack(u"Hour", CSportDate(2026, 3, 1), 30.0, CSportObj::kCycling, 3600);
  StoreTrack(u"Half hour", CSportDate(2026, 3, 2), 12.5, CSportObj::kCycling, 1800);
  StoreTrack(u"Run", CSportDate(2026, 3, 3), 10.0, CSportObj::kRunning, 3000);
  ASSERT_EQ(SaveAndReopen(), 0);
  utList_C<CSportTrack*> all;
  ASSERT_EQ(user->QueryTracks(CSportTrackFilter(), all, false), 3);
  std::vector<CSportTrack*> tracks;
  for (utListNode_S* pos = all.GetHeadPosition(); pos;) tracks.push_back(all.GetNext(pos));
  const double calories = CSportTrack::CaloriesFor(CSportObj::kCycling, 70, 30.0, 0) +
                          CSportTrack::CaloriesFor(CSportObj::kCycling, 70, 12.5, 0) +
                          CSportTrack::CaloriesFor(CSportObj::kRunning, 70, 10.0, 0);

  struct Case {
    const char* name;
    int32_t kind;
    std::vector<CSportTrack*> tracks;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"distance", kStatTotalDistance, tracks, 52.5},
      {"moving time in seconds", kStatMovingTime, tracks, 8400},
      {"calories of the owner", kStatTotalCalories, tracks, calories},
      {"count", kStatActivityCount, tracks, 3},
      {"empty list sums to 0", kStatTotalDistance, {}, 0},
      {"empty list has no average", kStatAverageSpeed, {}, std::nullopt},
      {"null entries are skipped", kStatActivityCount, {tracks[0], nullptr}, 1},
  };
  for (const Case& c : cases) {
    const std::optional<double> value = AggregateStat(c.kind, c.tracks);
    ASSERT_EQ(value.has_value(), c.value.has_value()) << c.name;
    if (value) {
      EXPECT_NEAR(*value, *c.value, 1e-9) << c.name;
    }
  }
}

namespace {

// Activities of the fixture's user whose geometry lines lie in track files of the workspace.
class CSportTrackEditTest : public SportUserFixture {
 protected:
  struct Ride {
    CSportTrack* track = nullptr;
    std::vector<SportTrackPoint_S> points;
  };

  // A new activity of the user on a line of the points in the track file, made and listed on
  // first use.
  Ride Activity(const std::string& file, const char16_t* name, const std::vector<SportTrackPoint_S>& points,
                double bpm = 0.0) {
    vrkProject_C*& project = projects[file];
    if (!project) {
      // Made in the working copy, as a download makes it.
      const fs::path folder = fs::path(Str(WorkspaceMgr::Instance().GetProjectFolder())) / file;
      fs::create_directories(folder);
      auto wrapper = std::make_unique<vrkProjectFile_C>();
      project = wrapper->Create(Wide(folder / "").GetStr(), 0);
      EXPECT_NE(project, nullptr);
      if (!project) return {};
      types[file] = CreateTypeDef(project, u"Track", u"Track", nullptr, nullptr, 11, false);
      EXPECT_TRUE(CSportTrack::RegisterTrackFile(std::move(wrapper), project, utWString_C(file.c_str())));
    }
    vrkLine_C* line = CreateLine(project, name, types[file], nullptr, nullptr);
    EXPECT_TRUE(sporttest::AppendPoints(project, line, points, std::vector<double>(points.size(), bpm)));
    vrkLine::ComputeDisplayLevels(line, 0);
    Ride ride{user->CreateTrackFromLine(line, utWString_C(file.c_str()), CSportObj::kRunning), points};
    EXPECT_NE(ride.track, nullptr);
    if (ride.track) ride.track->UpdateStatistics();
    ride.points = ReadTrackPoints(ride.track ? ride.track->GetLine() : nullptr);
    return ride;
  }

  static std::vector<CSportEquipment*> Equipment(const CSportTrack* track) {
    utList_C<CSportEquipment*> list;
    track->GetEquipment(list);
    std::vector<CSportEquipment*> items;
    for (utListNode_S* pos = list.GetHeadPosition(); pos;)
      items.push_back(utList_C<CSportEquipment*>::GetNext(pos));
    return items;
  }

  // The point counts of the user's tracks, in start order, after the sport database was saved and
  // loaded again.
  std::vector<int32_t> StoredPointCounts() {
    EXPECT_EQ(SaveAndReopen(), 0);
    std::vector<int32_t> counts;
    utList_C<CSportTrack*> tracks;
    user->QueryTracks(CSportTrackFilter(), tracks, false);
    for (utListNode_S* pos = tracks.GetHeadPosition(); pos;)
      counts.push_back(utList_C<CSportTrack*>::GetNext(pos)->GetPointCount());
    return counts;
  }

  std::map<std::string, vrkProject_C*> projects;
  std::map<std::string, vrkType_C*> types;
};

// 100 points a second apart, climbing and falling.
std::vector<SportTrackPoint_S> HillRide(double startSecond = 0.0) {
  std::vector<SportTrackPoint_S> points;
  for (int i = 0; i < 100; ++i) {
    points.push_back(
        sporttest::Point(i * 0.01, 0.0, startSecond + i, 36.0, 100.0 + 40.0 * std::sin(i / 15.0)));
  }
  return points;
}

}  // namespace

TEST_F(CSportTrackEditTest, SplitInTheMiddleMakesASecondActivityOfTheRestOfThePoints) {
  Ride ride = Activity("TrackFile_1", u"SplitDawn", HillRide());
  CSportTrack* t = ride.track;
  ASSERT_NE(t, nullptr);
  const double whole = t->GetTotalDistance();
  t->SetTimeZone(480, true, utWString_C(u"Pacific"));
  CSportEquipment* bike = user->CreateEquipment();
  t->SetEquipment({bike});

  CSportTrack* part = t->SplitAt(ride.points[40].waypoint);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(Str(part->GetTrackName()), u"SplitDawn_split");
  EXPECT_EQ(Str(part->GetTrackFile()), u"TrackFile_1");
  EXPECT_EQ(part->GetSportType(), CSportObj::kRunning);
  EXPECT_EQ(part->GetOwner(), user);
  EXPECT_EQ(user->GetTrackCount(), 2);
  EXPECT_EQ(CSportTrack::FromLine(part->GetLine()), part);
  EXPECT_EQ(std::u16string(vrkLine::GetName(part->GetLine())), u"SplitDawn_split");
  int32_t bias = 0;
  bool daylight = false;
  utWString_C zone;
  ASSERT_TRUE(part->GetTimeZone(bias, daylight, zone));
  EXPECT_EQ(bias, 480);
  EXPECT_TRUE(daylight);
  EXPECT_EQ(Equipment(part), std::vector<CSportEquipment*>{bike});

  // Both parts hold their own points; the statistics of both are those of their points.
  EXPECT_EQ(t->GetPointCount(), 41);
  EXPECT_EQ(part->GetPointCount(), 59);
  SportTime start = 0, end = 0;
  t->GetTimeRange(false, start, end);
  EXPECT_EQ(end, ride.points[40].time);
  EXPECT_EQ(t->GetTotalTime(), 40 * kTicksPerSecond);
  part->GetTimeRange(false, start, end);
  EXPECT_EQ(start, ride.points[41].time);
  EXPECT_EQ(part->GetTotalTime(), 58 * kTicksPerSecond);
  // The parts and the step between them make up the whole (stored with six decimals).
  const double step = TrackPointDistanceKm(ride.points[40], ride.points[41]);
  EXPECT_NEAR(t->GetTotalDistance() + step + part->GetTotalDistance(), whole, 2e-6);
  EXPECT_NEAR(t->GetTotalAscent() + part->GetTotalAscent(),
              ComputeTrackStatistics(std::span(ride.points).first(41)).totalAscent +
                  ComputeTrackStatistics(std::span(ride.points).subspan(41)).totalAscent,
              2e-6);

  // The index line of the new part is kept in the sport database, its line in the track file.
  EXPECT_EQ(StoredPointCounts(), (std::vector<int32_t>{41, 59}));
}

TEST_F(CSportTrackEditTest, SplitAtTheEndsAndOutsideTheTrack) {
  Ride other = Activity("TrackFile_2", u"SplitOther", HillRide(1000));
  struct Case {
    const char* name;
    std::function<vrkWayPoint_C*(const Ride&)> at;
    int32_t first;  // points kept by the track; the rest go to the new part (none when all stay)
  };
  const Case cases[] = {
      {"at the first point", [](const Ride& r) { return r.points.front().waypoint; }, 1},
      {"at the second last point", [](const Ride& r) { return r.points[98].waypoint; }, 99},
      {"at the last point", [](const Ride& r) { return r.points.back().waypoint; }, 100},
      {"no way point", [](const Ride&) { return static_cast<vrkWayPoint_C*>(nullptr); }, 100},
      {"a point of another track", [&](const Ride&) { return other.points[50].waypoint; }, 100},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::u16string name = u"SplitCase" + std::u16string(1, static_cast<char16_t>(u'A' + n++));
    Ride ride = Activity("TrackFile_2", name.c_str(), HillRide());
    ASSERT_NE(ride.track, nullptr) << c.name;
    const int32_t tracks = user->GetTrackCount();
    CSportTrack* part = ride.track->SplitAt(c.at(ride));
    EXPECT_EQ(part != nullptr, c.first < 100) << c.name;
    EXPECT_EQ(ride.track->GetPointCount(), c.first) << c.name;
    EXPECT_EQ(part ? part->GetPointCount() : 0, 100 - c.first) << c.name;
    EXPECT_EQ(user->GetTrackCount(), tracks + (part ? 1 : 0)) << c.name;
    EXPECT_EQ(other.track->GetPointCount(), 100) << c.name;
  }
  // Without geometry there is nothing to split.
  Ride gone = Activity("TrackFile_2", u"SplitGone", HillRide());
  vrkWayPoint_C* w = gone.points[10].waypoint;
  gone.track->MarkDeleted();
  EXPECT_EQ(gone.track->SplitAt(w), nullptr);
}

// A deleted activity leaves nothing live in its track file: a later reader of the file finds only
// the other activities there, with their points and placemarks.
TEST_F(CSportTrackEditTest, ADeletedActivityLeavesNothingLiveInItsTrackFile) {
  Ride kept = Activity("TrackFile_8", u"Kept", HillRide());
  Ride gone = Activity("TrackFile_8", u"Gone", HillRide(500));
  vrkProject_C* project = kept.track->GetTrackProject(true);
  vrkType_C* stopType = CreateTypeDef(project, u"Stop", u"Stop", nullptr, nullptr, 9, false);
  for (const Ride* ride : {&kept, &gone}) {
    vrkWayPoint_C* w = ride->points[50].waypoint;
    vrkPOI_C* poi = CreatePOI(project, u"stop", stopType, duPoint_C(), vrkWayPoint::GetCoordinate(w), nullptr, 0);
    ASSERT_TRUE(AttachPOIAtWayPoint(project, u"stop", stopType, ride->track->GetLine(), poi, w));
  }
  gone.track->MarkDeleted();
  SportSaveFailure_S failure;
  ASSERT_TRUE(CSportTrack::SaveTrackFiles(failure));
  const fs::path file = fs::path(Str(WorkspaceMgr::Instance().GetProjectFolder())) / "TrackFile_8" / "oxuser.poi";
  struct Case {
    const char* sql;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"SELECT fName FROM Line WHERE fZero = 0", {"Kept"}},
      {"SELECT COUNT(*) FROM WP WHERE fZero = 0", {"100"}},
      {"SELECT COUNT(*) FROM GPSLog WHERE fZero = 0", {"100"}},
      {"SELECT COUNT(*) FROM POI WHERE fZero = 0", {"1"}},
      {"SELECT COUNT(*) FROM VP WHERE fZero = 0", {"1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(testsupport::Query(file, c.sql), c.expected) << c.sql;
  EXPECT_EQ(kept.track->GetPointCount(), 100);
}

TEST_F(CSportTrackEditTest, DiscardedEditDeletesTheSplitOffPart) {
  Ride ride = Activity("TrackFile_3", u"SplitDusk", HillRide());
  ASSERT_TRUE(ride.track->BeginEdit());
  CSportTrack* part = ride.track->SplitAt(ride.points[60].waypoint);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(ride.track->GetPointCount(), 61);
  EXPECT_TRUE(ride.track->EndEdit(false));
  EXPECT_EQ(part->GetIndexLine(), nullptr);
  EXPECT_EQ(ride.track->GetPointCount(), 100);
  EXPECT_EQ(user->GetTrackCount(), 1);
}

TEST_F(CSportTrackEditTest, ADiscardedEditTakesTheUndoRecordsIntoTheOldFileWithIt) {
  struct Record : UndoObj_V {
    void Undo() override {}
    void Redo() override {}
  };
  Ride ride = Activity("TrackFile_3", u"UndoDusk", HillRide());
  ASSERT_TRUE(ride.track->BeginEdit());
  PushUndo(std::make_unique<Record>());
  ASSERT_TRUE(CanUndo());
  EXPECT_TRUE(ride.track->EndEdit(false));
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(CanRedo());
}

// A track file that cannot be committed (a folder where its journal goes) keeps the whole save
// back and is named with its reason; nothing of that save is stored, and once the file can be
// written again the next save stores every change, the other track file's too.
TEST_F(CSportTrackEditTest, ATrackFileThatCannotBeWrittenKeepsTheSaveBackUntilItCan) {
  Ride bad = Activity("TrackFile_3", u"Before", HillRide());
  Ride good = Activity("TrackFile_4", u"Other", HillRide(1000));
  ASSERT_NE(bad.track, nullptr);
  ASSERT_NE(good.track, nullptr);
  ASSERT_EQ(db.SaveAll(), 0);
  EXPECT_FALSE(db.GetSaveFailure().Failed());
  const fs::path stored = tempPath() / "ws" / "db.v5" / "TrackFile_3" / "oxuser.poi";
  ASSERT_TRUE(fs::exists(stored));
  const std::string storedBytes = testsupport::TempDir::readFile(stored);
  const fs::path file =
      fs::path(Str(WorkspaceMgr::Instance().GetProjectFolder())) / "TrackFile_3" / "oxuser.poi";
  const fs::path journal(file.string() + "-journal");
  ASSERT_TRUE(fs::create_directory(journal));
  bad.track->Rename(utWString_C(u"After"));
  good.track->Rename(utWString_C(u"Other renamed"));
  EXPECT_EQ(db.SaveAll(), WorkspaceMgr::kSaveFailed);
  const SportSaveFailure_S failure = db.GetSaveFailure();
  ASSERT_TRUE(failure.Failed());
  std::error_code error;
  EXPECT_TRUE(fs::equivalent(fs::path(Str(failure.file)), file, error)) << fs::path(Str(failure.file));
  EXPECT_FALSE(failure.reason.IsEmpty());
  EXPECT_EQ(testsupport::TempDir::readFile(stored), storedBytes) << "nothing of the save was stored";
  fs::remove(journal);
  ASSERT_EQ(db.SaveAll(), 0) << "the kept changes go with the next save";
  CSportTrack::CloseTrackFiles();
  ASSERT_EQ(Reopen(), 0);
  utList_C<CSportTrack*> tracks;
  user->QueryTracks(CSportTrackFilter(), tracks, false);
  std::set<std::u16string> names;
  for (utListNode_S* pos = tracks.GetHeadPosition(); pos;) {
    CSportTrack* track = utList_C<CSportTrack*>::GetNext(pos);
    names.insert(Str(track->GetTrackName()));
    EXPECT_EQ(track->GetPointCount(), 100) << fs::path(Str(track->GetTrackName()));
  }
  EXPECT_EQ(names, (std::set<std::u16string>{u"After", u"Other renamed"}));
}

// An edit of the track file and the summary whose save cannot note its joint commit (a folder in
// the note's place) is kept back with the note named; nothing of it is stored, and once the note
// can be written the next save stores the edit.
TEST_F(CSportTrackEditTest, ASaveThatCannotNoteItsJointCommitIsKeptBackAndNamesTheNote) {
  Ride ride = Activity("TrackFile_3", u"Noted", HillRide());
  ASSERT_EQ(db.SaveAll(), 0);
  const fs::path stored = tempPath() / "ws" / "db.v5" / "TrackFile_3" / "oxuser.poi";
  const std::string storedBytes = testsupport::TempDir::readFile(stored);
  const fs::path note = fs::path(Str(WorkspaceMgr::Instance().GetProjectFolder())) / "joint-commit";
  ASSERT_TRUE(fs::create_directories(note / "in-the-way"));
  for (size_t i = 90; i < 100; ++i) RemoveTrackWayPoint(ride.points[i].waypoint);
  ride.track->UpdateStatistics();
  EXPECT_EQ(db.SaveAll(), WorkspaceMgr::kSaveFailed);
  const SportSaveFailure_S failure = db.GetSaveFailure();
  ASSERT_TRUE(failure.Failed());
  std::error_code error;
  EXPECT_TRUE(fs::equivalent(fs::path(Str(failure.file)), note, error)) << fs::path(Str(failure.file));
  EXPECT_EQ(testsupport::TempDir::readFile(stored), storedBytes) << "nothing of the save was stored";
  fs::remove_all(note);
  ASSERT_EQ(db.SaveAll(), 0) << "the kept edit goes with the next save";
  CSportTrack::CloseTrackFiles();
  ASSERT_EQ(Reopen(), 0);
  utList_C<CSportTrack*> tracks;
  user->QueryTracks(CSportTrackFilter(), tracks, false);
  ASSERT_EQ(tracks.GetCount(), 1);
  EXPECT_EQ(tracks.GetHead()->GetPointCount(), 90);
}

// Points removed while the track file cannot grow (a full disk): the save names the real reason,
// not the commit that failed after it, and says the changes cannot be stored; a later save does
// not claim them stored either, and the next start shows the summary of what the file holds.
TEST_F(CSportTrackEditTest, AnEditOnAFullDiskIsToldWithItsReasonAndTheSummaryAgreesWithTheFile) {
  Ride ride = Activity("TrackFile_3", u"Full", HillRide());
  ASSERT_EQ(db.SaveAll(), 0);
  const double before = ride.track->GetTotalDistance();
  {
    testsupport::FileSizeLimit full(512);
    for (size_t i = 40; i < 100; ++i) RemoveTrackWayPoint(ride.points[i].waypoint);
    ride.track->UpdateStatistics();
    EXPECT_LT(ride.track->GetTotalDistance(), before);
    EXPECT_NE(db.SaveAll(), 0);
  }
  const SportSaveFailure_S failure = db.GetSaveFailure();
  ASSERT_TRUE(failure.Failed());
  EXPECT_EQ(Str(failure.reason).find(u"no transaction"), std::u16string::npos) << fs::path(Str(failure.reason));
  EXPECT_NE(Str(failure.reason).find(u"disk"), std::u16string::npos) << fs::path(Str(failure.reason));
  EXPECT_TRUE(failure.changesLost);
  // With space again the changes are still not in the file, and the save says so.
  EXPECT_NE(db.SaveAll(), 0);
  EXPECT_TRUE(db.GetSaveFailure().changesLost);
  CSportTrack::CloseTrackFiles();
  ASSERT_EQ(Reopen(), 0);
  utList_C<CSportTrack*> tracks;
  user->QueryTracks(CSportTrackFilter(), tracks, false);
  ASSERT_EQ(tracks.GetCount(), 1);
  CSportTrack* stored = tracks.GetHead();
  EXPECT_EQ(stored->GetPointCount(), 100);
  EXPECT_NEAR(stored->GetTotalDistance(), before, 1e-6);
}

// A track file the disk has no room for: the save says how much room it needs, and where.
TEST_F(CSportTrackEditTest, AFullDiskIsToldWithTheRoomTheSaveNeeds) {
  Activity("TrackFile_4", u"Roomy", HillRide());
  ASSERT_EQ(db.SaveAll(), 0);
  vrkSQLiteDB_C* connection = projects["TrackFile_4"]->GetStore()->GetDB()->GetConnection();
  // The file may not grow beyond the pages it has: SQLite's full disk.
  ASSERT_TRUE(connection->Execute(u"PRAGMA max_page_count = 1;"));
  Activity("TrackFile_4", u"More", HillRide(3600.0));
  EXPECT_NE(db.SaveAll(), 0);
  ASSERT_TRUE(connection->Execute(u"PRAGMA max_page_count = 1073741823;"));
  const SportSaveFailure_S failure = db.GetSaveFailure();
  ASSERT_TRUE(failure.Failed());
  const fs::path file(Str(failure.file));
  const double megabytes = std::ceil(static_cast<double>(fs::file_size(file)) / (1024.0 * 1024.0) * 10.0) / 10.0;
  char need[64];
  std::snprintf(need, sizeof need, "database or disk is full: saving it needs about %.1f MB free", megabytes);
  const std::string reason = fs::path(Str(failure.reason)).string();
  EXPECT_EQ(reason.find(need), 0u) << reason;
  EXPECT_NE(reason.find(file.parent_path().string()), std::string::npos) << reason;
}

// After a full disk rolled the track file back, the run opens it again as the working copy last
// committed it: its activities show that geometry and its figures, and once there is space an edit
// of them is stored like any other.
TEST_F(CSportTrackEditTest, ATrackFileRolledBackByAFullDiskIsOpenedAgainAndCanBeEditedOnceThereIsSpace) {
  Ride ride = Activity("TrackFile_3", u"Full", HillRide());
  Ride other = Activity("TrackFile_3", u"Beside", HillRide(1000));
  ASSERT_EQ(db.SaveAll(), 0);
  const double before = ride.track->GetTotalDistance();
  EXPECT_FALSE(CSportTrack::HasLostTrackFiles());
  EXPECT_EQ(db.ReopenLostTrackFiles(), 0) << "nothing to open again";
  {
    testsupport::FileSizeLimit full(512);
    for (size_t i = 40; i < 100; ++i) RemoveTrackWayPoint(ride.points[i].waypoint);
    ride.track->UpdateStatistics();
    EXPECT_NE(db.SaveAll(), 0);
  }
  ASSERT_TRUE(db.GetSaveFailure().changesLost);
  ASSERT_TRUE(CSportTrack::HasLostTrackFiles());
  ASSERT_EQ(db.ReopenLostTrackFiles(), 0);
  EXPECT_FALSE(CSportTrack::HasLostTrackFiles());
  EXPECT_EQ(ride.track->GetPointCount(), 100) << "the file's geometry";
  EXPECT_NEAR(ride.track->GetTotalDistance(), before, 1e-6) << "the file's figures";
  EXPECT_EQ(other.track->GetPointCount(), 100);

  // Both activities of the file take edits again, and the save stores them.
  ride.points = ReadTrackPoints(ride.track->GetLine());
  for (size_t i = 60; i < 100; ++i) RemoveTrackWayPoint(ride.points[i].waypoint);
  ride.track->UpdateStatistics();
  other.track->Rename(utWString_C(u"Beside renamed"));
  ASSERT_EQ(db.SaveAll(), 0);
  const double edited = ride.track->GetTotalDistance();
  EXPECT_LT(edited, before);
  CSportTrack::CloseTrackFiles();
  WorkspaceMgr::Instance().CloseProject(false);
  ASSERT_EQ(Reopen(), 0);
  utList_C<CSportTrack*> tracks;
  user->QueryTracks(CSportTrackFilter(), tracks, false);
  std::map<std::u16string, int32_t> points;
  for (utListNode_S* pos = tracks.GetHeadPosition(); pos;) {
    CSportTrack* track = utList_C<CSportTrack*>::GetNext(pos);
    points[Str(track->GetTrackName())] = track->GetPointCount();
    if (Str(track->GetTrackName()) == u"Full") EXPECT_NEAR(track->GetTotalDistance(), edited, 1e-6);
  }
  EXPECT_EQ(points, (std::map<std::u16string, int32_t>{{u"Full", 60}, {u"Beside renamed", 100}}));
}

// A track file stored without write rights is edited in a working copy that has them: its edits are
// committed there, the save that cannot store the file names it and keeps them, later edits go on,
// and once the file may be written again the next save stores them all.
TEST_F(CSportTrackEditTest, EditsOfATrackFileStoredWithoutWriteRightsAreKeptUntilItMayBeWritten) {
  Ride ride = Activity("TrackFile_5", u"Locked", HillRide());
  ASSERT_EQ(db.SaveAll(), 0);
  CSportTrack::CloseTrackFiles();
  WorkspaceMgr::Instance().CloseProject(false);
  const fs::path stored = tempPath() / "ws" / "db.v5" / "TrackFile_5" / "oxuser.poi";
  ASSERT_TRUE(fs::exists(stored));
  fs::permissions(stored, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ASSERT_EQ(Reopen(), 0);
  utList_C<CSportTrack*> tracks;
  user->QueryTracks(CSportTrackFilter(), tracks, false);
  ASSERT_EQ(tracks.GetCount(), 1);
  CSportTrack* track = tracks.GetHead();
  ASSERT_NE(track->GetLine(), nullptr);
  const fs::path working =
      fs::path(Str(WorkspaceMgr::Instance().GetProjectFolder())) / "TrackFile_5" / "oxuser.poi";
  ASSERT_TRUE(fs::exists(working));
  EXPECT_NE(fs::status(working).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(fs::status(stored).permissions() & fs::perms::owner_write, fs::perms::none)
      << "the stored file is left as it is";
  const std::vector<SportTrackPoint_S> points = ReadTrackPoints(track->GetLine());
  for (size_t i = 50; i < points.size(); ++i) RemoveTrackWayPoint(points[i].waypoint);
  track->UpdateStatistics();
  EXPECT_NE(db.SaveAll(), 0);
  std::error_code error;
  EXPECT_TRUE(fs::equivalent(fs::path(Str(db.GetSaveFailure().file)), stored, error))
      << fs::path(Str(db.GetSaveFailure().file));
  EXPECT_NE(Str(db.GetSaveFailure().reason).find(u"ermission"), std::u16string::npos)
      << fs::path(Str(db.GetSaveFailure().reason));
  EXPECT_FALSE(db.GetSaveFailure().changesLost);
  EXPECT_FALSE(CSportTrack::HasLostTrackFiles());
  for (size_t i = 30; i < 50; ++i) RemoveTrackWayPoint(points[i].waypoint);
  track->UpdateStatistics();
  EXPECT_NE(db.SaveAll(), 0);
  fs::permissions(stored, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_EQ(StoredPointCounts(), std::vector<int32_t>{30});
}

// A run killed with the Map Editor open, after a save had stored the edited geometry and its
// summary: the next open shows what that save stored, the summary agreeing with the points, and
// the backup went with the working copy.
TEST_F(CSportTrackEditTest, AKillDuringAnEditLeavesTheLastSaveWithASummaryThatAgrees) {
  Ride ride = Activity("TrackFile_3", u"Killed", HillRide());
  ASSERT_EQ(db.SaveAll(), 0);
  const double before = ride.track->GetTotalDistance();
  ASSERT_TRUE(ride.track->BeginEdit());
  for (size_t i = 40; i < 100; ++i) RemoveTrackWayPoint(ride.points[i].waypoint);
  ride.track->UpdateStatistics();
  const double edited = ride.track->GetTotalDistance();
  ASSERT_LT(edited, before);
  ASSERT_EQ(db.SaveAll(), 0);
  // The kill: nothing ends the edit.
  CSportTrack::CloseTrackFiles();
  WorkspaceMgr::Instance().CloseProject(false);
  ASSERT_EQ(Reopen(), 0);
  EXPECT_FALSE(fs::exists(tempPath() / "ws" / "db.v5" / "TrackFile_3_Copy"));
  utList_C<CSportTrack*> tracks;
  user->QueryTracks(CSportTrackFilter(), tracks, false);
  ASSERT_EQ(tracks.GetCount(), 1);
  EXPECT_NEAR(tracks.GetHead()->GetTotalDistance(), edited, 1e-6);
  EXPECT_EQ(tracks.GetHead()->GetPointCount(), 40);
  const double summary = tracks.GetHead()->GetTotalDistance();
  tracks.GetHead()->UpdateStatistics();
  EXPECT_NEAR(tracks.GetHead()->GetTotalDistance(), summary, 1e-6) << "the summary is the file's";
}

TEST_F(CSportTrackEditTest, GeometryWrittenUnderAnotherNameIsFoundByItsStart) {
  Activity("TrackFile_9", u"Before", HillRide());
  Activity("TrackFile_9", u"Beside", HillRide(1000));
  ASSERT_EQ(SaveAndReopen(), 0);
  const auto tracks = [this] {
    utList_C<CSportTrack*> list;
    user->QueryTracks(CSportTrackFilter(), list, false);
    std::vector<CSportTrack*> out;
    for (utListNode_S* pos = list.GetHeadPosition(); pos;) out.push_back(utList_C<CSportTrack*>::GetNext(pos));
    return out;
  };
  // The track file is written with the first line under a name the sport database never stored.
  ASSERT_EQ(tracks().size(), 2u);
  vrkLine_C* line = tracks()[0]->GetLine();
  ASSERT_NE(line, nullptr);
  vrkLine::SetName(line, u"Renamed elsewhere");
  SportSaveFailure_S failure;
  ASSERT_TRUE(CSportTrack::SaveTrackFiles(failure));
  CSportTrack::CloseTrackFiles();
  ASSERT_EQ(Reopen(), 0);
  const std::vector<CSportTrack*> again = tracks();
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0]->GetPointCount(), 100);
  EXPECT_EQ(again[1]->GetPointCount(), 100);
  EXPECT_NE(again[0]->GetLine(), again[1]->GetLine());
}

TEST_F(CSportTrackEditTest, MergeTakesEveryPointInTimeOrder) {
  // The points of the two rides interleave: one at even, the other at odd seconds.
  std::vector<SportTrackPoint_S> even, odd;
  for (int i = 0; i < 60; ++i) {
    even.push_back(sporttest::Point(i * 0.01, 0.0, 2.0 * i, 36.0, 100.0 + i));
    odd.push_back(sporttest::Point(i * 0.01 + 0.005, 0.0, 2.0 * i + 1, 36.0, 100.5 + i));
  }
  Ride a = Activity("TrackFile_4", u"MergeEven", even, 120.0);
  Ride b = Activity("TrackFile_5", u"MergeOdd", odd, 90.0);
  a.track->SetNote(utWString_C(u"Sunny."));
  b.track->SetNote(utWString_C(u"Windy."));
  CSportEquipment* shoes = user->CreateEquipment();
  CSportEquipment* watch = user->CreateEquipment();
  a.track->SetEquipment({shoes});
  b.track->SetEquipment({watch, shoes});
  vrkLine_C* indexA = a.track->GetIndexLine();
  vrkLine_C* indexB = b.track->GetIndexLine();

  std::vector<int32_t> percents;
  const auto progress = [&percents](int32_t percent) {
    percents.push_back(percent);
    return true;
  };
  // Listed later one first and one of them twice: time orders the points, and each counts once.
  CSportTrack* merged = CSportTrack::Merge({b.track, a.track, b.track}, utWString_C(u"MergeBoth"), progress);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(Str(merged->GetTrackName()), u"MergeBoth");
  EXPECT_EQ(Str(merged->GetTrackFile()), u"TrackFile_5");
  EXPECT_EQ(Str(merged->GetNote()), u"Windy.Sunny.");
  EXPECT_EQ(Equipment(merged), (std::vector<CSportEquipment*>{watch, shoes}));
  const std::vector<SportTrackPoint_S> points = ReadTrackPoints(merged->GetLine());
  ASSERT_EQ(points.size(), 120u);
  for (size_t i = 0; i < points.size(); ++i) {
    const SportTrackPoint_S& want = i % 2 ? odd[i / 2] : even[i / 2];
    EXPECT_EQ(points[i].time, want.time) << i;
    EXPECT_NEAR(points[i].lat, want.lat, 1e-12) << i;
    EXPECT_NEAR(points[i].alt, want.alt, 1e-9) << i;
    EXPECT_EQ(points[i].waypoint->bpm, i % 2 ? 90.0 : 120.0) << i;
  }
  // The statistics are those of the merged points.
  const SportTrackStatistics_S expected = ComputeTrackStatistics(points);
  EXPECT_NEAR(merged->GetTotalDistance(), expected.totalDistance, 1e-6);
  EXPECT_EQ(merged->GetTotalTime(), 119 * kTicksPerSecond);
  EXPECT_NEAR(merged->GetTotalAscent(), expected.totalAscent, 1e-6);
  EXPECT_NEAR(merged->GetDBVersion(), 0.108, 1e-9);
  EXPECT_EQ(merged->GetMinHeartRate(), 90.0);

  // The sources are gone from the user and from the sport database.
  EXPECT_EQ(a.track->GetIndexLine(), nullptr);
  EXPECT_EQ(b.track->GetIndexLine(), nullptr);
  EXPECT_EQ(std::u16string(vrkLine::GetName(indexA)), CSportDB::kDeletedTrackName);
  EXPECT_EQ(std::u16string(vrkLine::GetName(indexB)), CSportDB::kDeletedTrackName);
  EXPECT_EQ(user->GetTrackCount(), 1);
  ASSERT_GE(percents.size(), 3u);
  EXPECT_EQ(percents.front(), 1);
  EXPECT_EQ(percents[1], 5);
  EXPECT_EQ(percents.back(), 100);
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(StoredPointCounts(), std::vector<int32_t>{120});
}

TEST_F(CSportTrackEditTest, MergeWithoutANameTakesTheFirstTracksName) {
  Ride a = Activity("TrackFile_6", u"MergeLoop", HillRide());
  Ride b = Activity("TrackFile_6", u"MergeBack", HillRide(500));
  CSportTrack* merged = CSportTrack::Merge({a.track, b.track}, utWString_C());
  ASSERT_NE(merged, nullptr);
  // Names given out in a run stay taken, also that of the merged track.
  EXPECT_EQ(Str(merged->GetTrackName()), u"MergeLoop(1)");
  EXPECT_EQ(merged->GetPointCount(), 200);
  EXPECT_EQ(merged->GetTotalTime(), 599 * kTicksPerSecond);
}

class CSportTrackMergeGapTest : public CSportTrackEditTest {
 protected:
  // The second ride starts 15 km east of the first's end, 101 s later (a gap short enough to pass
  // for riding); merged is both. Rides that overlap in time interleave as ridden (the test above).
  void SetUp() override {
    CSportTrackEditTest::SetUp();
    std::vector<SportTrackPoint_S> east;
    for (const SportTrackPoint_S& p : HillRide(200)) {
      east.push_back(p);
      east.back().lon += 15.0 / (111.32 * std::cos(45.0 * 3.14159265358979 / 180.0));
    }
    first = Activity("TrackFile_8", u"GapFirst", HillRide());
    second = Activity("TrackFile_8", u"GapSecond", east);
    ridden = first.track->GetTotalDistance() + second.track->GetTotalDistance();
    moving = first.track->GetTotalMovingTime() + second.track->GetTotalMovingTime();
    merged = CSportTrack::Merge({second.track, first.track}, utWString_C(u"GapBoth"));
    ASSERT_NE(merged, nullptr);
  }

  Ride first, second;
  double ridden = 0.0;
  SportDuration moving = 0;
  CSportTrack* merged = nullptr;
};

TEST_F(CSportTrackMergeGapTest, TheWayBetweenMergedTracksIsNeitherDistanceNorMovingTime) {
  EXPECT_EQ(merged->GetPointCount(), 200);
  EXPECT_NEAR(merged->GetTotalDistance(), ridden, 2e-6);
  EXPECT_EQ(merged->GetTotalMovingTime(), moving);
  EXPECT_EQ(merged->GetTotalTime(), 299 * kTicksPerSecond);
  EXPECT_LE(merged->GetAverageMovingSpeed(), merged->GetMaxSpeed());
  // The point table the charts and laps read leaves the way out too.
  EXPECT_NEAR(merged->GetPointTable().back().distance, ridden, 2e-6);
  // Figures computed again, after a reload or an edit, keep to the ridden way.
  ASSERT_EQ(SaveAndReopen(), 0);
  utList_C<CSportTrack*> tracks;
  user->QueryTracks(CSportTrackFilter(), tracks, false);
  ASSERT_EQ(tracks.GetCount(), 1);
  tracks.GetHead()->UpdateStatistics();
  EXPECT_NEAR(tracks.GetHead()->GetTotalDistance(), ridden, 2e-6);
  EXPECT_EQ(tracks.GetHead()->GetTotalMovingTime(), moving);
  // A split part keeps the joins that fall into it.
  CSportTrack* part = tracks.GetHead()->SplitAt(ReadTrackPoints(tracks.GetHead()->GetLine())[50].waypoint);
  ASSERT_NE(part, nullptr);
  EXPECT_NEAR(part->GetTotalDistance(), ridden - tracks.GetHead()->GetTotalDistance() -
                                            TrackPointDistanceKm(first.points[50], first.points[51]),
              2e-6);
}

TEST_F(CSportTrackMergeGapTest, LapsOfAMergedTrackLeaveTheWayAndTheTimeBetweenThePiecesOut) {
  // 198 s ridden: 99 s on each piece, the 101 s step between them not.
  CSportLapAnalysis* laps = merged->GetLapAnalysis();
  ASSERT_EQ(laps->ByDistance(100.0), 1);
  EXPECT_NEAR(laps->GetLaps()[0]->GetDistance(), ridden, 2e-6);
  EXPECT_EQ(laps->GetLaps()[0]->GetDuration(), 198 * kTicksPerSecond);
  // By the minute (a lap ends once the whole minutes passed exceed its bound): the laps end at 120,
  // 180 and 198 s ridden; the gap's time would make a fourth.
  ASSERT_EQ(laps->ByTime(1), 3);
  std::vector<int64_t> seconds;
  double distance = 0.0;
  for (const auto& lap : laps->GetLaps()) {
    seconds.push_back(lap->GetDuration() / kTicksPerSecond);
    distance += lap->GetDistance();
  }
  EXPECT_EQ(seconds, (std::vector<int64_t>{120, 60, 18}));
  EXPECT_NEAR(distance, ridden, 2e-6);
}

TEST_F(CSportTrackEditTest, RefusedMergeChangesNothing) {
  Ride a = Activity("TrackFile_7", u"MergeFirst", HillRide());
  Ride b = Activity("TrackFile_7", u"MergeSecond", HillRide(500));
  Ride gone = Activity("TrackFile_7", u"MergeGone", HillRide(900));
  gone.track->MarkDeleted();
  struct Case {
    const char* name;
    std::vector<CSportTrack*> tracks;
    int32_t cancelAt;  // the first percent that the progress refuses
  };
  const Case cases[] = {
      {"empty list", {}, 1000},
      {"only null entries", {nullptr}, 1000},
      {"a track without geometry", {a.track, gone.track}, 1000},
      {"cancelled at the start", {a.track, b.track}, 1},
      {"cancelled while the points are copied", {a.track, b.track}, 50},
  };
  const int32_t tracks = user->GetTrackCount();
  utList_C<vrkLine_C*> before;
  const int32_t lines = a.track->GetTrackProject(false)->GetLines(before, nullptr, true);
  for (const Case& c : cases) {
    const auto cancelAt = [&c](int32_t percent) { return percent < c.cancelAt; };
    EXPECT_EQ(CSportTrack::Merge(c.tracks, utWString_C(u"MergeNever"), cancelAt), nullptr) << c.name;
    EXPECT_EQ(user->GetTrackCount(), tracks) << c.name;
    EXPECT_NE(a.track->GetIndexLine(), nullptr) << c.name;
    EXPECT_EQ(a.track->GetPointCount(), 100) << c.name;
    utList_C<vrkLine_C*> after;
    EXPECT_EQ(a.track->GetTrackProject(false)->GetLines(after, nullptr, true), lines) << c.name;
  }
}
