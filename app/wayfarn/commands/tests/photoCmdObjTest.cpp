#include "wayfarn/commands/photoCmdObj.h"

#include <signal.h>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CPDlgThread.h"
#include "CPhoto.h"
#include "CPhotoManager.h"
#include "CTempFolder.h"
#include "CloseAsUser.h"
#include "wayfarn/commands/tests/CommandFixture.h"
#include "ExifReadCache.h"
#include "ExifToolRunner.h"
#include "FileSizeLimit.h"
#include "IconMgr.h"
#include "wayfarn/commands/PhotoRunner.h"
#include "QuitDuringRun.h"
#include "wayfarn/commands/TripPageExport.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/TripMgr.h"
#include "wayfarn/commands/prjCmdObj.h"
#include "utJsonReader.h"
#include "utMsgHub.h"
#include "utUtf8Text.h"
#include "vrkFileRecord.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"

namespace {

namespace fs = std::filesystem;

// The codes heard on the project hub, with the int or change kind they carried.
struct Heard {
  int32_t code;
  int32_t value;
  bool operator==(const Heard&) const = default;
};

int32_t Listen(int32_t, int32_t code, utHubParam_C param, void* user) {
  int32_t value = -1;
  if (code == kPrjHubObjectChanged) value = param.Read(kPrjHubObjectChanged).kind;
  if (code == kHubPhotosChanged) value = PhotosChangedMsg::Read(param);
  if (code == kHubMediaChanged) value = MediaChangedMsg::Read(param);
  if (code == kHubMediaPicked) value = MediaPickedMsg::Read(param) == nullptr ? 0 : 1;
  static_cast<std::vector<Heard>*>(user)->push_back({code, value});
  return 0;
}

class photoCmdObjTest : public CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    photos().ClearAll();
    photos().SetProject(project_, nullptr);
    photos().SetPhotoRun(OnOwnPhotoRunner());
    ExifReadCache::Instance().Clear();
    commands().RegisterCommands();
    commands().SetShowPage([this](int32_t page) { pages_.push_back(page); });
    listener_ = GetPrjMsgHub().Register(&Listen, &heard_);
  }
  void TearDown() override {
    GetPrjMsgHub().Unregister(listener_);
    commands().SetShowPage(nullptr);
    commands().SetSelectedPhotos(nullptr);
    photos().ClearAll();
    photos().SetProject(nullptr, nullptr);
    photos().SetPhotoRun({});
    CommandFixture::TearDown();
  }
  static CPhotoManager& photos() { return CPhotoManager::GetInstance(); }
  static photoCmdObj_C& commands() { return photoCmdObj_C::Instance(); }
  fs::path CopyPhoto(const std::string& name) {
    const fs::path target = tempPath() / name;
    fs::copy_file(fs::path(PHOTO_TEST_DATA) / "kodak-dc210.jpg", target);
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
    return target;
  }
  // A folder of the camera photos, each copied `copies` times.
  fs::path PhotoFolder(int copies) {
    const fs::path folder = tempPath() / "camera";
    fs::create_directories(folder);
    for (const fs::directory_entry& photo : fs::directory_iterator(PHOTO_TEST_DATA)) {
      for (int n = 0; n < copies; ++n) {
        const fs::path target = folder / (std::to_string(n) + "_" + photo.path().filename().string());
        fs::copy_file(photo.path(), target);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
      }
    }
    return folder;
  }
  // What the replay's tick, the slide show and the map's paint do: sort and walk the list (each
  // photo also to `each`), look the placemarks up in the trip and draw the current photo.
  void ReadAsTheWindowsDo(const std::function<void(const CPhoto&)>& each = {}) {
    uint64_t latest = 0;
    for (const auto& photo : photos().Photos()) {
      EXPECT_GE(photo->GetShotTime(), latest) << "sorted";
      latest = photo->GetShotTime();
      if (photo->GetBoundObject()) project_->FindObject(kVrkPOI, photo->GetBoundObject()->GetID());
      if (each) each(*photo);
    }
    if (photos().GetCurrentPhoto()) photos().GetCurrentPhoto()->GetThumbnail(CPhoto::kThumbnailHeight);
  }
  vrkPOI_C* PlaceMark() {
    const vrkType_C* type = project_->GetStore()->CreateType(kVrkTypeD, u"Place", u"DefaultIcon", nullptr, 9);
    return CreatePOI(project_, u"Harbour", type, duPoint_C(0, 0), duCoordinate_C(121.0, 25.0, 0.0), nullptr,
                     0);
  }
  // Plain pictures without EXIF, named plain<n>.jpg, whose shot time is left to exiftool.
  std::vector<utWString_C> PlainPhotos(int count) {
    std::vector<utWString_C> paths;
    QImage picture(32, 24, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    for (int n = 0; n < count; ++n) {
      const fs::path file = tempPath() / ("plain" + std::to_string(n) + ".jpg");
      if (!picture.save(QString::fromStdString(file.string()), "JPG")) return {};
      paths.emplace_back(file.u16string().c_str());
    }
    return paths;
  }
  // Makes a stand-in exiftool that notes each run and then runs `body`; the count of its runs.
  std::function<int()> StandInTool(const std::string& body) {
    const fs::path calls = tempPath() / "calls";
    temp().writeFile("exiftool", "#!/bin/sh\necho run >> '" + calls.string() + "'\n" + body);
    fs::permissions(tempPath() / "exiftool", fs::perms::owner_all);
    SetExifToolProgram(QString::fromStdString((tempPath() / "exiftool").string()));
    return [calls] {
      std::ifstream noted(calls);
      int count = 0;
      for (std::string line; std::getline(noted, line);) ++count;
      return count;
    };
  }
  static int32_t FileRecords(vrkProject_C& trip) {
    utList_C<vrkFile_C*> records;
    trip.GetFileRecords(records, vrkMediaKind::kPhoto);
    return records.GetCount();
  }
  const cmdResult_S* Play(cmdEntryFn entry, const std::u16string& param) {
    utJsonReader_C reader;
    std::unique_ptr<utJsonValue_C> value = reader.ParseWide(param.c_str(), param.size());
    EXPECT_EQ(reader.GetErrorCount(), 0);
    return entry(value.get());
  }

  std::vector<Heard> heard_;
  std::vector<int32_t> pages_;
  int32_t listener_ = 0;
};

TEST_F(photoCmdObjTest, TimePeriodsReadMissingFieldsAsZero) {
  struct Case {
    const char16_t* text;
    bool later;
    int32_t days, hours, minutes, seconds;
  };
  const Case cases[] = {
      {u"-:0:1:30:0", false, 0, 1, 30, 0},
      {u"+:2:0:0:5", true, 2, 0, 0, 5},
      {u"+:1", true, 1, 0, 0, 0},
      {u"", false, 0, 0, 0, 0},
      {u"later:1:2:3:4", false, 1, 2, 3, 4},
      {u"+:x:7", true, 0, 7, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(utToUtf8(c.text));
    const PhotoShift_S shift = photoCmdObj_C::ParseTimePeriod(utWString_C(c.text));
    EXPECT_EQ(shift.later, c.later);
    EXPECT_EQ(shift.days, c.days);
    EXPECT_EQ(shift.hours, c.hours);
    EXPECT_EQ(shift.minutes, c.minutes);
    EXPECT_EQ(shift.seconds, c.seconds);
  }
}

TEST_F(photoCmdObjTest, AShiftOfAllPhotosMovesEveryShotAndJournalsTheSameFields) {
  const fs::path file = CopyPhoto("a.jpg");
  ASSERT_EQ(commands().AddPhotoFromFiles({utWString_C(file.u16string().c_str())})->status, 1);
  ASSERT_EQ(photos().GetPhotoCount(), 1);
  EXPECT_EQ(pages_, std::vector<int32_t>{photoCmdObj_C::kPhotoPage});
  CPhoto* photo = photos().FindPhoto(file.u16string());
  ASSERT_NE(photo, nullptr);
  const uint64_t before = photo->GetShotTime();
  heard_.clear();
  cmdMgr_C::Instance().Start(journal_.u16string().c_str(), nullptr);
  const cmdResult_S* outcome = Play(&photoCmdObj_C::Cmd_shiftPhotoTime,
                                    u"{\"timePeriod\":\"-:0:1:30:0\",\"shiftPhotoRule\":\"allPhotos\"}");
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(before - photo->GetShotTime(), 5400ull * 10000000ull);
  const std::vector<std::string> journal = {
      "shiftPhotoTime( { \"shiftPhotoRule\" : \"allPhotos\" , \"timePeriod\" : \"-:0:1:30:0\" } );"};
  EXPECT_EQ(Journal(), journal);
  ASSERT_FALSE(heard_.empty());
  EXPECT_EQ(heard_.front(), (Heard{kHubMediaPicked, 0}));
  EXPECT_EQ(heard_.back(), (Heard{kPrjHubObjectChanged, kTripPhotoTimesChanged}));
}

TEST_F(photoCmdObjTest, AShiftLeavesAReadOnlyPhotoAndNamesItInTheProgramsBox) {
  const fs::path file = CopyPhoto("a.jpg");
  ASSERT_EQ(commands().AddPhotoFromFiles({utWString_C(file.u16string().c_str())})->status, 1);
  CPhoto* photo = photos().FindPhoto(file.u16string());
  ASSERT_NE(photo, nullptr);
  const uint64_t before = photo->GetShotTime();
  fs::permissions(file, fs::perms::owner_read);
  Play(&photoCmdObj_C::Cmd_shiftPhotoTime, u"{\"timePeriod\":\"+:0:1:0:0\",\"shiftPhotoRule\":\"allPhotos\"}");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(photo->GetShotTime(), before);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_NE(messages_.front().find("read-only"), std::string::npos) << messages_.front();
  EXPECT_NE(messages_.front().find(file.filename().string()), std::string::npos) << messages_.front();
  EXPECT_EQ(captions_, std::vector<std::string>{"Wayfarn V1"});
}

TEST_F(photoCmdObjTest, AShiftByCameraWithoutNameChangesNothingButStillTells) {
  const fs::path file = CopyPhoto("b.jpg");
  commands().AddPhotoFromFiles({utWString_C(file.u16string().c_str())});
  CPhoto* photo = photos().FindPhoto(file.u16string());
  ASSERT_NE(photo, nullptr);
  const uint64_t before = photo->GetShotTime();
  heard_.clear();
  cmdMgr_C::Instance().Start(journal_.u16string().c_str(), nullptr);
  EXPECT_EQ(Play(&photoCmdObj_C::Cmd_shiftPhotoTime,
                 u"{\"timePeriod\":\"+:1:0:0:0\",\"shiftPhotoRule\":\"byCamera\",\"cameraName\":\"\"}")
                ->status,
            1);
  EXPECT_EQ(photo->GetShotTime(), before);
  const std::vector<Heard> heard = {{kHubMediaPicked, 0}, {kPrjHubObjectChanged, kTripPhotoTimesChanged}};
  EXPECT_EQ(heard_, heard);
  const std::vector<std::string> journal = {
      "shiftPhotoTime( { \"cameraName\" : \"\" , \"shiftPhotoRule\" : \"byCamera\" , \"timePeriod\" : \"+:1:0:0:0\" } );"};
  EXPECT_EQ(Journal(), journal);
}

TEST_F(photoCmdObjTest, SelectedPhotosComeFromThePhotoList) {
  const fs::path first = CopyPhoto("c.jpg");
  const fs::path second = CopyPhoto("d.jpg");
  commands().AddPhotoFromFiles({utWString_C(first.u16string().c_str()), utWString_C(second.u16string().c_str())});
  CPhoto* chosen = photos().FindPhoto(first.u16string());
  CPhoto* other = photos().FindPhoto(second.u16string());
  ASSERT_NE(chosen, nullptr);
  ASSERT_NE(other, nullptr);
  const uint64_t chosenBefore = chosen->GetShotTime();
  const uint64_t otherBefore = other->GetShotTime();
  commands().SetSelectedPhotos([&] { return std::vector<CPhoto*>{chosen}; });
  PhotoShift_S shift;
  shift.scope = kShiftSelectedPhotos;
  shift.later = true;
  shift.seconds = 10;
  EXPECT_EQ(commands().ShiftPhotoTime(shift)->status, 1);
  EXPECT_EQ(chosen->GetShotTime() - chosenBefore, 10ull * 10000000ull);
  EXPECT_EQ(other->GetShotTime(), otherBefore);
}

// The trip as the program sets it up: a photo placed on its track gets a placemark that shows the
// camera icon, which the trip's own pool now holds; so does the next trip of the session.
TEST_F(photoCmdObjTest, APhotoPlacedOnTheTrackShowsTheCameraIcon) {
  for (const char* trip : {"Trip", "Second"}) {
    SCOPED_TRACE(trip);
    if (std::string(trip) != "Trip") {
      photos().ClearAll();
      TripMgr::Instance().CloseProject(false);
      int32_t error = -1;
      utWString_C name(utFromUtf8(trip).c_str());
      project_ = TripMgr::Instance().NewProject(name, error, false);
      ASSERT_NE(project_, nullptr) << error;
      lineType_ = project_->GetStore()->CreateType(kVrkTypeD, u"Route", u"DefaultRouteIcon", nullptr, 11);
    }
    photos().SetProject(project_, TripMgr::Instance().GetPlaceMarkType());
    commands().AddPhotoFromFiles({utWString_C(CopyPhoto(std::string(trip) + ".jpg").u16string().c_str())});
    ASSERT_EQ(photos().Photos().size(), 1u);
    CPhoto& photo = *photos().Photos().front();
    // Points a minute apart from the start of the shot's high time word: one is within minutes of it.
    LineShape_S shape;
    shape.timeHigh = static_cast<uint32_t>(photo.GetShotTime() >> 32);
    AddLine(u"Walk", 121.0, 8, shape);
    photos().RebindPhotos();
    ASSERT_NE(photo.GetBoundObject(), nullptr) << "matched to the track";
    const vrkVStyle_C* style = GetObjectStyle(photo.GetBoundObject());
    ASSERT_NE(style, nullptr);
    ASSERT_NE(vrkVStyle::GetIconName(style), nullptr);
    EXPECT_EQ(std::u16string(vrkVStyle::GetIconName(style)), u"camera.png");
    utWString_C path;
    EXPECT_FALSE(ProjectIconMgr::Instance().GetIconPath(path, utWString_C(u"camera")).IsEmpty());
  }
}

TEST_F(photoCmdObjTest, ShiftingTwoPhotosRebindsThoseTwoAndKeepsTheRestAndTheIcon) {
  vrkType_C* placeType = TripMgr::Instance().GetPlaceMarkType();
  photos().SetProject(project_, placeType);
  std::vector<utWString_C> paths;
  for (int k = 0; k < 4; ++k) paths.emplace_back(CopyPhoto("walk" + std::to_string(k) + ".jpg").u16string().c_str());
  commands().AddPhotoFromFiles(paths);
  ASSERT_EQ(photos().GetPhotoCount(), 4);
  std::vector<CPhoto*> walk;
  for (const utWString_C& path : paths) walk.push_back(photos().FindPhoto(std::u16string(path.GetStr())));
  // Five minutes apart on a track of a point a minute, 100 m apart and without heights: a
  // placemark each.
  for (int k = 1; k < 4; ++k) photos().ShiftPhotoTimes({walk[k]}, true, 0, 0, 5 * k, 0, {});
  vrkLine_C* line = CreateLine(project_, u"Walk", lineType_, nullptr, nullptr);
  const uint64_t start = walk[0]->GetShotTime() - 60ull * 10000000ull;
  vrkObj::SetTimes(line, static_cast<uint32_t>(start >> 32), static_cast<uint32_t>(start));
  vrkWayPoint_C* w = nullptr;
  for (int i = 0; i < 30; ++i) {
    const uint64_t time = start + static_cast<uint64_t>(i) * 60ull * 10000000ull;
    vrkLogValues_S log;
    log.timeHigh = static_cast<uint32_t>(time >> 32);
    log.timeLow = static_cast<uint32_t>(time);
    w = InsertWayPointWithLogAfter(project_, line, duPoint_C(0, 0), duCoordinate_C(121.0 + 0.001 * i, 25.0, 0.0),
                                   nullptr, w, 0, false, vrkMeasures_S(), log);
  }
  for (int k = 0; k < 4; ++k) walk[k]->SetPosition(24.0, 120.0, 358.8 + k);
  photos().RebindPhotos();

  const auto poiIds = [&] {
    std::vector<int32_t> ids;
    for (CPhoto* photo : walk) ids.push_back(photo->GetBoundObject() ? photo->GetBoundObject()->GetID() : 0);
    return ids;
  };
  const auto iconCount = [] {
    utStrPairList_C icons;
    return ProjectIconMgr::Instance().ListIcons(icons);
  };
  // The photos' own heights live in memory only here (their files hold none): a reopen reads the
  // placemarks'.
  const auto expectHeights = [&](const char* when, bool photosToo) {
    for (int k = 0; k < 4; ++k) {
      double latitude, longitude, altitude;
      ASSERT_TRUE(walk[k]->GetPosition(latitude, longitude, altitude)) << when;
      if (photosToo) EXPECT_DOUBLE_EQ(altitude, 358.8 + k) << when << " photo " << k;
      ASSERT_NE(walk[k]->GetBoundObject(), nullptr) << when;
      EXPECT_DOUBLE_EQ(static_cast<vrkPOI_C*>(walk[k]->GetBoundObject())->alt, 358.8 + k) << when << " photo " << k;
    }
  };
  const std::vector<int32_t> first = poiIds();
  ASSERT_EQ(std::set<int32_t>(first.begin(), first.end()).size(), 4u) << "a placemark each";
  expectHeights("bound", true);
  EXPECT_EQ(iconCount(), 1);

  const double firstPlace = static_cast<vrkPOI_C*>(walk[1]->GetBoundObject())->lon;
  commands().SetSelectedPhotos([&] { return std::vector<CPhoto*>{walk[1], walk[2]}; });
  PhotoShift_S shift;
  shift.scope = kShiftSelectedPhotos;
  shift.later = true;
  shift.minutes = 2;
  ASSERT_EQ(commands().ShiftPhotoTime(shift)->status, 1);
  commands().SetSelectedPhotos(nullptr);
  const std::vector<int32_t> shifted = poiIds();
  EXPECT_EQ(shifted[0], first[0]);
  EXPECT_EQ(shifted[3], first[3]);
  EXPECT_NEAR(static_cast<vrkPOI_C*>(walk[1]->GetBoundObject())->lon - firstPlace, 0.002, 1e-9) << "2 minutes on";
  expectHeights("shifted", true);
  EXPECT_EQ(iconCount(), 1);

  ASSERT_EQ(TripMgr::Instance().SaveProject(), TripMgr::kOk);
  photos().ClearAll();
  TripMgr::Instance().CloseProject(false);
  int32_t error = -1;
  project_ = TripMgr::Instance().OpenProject(u"Trip", error);
  ASSERT_NE(project_, nullptr) << error;
  photos().SetProject(project_, TripMgr::Instance().GetPlaceMarkType());
  ASSERT_TRUE(photos().ReloadFromProject());
  for (int k = 0; k < 4; ++k) walk[k] = photos().FindPhoto(std::u16string(paths[k].GetStr()));
  ASSERT_EQ(poiIds(), shifted);
  photos().RebindPhotos();
  EXPECT_EQ(poiIds(), shifted) << "nothing moved";
  expectHeights("reopened", false);
  // A photo that moves now needs a placemark: it shows the stored camera icon.
  const double placedAt = static_cast<vrkPOI_C*>(walk[3]->GetBoundObject())->lon;
  commands().SetSelectedPhotos([&] { return std::vector<CPhoto*>{walk[3]}; });
  ASSERT_EQ(commands().ShiftPhotoTime(shift)->status, 1);
  commands().SetSelectedPhotos(nullptr);
  EXPECT_NEAR(static_cast<vrkPOI_C*>(walk[3]->GetBoundObject())->lon - placedAt, 0.002, 1e-9) << "2 minutes on";
  EXPECT_EQ(poiIds()[0], shifted[0]);
  EXPECT_EQ(iconCount(), 1) << "the stored camera icon is the one used";
  const char16_t* icon = vrkVStyle::GetIconName(GetObjectStyle(walk[3]->GetBoundObject()));
  EXPECT_EQ(std::u16string(icon ? icon : u""), u"camera.png");
}

TEST_F(photoCmdObjTest, CommandsWithoutTheirObjectDoNothing) {
  struct Case {
    const char* name;
    cmdEntryFn entry;
    std::u16string param;
  };
  const Case cases[] = {
      {"removePhoto of a photo not loaded", &photoCmdObj_C::Cmd_removePhoto, u"{\"photoName\":\"/no/such.jpg\"}"},
      {"attachPhoto to no placemark", &photoCmdObj_C::Cmd_attachPhoto, u"{\"placemarkId\":4242,\"photoAry\":[\"/a.jpg\"]}"},
      {"detachPhoto of names not loaded", &photoCmdObj_C::Cmd_detachPhoto, u"{\"photoAry\":[\"/a.jpg\"]}"},
      {"addPhotoFromFiles of no files", &photoCmdObj_C::Cmd_addPhotoFromFiles, u"{\"fileNameList\":7}"},
      {"uploadPhoto2Flickr", &photoCmdObj_C::Cmd_uploadPhoto2Flickr, u"{}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const cmdResult_S* outcome = Play(c.entry, c.param);
    EXPECT_EQ(outcome->status, 0);
    EXPECT_EQ(outcome->result.GetType(), utJsonValue_C::TypeNone);
  }
  EXPECT_TRUE(Journal().empty());
  EXPECT_TRUE(heard_.empty());
}

TEST_F(photoCmdObjTest, RemoveAndDetachTellThePhotoViews) {
  const fs::path file = CopyPhoto("e.jpg");
  commands().AddPhotoFromFiles({utWString_C(file.u16string().c_str())});
  heard_.clear();
  cmdMgr_C::Instance().Start(journal_.u16string().c_str(), nullptr);
  const std::u16string param = u"{\"photoAry\":[\"" + file.u16string() + u"\"]}";
  EXPECT_EQ(Play(&photoCmdObj_C::Cmd_detachPhoto, param)->status, 1);
  EXPECT_EQ(Play(&photoCmdObj_C::Cmd_removePhoto, u"{\"photoName\":\"" + file.u16string() + u"\"}")->status, 1);
  EXPECT_EQ(photos().GetPhotoCount(), 0);
  const std::vector<std::string> journal = {"detachPhoto( { \"photoAry\" :  [ \"" + file.string() + "\" ]  } );",
                                            "removePhoto( { \"photoName\" : \"" + file.string() + "\" } );"};
  EXPECT_EQ(Journal(), journal);
  const std::vector<Heard> heard = {{kHubPhotosChanged, kPhotosRemoved},
                                    {kPrjHubObjectChanged, kTripObjectEdited},
                                    {kHubPhotosChanged, kPhotosRemoved}};
  EXPECT_EQ(heard_, heard);
}

TEST_F(photoCmdObjTest, AFolderLoadsWhileTheReplayAndTheMapReadTheListAndTheTrip) {
  const fs::path folder = PhotoFolder(20);
  // The windows read the list and the trip meanwhile.
  int reads = 0;
  int readsDuringRun = 0;
  QTimer readers;
  QObject::connect(&readers, &QTimer::timeout, [&] {
    ++reads;
    ReadAsTheWindowsDo();
    if (photos().GetPhotoCount() > 0 && photos().GetPhotoCount() < 60) ++readsDuringRun;
  });
  readers.start(0);
  const cmdResult_S* outcome = commands().AddPhotoFromFolder(utWString_C(folder.u16string().c_str()));
  readers.stop();
  EXPECT_EQ(outcome->status, 1);
  EXPECT_EQ(photos().GetPhotoCount(), 60);
  EXPECT_EQ(FileRecords(*project_), 60);
  EXPECT_GT(readsDuringRun, 0) << "the readers ran while the photos came in";
  for (const auto& photo : photos().Photos()) EXPECT_NE(photo->GetFileRecord(), nullptr);
}

// Geotag, a time shift and a KMZ export write or pack the photo files on their worker while the
// photo list, the slide show and the map read the photos and their records: those see the photos
// as they were until the run ended, and then as the files are.
TEST_F(photoCmdObjTest, PhotoRunsChangeThePhotosOnlyAfterTheirFilesWhileTheWindowsReadThem) {
  ASSERT_EQ(commands().AddPhotoFromFolder(utWString_C(PhotoFolder(2).u16string().c_str()))->status, 1);
  const int32_t count = photos().GetPhotoCount();
  ASSERT_GT(count, 0);
  struct State {
    uint64_t shot;
    bool toWrite;
    bool operator==(const State&) const = default;
  };
  const auto states = [] {
    std::vector<State> all;
    for (const auto& photo : photos().Photos()) {
      all.push_back({photo->GetShotTime(), photo->HasPositionToWrite()});
    }
    return all;
  };
  const fs::path kmz = tempPath() / "trip.kmz";
  struct Run {
    const char* name;
    std::function<void()> command;
    // What each photo is once its file was written.
    std::function<State(const State&)> after;
  };
  const Run runs[] = {
      {"geotag", [] { commands().PhotoGeoTag(); }, [](const State& s) { return State{s.shot, false}; }},
      {"time shift",
       [] {
         PhotoShift_S shift;
         shift.later = true;
         shift.hours = 1;
         commands().ShiftPhotoTime(shift);
       },
       [](const State& s) { return State{s.shot + 36000000000ull, s.toWrite}; }},
      {"KMZ export",
       [&] {
         utList_C<vrkLine_C*> lines;
         std::vector<CPhoto*> chosen;
         for (const auto& photo : photos().Photos()) chosen.push_back(photo.get());
         EXPECT_EQ(prjCmdObj_C::Instance().ExportKMZ(utWString_C(kmz.u16string().c_str()), lines, chosen, 0)->status,
                   1);
       },
       [](const State& s) { return s; }},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    for (const auto& photo : photos().Photos()) photo->SetPosition(24.5, 120.25, 12);
    const std::vector<State> before = states();
    std::vector<State> expected;
    for (const State& state : before) expected.push_back(run.after(state));
    int reads = 0;
    bool asBefore = true;
    QTimer readers;
    QObject::connect(&readers, &QTimer::timeout, [&] {
      ++reads;
      if (states() != before) asBefore = false;
    });
    readers.start(0);
    run.command();
    readers.stop();
    EXPECT_GT(reads, 0) << "the readers ran during the run";
    EXPECT_TRUE(asBefore);
    EXPECT_EQ(states(), expected);
  }
  EXPECT_TRUE(fs::exists(kmz));
}

// The page export (an MHT file) copies the photos on its worker while the photo list, the slide
// show and the map read the photos, their records and the trip: the records take the photos'
// comments before the copying starts, and a copy that failed is told on this thread after it.
TEST_F(photoCmdObjTest, APageExportCopiesThePhotosWhileTheListAndTheMapReadThePhotosAndTheTrip) {
  ASSERT_EQ(commands().AddPhotoFromFolder(utWString_C(PhotoFolder(8).u16string().c_str()))->status, 1);
  std::vector<CPhoto*> chosen;
  for (const auto& photo : photos().Photos()) {
    chosen.push_back(photo.get());
    photo->SetComment(u"seen " + photo->GetFileName());
    // The record holds an older text until the export stores the comment.
    vrkFile::SetText(photo->GetFileRecord(), u"older");
  }
  ASSERT_GT(chosen.size(), 1u);
  // A file gone since it was added: its copy fails.
  const std::u16string gone = chosen.back()->GetFileName();
  fs::remove(fs::path(chosen.back()->GetWorkingPath()));
  struct Told {
    std::u16string text;
    bool onThisThread;
  };
  std::vector<Told> told;
  photos().SetMessageHook([&told](const std::u16string& text) {
    told.push_back({text, QThread::currentThread() == QCoreApplication::instance()->thread()});
  });
  prjCmdObj_C::Instance().SetPageWriter(&WriteTripPage);
  int reads = 0;
  bool stored = true;
  QTimer readers;
  QObject::connect(&readers, &QTimer::timeout, [&] {
    ++reads;
    ReadAsTheWindowsDo([&stored](const CPhoto& photo) {
      const vrkFile_C* record = photo.GetFileRecord();
      if (record == nullptr || record->userText == nullptr || record->userText != photo.GetComment()) stored = false;
    });
  });
  const fs::path page = tempPath() / "trip.mht";
  const utList_C<vrkLine_C*> lines;
  readers.start(0);
  const cmdResult_S* outcome =
      prjCmdObj_C::Instance().ExportHtml(u"mht", utWString_C(page.u16string().c_str()), {}, {}, lines, chosen, 0);
  readers.stop();
  prjCmdObj_C::Instance().SetPageWriter(nullptr);
  photos().SetMessageHook(nullptr);
  EXPECT_EQ(outcome->status, 1);
  EXPECT_TRUE(fs::exists(page));
  EXPECT_GT(reads, 0) << "the readers ran during the export";
  EXPECT_TRUE(stored) << "the readers saw each record with its photo's comment";
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].text, u"Can not copy " + gone);
  EXPECT_TRUE(told[0].onThisThread);
}

// A disk that refuses a photo's copy (here a size limit below the largest photo) ends the page
// export at that copy: one failure names the file and the reason, no copy-by-copy boxes, and the
// page's folder goes with what was copied into it.
TEST_F(photoCmdObjTest, APageExportThatTheDiskRefusesStopsOnceWithTheReasonAndLeavesNothing) {
  ASSERT_EQ(commands().AddPhotoFromFolder(utWString_C(PhotoFolder(1).u16string().c_str()))->status, 1);
  std::vector<CPhoto*> chosen;
  for (const auto& photo : photos().Photos()) chosen.push_back(photo.get());
  std::vector<std::u16string> told;
  photos().SetMessageHook([&told](const std::u16string& text) { told.push_back(text); });
  prjCmdObj_C::Instance().SetPageWriter(&WriteTripPage);
  // The program's page files, as the program has them.
  const fs::path built = fs::path(SUITE_BIN_DIR) / "Wayfarn";
  fs::create_directories(tempPath() / "program");
  fs::create_directory_symlink(built / "web", tempPath() / "program" / "web");
  fs::copy_file(built / "kestav_logo.png", tempPath() / "program" / "kestav_logo.png");
  const fs::path out = tempPath() / "out";
  fs::create_directories(out);
  const utList_C<vrkLine_C*> lines;
  const cmdResult_S* outcome = nullptr;
  {
    // Above every page asset, below the largest photo.
    const testsupport::FileSizeLimit limit(150000);
    outcome = prjCmdObj_C::Instance().ExportHtml(u"htm", utWString_C((out / "page.htm").u16string().c_str()), {},
                                                 u"page", lines, chosen, 0);
  }
  prjCmdObj_C::Instance().SetPageWriter(nullptr);
  photos().SetMessageHook(nullptr);
  EXPECT_NE(outcome->status, 1);
  EXPECT_TRUE(told.empty());
  const std::u16string failure(prjCmdObj_C::Instance().LastWriteFailure().GetStr());
  EXPECT_NE(failure.find((out / "page.files" / "p").u16string()), std::u16string::npos)
      << QString::fromStdU16String(failure).toStdString();
  EXPECT_NE(failure.find(utFromUtf8(std::make_error_code(std::errc::file_too_large).message())), std::u16string::npos);
  EXPECT_TRUE(fs::is_empty(out)) << "neither the page nor its folder stays";
}

// A quit of the program during a photo run that waits for exiftool ends the run: a tool that
// does not answer is killed, a failed write's pause is cut short, and the photos and their files
// stay as they were.
TEST_F(photoCmdObjTest, AQuitDuringAnExifToolRunEndsItAndKeepsThePhotos) {
  ASSERT_EQ(commands().AddPhotoFromFolder(utWString_C(PhotoFolder(1).u16string().c_str()))->status, 1);
  const fs::path calls = tempPath() / "calls";
  const fs::path tool = tempPath() / "exiftool";
  struct Case {
    const char* name;
    // What the tool does after it noted its process number.
    const char* then;
    // The files spoiled once read, so that the write without the tool fails too.
    bool spoiled;
    std::function<void()> command;
  };
  const Case cases[] = {
      {"geotag, the tool never answers", "exec sleep 600", false, [] { commands().PhotoGeoTag(); }},
      {"time shift, every write fails: the pause after the failure", "exit 1", true,
       [] {
         PhotoShift_S shift;
         shift.later = true;
         shift.hours = 1;
         commands().ShiftPhotoTime(shift);
       }},
  };
  const auto files = [this] {
    std::vector<std::string> all;
    for (const fs::directory_entry& entry : fs::directory_iterator(tempPath() / "camera"))
      all.push_back(testsupport::TempDir::readFile(entry.path()));
    return all;
  };
  const auto shots = [] {
    std::vector<uint64_t> all;
    for (const auto& photo : photos().Photos()) all.push_back(photo->GetShotTime());
    return all;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(calls);
    temp().writeFile("exiftool", "#!/bin/sh\necho $$ >> '" + calls.string() + "'\n" + c.then + "\n");
    fs::permissions(tool, fs::perms::owner_all);
    SetExifToolProgram(QString::fromStdString(tool.string()));
    for (const auto& photo : photos().Photos()) photo->SetPosition(24.5, 120.25, 12);
    if (c.spoiled)
      for (const fs::directory_entry& entry : fs::directory_iterator(tempPath() / "camera"))
        temp().writeFile(fs::relative(entry.path(), tempPath()).string(), "no photo");
    const std::vector<std::string> filesBefore = files();
    const std::vector<uint64_t> shotsBefore = shots();
    std::vector<std::u16string> told;
    photos().SetMessageHook([&told](const std::u16string& text) { told.push_back(text); });
    testsupport::QuitDuringRun(c.command, [&] { return fs::exists(calls); });
    photos().SetMessageHook({});
    SetExifToolProgram(QString());
    EXPECT_TRUE(told.empty()) << "the file the quit cut short is intact, no failure to tell";
    std::ifstream noted(calls);
    std::vector<pid_t> started;
    for (pid_t pid = 0; noted >> pid;) started.push_back(pid);
    EXPECT_EQ(started.size(), 1u) << "no tool started after the quit";
    for (pid_t pid : started) EXPECT_NE(::kill(pid, 0), 0) << "the tool is gone";
    EXPECT_EQ(files(), filesBefore);
    EXPECT_EQ(shots(), shotsBefore);
    for (const auto& photo : photos().Photos()) EXPECT_TRUE(photo->HasPositionToWrite());
  }
}

// A photo without a shot time is handed to exiftool once while its file stays as it is: the
// trip's photos read anew (as each rebuild of the trip's views does) run the tool again only for
// a file that changed, and each run's private folder is gone when the run ends.
TEST_F(photoCmdObjTest, AnUnchangedFileIsNotReadByTheToolAgainAndNoRunFolderStays) {
  const std::vector<utWString_C> paths = PlainPhotos(3);
  ASSERT_EQ(paths.size(), 3u);
  // A stand-in that writes, as exiftool's "-w exif" does, the fields of a photo without a shot time.
  const std::function<int()> runs = StandInTool("for last; do :; done\nprintf 'Make : Test\\n' > \"${last%.*}.exif\"\n");
  // The run folders of this process, beside the photo manager's own.
  const fs::path pattern = CTempFolder::Pattern();
  const std::string prefix = pattern.filename().string().substr(0, pattern.filename().string().size() - 6);
  const auto runFolders = [&] {
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(pattern.parent_path()))
      count += entry.path().filename().string().rfind(prefix, 0) == 0 ? 1 : 0;
    return count;
  };
  const int foldersBefore = runFolders();
  ASSERT_EQ(commands().AddPhotoFromFiles(paths)->status, 1);
  ASSERT_EQ(photos().GetPhotoCount(), 3);
  EXPECT_EQ(runs(), 3);
  EXPECT_TRUE(photos().ReloadFromProject());
  EXPECT_EQ(photos().GetPhotoCount(), 3);
  EXPECT_EQ(runs(), 3) << "unchanged files are not read again";
  // A file written anew is read again, alone.
  QImage larger(64, 48, QImage::Format_RGB32);
  larger.fill(Qt::darkBlue);
  ASSERT_TRUE(larger.save(QString::fromStdU16String(paths[1].GetStr()), "JPG"));
  EXPECT_TRUE(photos().ReloadFromProject());
  EXPECT_EQ(runs(), 4);
  EXPECT_EQ(runFolders(), foldersBefore);
  SetExifToolProgram(QString());
}

// Photos without a shot time are read by exiftool, here a stand-in that takes a while: Add files
// and Attach photo read them on a worker, so the interface thread's events go on meanwhile, and
// Cancel ends the run before every file was read.
TEST_F(photoCmdObjTest, FilesWithoutAShotTimeAreReadWhileTheEventLoopRunsAndCancelEndsTheRun) {
  constexpr int kFiles = 100;
  const std::vector<utWString_C> paths = PlainPhotos(kFiles);
  ASSERT_EQ(paths.size(), static_cast<size_t>(kFiles));
  const std::function<int()> runs = StandInTool("sleep 0.1\nexit 1\n");
  vrkPOI_C* placeMark = PlaceMark();
  ASSERT_NE(placeMark, nullptr);
  struct Case {
    const char* name;
    std::function<const cmdResult_S*()> command;
  };
  const Case cases[] = {
      {"add files", [&] { return commands().AddPhotoFromFiles(paths); }},
      {"attach photo", [&] { return commands().AttachPhoto(placeMark, paths); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(tempPath() / "calls");
    // The interface thread's timer, counted while the tool runs.
    int ticksWhileReading = 0;
    bool cancelled = false;
    QTimer interfaceThread;
    QObject::connect(&interfaceThread, &QTimer::timeout, [&] {
      if (runs() == 0 || cancelled) return;
      ++ticksWhileReading;
      // The window of this run (the last run's may linger a moment).
      CPDlg* dialog = CPDlgThread::Running() != nullptr ? CPDlgThread::Running()->Dialog() : nullptr;
      if (dialog != nullptr && dialog->isVisible() && ticksWhileReading >= 5)
        cancelled = testsupport::CloseAsUser(*dialog, testsupport::CloseWay::kCancelButton);
    });
    interfaceThread.start(10);
    const cmdResult_S* outcome = c.command();
    interfaceThread.stop();
    ASSERT_NE(outcome, nullptr);
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(outcome->status, 2) << "stopped";
    EXPECT_GE(ticksWhileReading, 5);
    EXPECT_LT(runs(), kFiles) << "no file read after the Cancel";
    EXPECT_EQ(photos().GetPhotoCount(), 0) << "a file without a shot time is no photo";
  }
  SetExifToolProgram(QString());
}

// Attach photo binds each photo read to the placemark, as the trip holds it once the photo is
// listed.
TEST_F(photoCmdObjTest, AttachPhotoBindsThePhotosReadOnTheWorkerToThePlacemark) {
  vrkPOI_C* placeMark = PlaceMark();
  ASSERT_NE(placeMark, nullptr);
  const fs::path first = CopyPhoto("first.jpg");
  const fs::path second = CopyPhoto("second.jpg");
  const cmdResult_S* outcome = commands().AttachPhoto(
      placeMark, {utWString_C(first.u16string().c_str()), utWString_C(second.u16string().c_str())});
  EXPECT_EQ(outcome->status, 1);
  ASSERT_EQ(photos().GetPhotoCount(), 2);
  for (const auto& photo : photos().Photos()) {
    EXPECT_EQ(photo->GetBoundObject(), placeMark);
    EXPECT_TRUE(photo->IsManualBinding());
    EXPECT_FALSE(photo->KeptThumbnail().isNull());
  }
}

TEST_F(photoCmdObjTest, AQuitDuringAFolderLoadKeepsThePhotosTakenAndEndsWithinTwoSeconds) {
  const fs::path folder = PhotoFolder(150);
  const cmdResult_S* outcome = nullptr;
  const std::chrono::milliseconds after = testsupport::QuitDuringRun(
      [&] { outcome = commands().AddPhotoFromFolder(utWString_C(folder.u16string().c_str())); },
      [&] { return photos().GetPhotoCount() >= 3; });
  ASSERT_NE(outcome, nullptr);
  EXPECT_EQ(outcome->status, 2) << "stopped";
  EXPECT_LT(after.count(), 2000);
  const int32_t taken = photos().GetPhotoCount();
  EXPECT_GE(taken, 3);
  EXPECT_LT(taken, 450);
  // Each photo taken has its record in the trip, and no other record is there.
  EXPECT_EQ(FileRecords(*project_), taken);
}

}  // namespace
