#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "wayfarn/ui/trip/CExportWizard.h"
#include "wayfarn/ui/photos/CIconMgrDlg.h"
#include "wayfarn/ui/trip/CImportWizard.h"
#include "wayfarn/ui/trip/CImportWizardSelTrip.h"
#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/maps/CMapEditorDlg.h"
#include "CPDlgThread.h"
#include "wayfarn/ui/shell/CPrjTreeCtrl.h"
#include "wayfarn/ui/shell/CPrjTreeDlg.h"
#include "wayfarn/ui/trip/CSelectTrackDlg.h"
#include "wayfarn/ui/shell/CTabPageWnds.h"
#include "wayfarn/ui/destinations/CTrackListDlg.h"
#include "ExifToolRunner.h"
#include "FileSizeLimit.h"
#include "wayfarn/ui/shell/tests/FrameAnswers.h"
#include "wayfarn/ui/shell/tests/FramePhotosFixture.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/tests/IconPoolFiles.h"
#include "KillWriter.h"
#include "wayfarn/ui/shell/tests/LoggerDrives.h"
#include "wayfarn/ui/shell/tests/PassTrack.h"
#include "PhotoTestFiles.h"
#include "ProjectSaves.h"
#include "Screenshots.h"
#include "wayfarn/TrackPieces.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/commands/tests/TripTestDocument.h"
#include "UnzipReader.h"
#include "WorkingCopy.h"
#include "wayfarn/commands/trackCmdObj.h"
#include "utList.h"
#include "vrkObjOps.h"
#include "vrkProject.h"

namespace {

namespace fs = std::filesystem;

// The frame over an open trip "Alps"; its windows answered as the user answers them.
class FrameUserPathTest : public FramePhotosFixture {
 protected:
  FrameAnswers answers_;
};

// Tools > Import icons: a file that is no image is refused with a message naming it, the images
// beside it are taken.
TEST_F(FrameUserPathTest, ImportIconsRefusesAFileThatIsNoImage) {
  // A picture outside the pool, then the pool itself.
  ASSERT_TRUE(MakeIconPool(tempPath() / "outside", {"castle.png"}));
  ASSERT_TRUE(MakeIconPool(tempPath(), {"flag.png"}));
  const fs::path notes = temp().writeFile("notes.png", "not a picture");
  openAnswer_ = {QString::fromStdString(notes.string()),
                 QString::fromStdString((tempPath() / "outside" / "icon" / "castle.png").string())};
  bool managed = false;
  answers_.On<CIconMgrDlg>([&](CIconMgrDlg* manager) {
    managed = true;
    manager->done(CIconMgrDlg::kClosed);
  });
  Trigger(32861);
  EXPECT_TRUE(managed) << "the manager opens after the import";
  ASSERT_EQ(asked_.size(), 1u);
  EXPECT_EQ(asked_[0], "'" + notes.string() + "' is not an image file.");
  EXPECT_TRUE(fs::exists(tempPath() / "icon" / "castle.png"));
  EXPECT_FALSE(fs::exists(tempPath() / "icon" / "notes.png"));
}

// A double-click on the trip tree's root edits its label; the new text renames the open trip.
// The import and export wizards belong to the main window (and so open over it), not to the
// screen's corner.
TEST_F(FrameUserPathTest, TheWizardsOpenOverTheMainWindow) {
  ASSERT_NE(AddPassTrack(nullptr), nullptr);
  std::vector<QWidget*> owners;
  answers_.On<CImportWizard>([&](CImportWizard* wizard) {
    owners.push_back(wizard->parentWidget());
    wizard->reject();
  });
  answers_.On<CExportWizard>([&](CExportWizard* wizard) {
    owners.push_back(wizard->parentWidget());
    wizard->reject();
  });
  Trigger(33036);
  Trigger(33037);
  EXPECT_EQ(owners, (std::vector<QWidget*>{frame_.get(), frame_.get()}));
}

// A trip closed without a word on the hub leaves the area map no map of it, also when the frame
// asks for its commands under the next trip before the map has heard of that trip.
TEST_F(FrameUserPathTest, TheAreaMapLetsGoOfTheMapOfATripClosedUntold) {
  CMainAreaMapWnd* map = frame_->AreaMap();
  MakeTrip("Coast");
  int32_t error = TripMgr::kOk;
  ASSERT_NE(workspace().OpenProject(shell_test::Wide("Alps"), error), nullptr) << error;
  frame_->UpdateCommands();
  EXPECT_EQ(map->GetMap(), nullptr);
  map->repaint();
  ASSERT_TRUE(document_->OpenProject(shell_test::Wide("Coast")));
  EXPECT_EQ(map->GetMap(), workspace().GetActiveProject()->GetGlobalMap());
}

TEST_F(FrameUserPathTest, TheTripTreesRootLabelRenamesTheOpenTrip) {
  MakeTrip("Coast");
  ASSERT_TRUE(document_->OpenProject(shell_test::Wide("Alps")));
  CPrjTreeCtrl* tree = frame_->TripTree()->Tree();
  QTreeWidgetItem* root = tree->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->childCount(), 2);
  const QPointF at(tree->visualItemRect(root).center());
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    QMouseEvent event(type, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                      down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &event);
  }
  auto* editor = tree->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr) << "the root's label is being edited";
  EXPECT_EQ(editor->text().toStdString(), "Trips Tree  -  (2 trips)");
  editor->setText(QStringLiteral("Dolomites"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  ASSERT_TRUE(waitFor([&] { return ActiveName() == "Dolomites"; })) << ActiveName();
  EXPECT_FALSE(workspace().ProjectExists(shell_test::Wide("Alps")));
  EXPECT_TRUE(workspace().ProjectExists(shell_test::Wide("Coast"))) << "only the open trip is renamed";
}

// The Import Wizard's new trip named like a stored one replaces that trip only when the user says
// so (No the default); No keeps it, with everything in it, and the page stays for another name. The wizard
// cancelled after the replacement takes the new, empty trip back and opens the trip open before.
TEST_F(FrameUserPathTest, ANewTripNamedLikeAStoredOneIsReplacedOnlyWhenTheUserSaysSo) {
  MakeTrip("Coast");
  ASSERT_TRUE(document_->OpenProject(shell_test::Wide("Alps")));
  // A logger drive whose logs the user does not pick: the wizard reads nothing and stays.
  LoggerDrives drives(tempPath() / "drives");
  drives.Add("sdb", {{"CONFIG/Device.sys", "V9k"}});
  frame_->Dialogs().pickDriveLogs = [](const utWString_C&) {
    return std::optional<std::vector<utWString_C>>(std::vector<utWString_C>());
  };
  const fs::path kept = temp().writeFile("ws/Coast/attachfile/notes.txt", "the trip's own notes");
  const std::string question = "A trip named Coast exists. Replace it with a new, empty trip? Its tracks, "
                               "photos and files are deleted.";
  struct Case {
    const char* what;
    int answer;
    bool stays;  // the stored trip
  };
  const Case cases[] = {{"No", XMB::kIdNo, true}, {"Yes", XMB::kIdYes, false}};
  for (const Case& c : cases) {
    asked_.clear();
    styles_.clear();
    ShellFixture::answers_ = {c.answer};
    bool stayedOnPage = false;
    answers_.On<CImportWizard>([&](CImportWizard* wizard) {
      wizard->PressNext();
      CImportWizardSelTrip* page = wizard->TripPage();
      page->Radio(CImportWizardSelTrip::kNewTrip)->click();
      page->NameField()->setText(QStringLiteral("Coast"));
      wizard->PressNext();
      stayedOnPage = wizard->currentPage() == page;
      wizard->reject();
    });
    Trigger(33036);
    ASSERT_FALSE(asked_.empty()) << c.what;
    EXPECT_EQ(asked_.front(), question) << c.what;
    EXPECT_EQ(styles_.front() & (XMB::kButtonSetMask | XMB::kDefaultButtonMask), XMB::kYesNo | XMB::kDefaultButton2)
        << c.what;
    EXPECT_TRUE(stayedOnPage) << c.what;
    EXPECT_EQ(fs::exists(kept), c.stays) << c.what;
    EXPECT_EQ(ActiveName(), "Alps") << c.what;
    EXPECT_EQ(workspace().ProjectExists(shell_test::Wide("Coast")), c.stays) << c.what;
  }
}

// The wizard cancelled with no trip open before takes its new trip back, title and all.
TEST_F(FrameUserPathTest, AWizardCancelledWithNoTripBeforeLeavesNoTripAndNoTitle) {
  workspace().CloseProject(false);
  document_->SetModifiedFlag(false);
  ASSERT_EQ(frame_->windowTitle().toStdString(), "Untitled - Wayfarn V1");
  LoggerDrives drives(tempPath() / "drives");
  drives.Add("sdb", {{"CONFIG/Device.sys", "V9k"}});
  frame_->Dialogs().pickDriveLogs = [](const utWString_C&) {
    return std::optional<std::vector<utWString_C>>(std::vector<utWString_C>());
  };
  std::string titleDuringRead;
  answers_.On<CImportWizard>([&](CImportWizard* wizard) {
    wizard->PressNext();
    CImportWizardSelTrip* page = wizard->TripPage();
    page->Radio(CImportWizardSelTrip::kNewTrip)->click();
    page->NameField()->setText(QStringLiteral("Drive2"));
    wizard->PressNext();
    titleDuringRead = frame_->windowTitle().toStdString();
    wizard->reject();
  });
  Trigger(33036);
  EXPECT_EQ(titleDuringRead, "Drive2 - Wayfarn V1");
  EXPECT_FALSE(workspace().ProjectExists(shell_test::Wide("Drive2")));
  EXPECT_EQ(ActiveName(), "");
  EXPECT_EQ(frame_->windowTitle().toStdString(), "Untitled - Wayfarn V1");
}

// Photos added and a Write GPS bring the Photo List forward from the Track List.
TEST_F(FrameUserPathTest, AddedPhotosAndAWriteGpsShowThePhotoList) {
  CTabPageWnds* pages = frame_->Pages();
  pages->setCurrentIndex(CMainFrame::kTrackListPage);
  ASSERT_FALSE(AddPhotos({"kodak-dc210.jpg"}).empty());
  EXPECT_EQ(pages->currentIndex(), CMainFrame::kPhotoListPage);
  pages->setCurrentIndex(CMainFrame::kTrackListPage);
  Trigger(32977);
  EXPECT_EQ(pages->currentIndex(), CMainFrame::kPhotoListPage);
  KeepScreenshot(*frame_, "wayfarn-write-gps-photo-list.png");
}

// A walk whose two first points lie 30 m and a minute apart, so their photos share one placemark,
// and two photos taken there; the second carries an older fix of its own. Added through the
// frame (the trip's photos are then read back from the trip) and written with Write GPS, each photo
// takes its own point's position and GPS date and time, after a time shift and after reopening too.
TEST_F(FrameUserPathTest, WriteGpsWritesEachPhotosOwnPointAndTimeOnEveryPath) {
  // The photo manager is the process's: it matches with this test's settings, as a start of the
  // program sets them, not with the times an earlier test of the program left in it.
  CPhotoManager& photos = CPhotoManager::GetInstance();
  photos.SetCameraTimeBias(0);
  photos.SetDisplayTimeBias(0);
  photos.SetMatchTolerance(CRegistrySetting::g_GetMaxDiffPhotoTime());
  photos.SetMatchRadius(CRegistrySetting::g_GetGroupPhotoDistance());
  // 2010-05-01 14:00:00 UTC in 100-ns units from 1601.
  constexpr uint64_t kAt = (1272722400ULL + 11644473600ULL) * 10000000ULL;
  vrkProject_C* trip = workspace().GetActiveProject();
  vrkLine_C* walk = CreateLine(trip, u"Walk", workspace().GetRouteType(), nullptr, nullptr);
  ASSERT_NE(walk, nullptr);
  vrkWayPoint_C* point = nullptr;
  const double latitudes[] = {46.0, 46.00027, 46.01};
  const uint64_t seconds[] = {0, 60, 3600};
  for (int i = 0; i < 3; ++i) {
    vrkLogValues_S log;
    const uint64_t time = kAt + seconds[i] * 10000000ULL;
    log.timeHigh = static_cast<uint32_t>(time >> 32);
    log.timeLow = static_cast<uint32_t>(time);
    point = InsertWayPointWithLogAfter(trip, walk, duPoint_C(0, 0), duCoordinate_C(8.0, latitudes[i], 500.0),
                                       nullptr, point, 0, false, vrkMeasures_S(), log);
    ASSERT_NE(point, nullptr);
  }
  ASSERT_TRUE(vrkObj::SetTimes(walk, static_cast<uint32_t>(kAt >> 32), static_cast<uint32_t>(kAt)));
  const fs::path first = tempPath() / "first.jpg";
  const fs::path second = tempPath() / "second.jpg";
  for (const fs::path& photo : {first, second}) {
    fs::copy_file(photoFolder_ / "kodak-dc210.jpg", photo, fs::copy_options::overwrite_existing);
    fs::permissions(photo, fs::perms::owner_read | fs::perms::owner_write);
  }
  ASSERT_TRUE(EditWithExifTool({"-DateTimeOriginal=2010:05:01 14:00:00"}, first));
  ASSERT_TRUE(EditWithExifTool(
      {"-DateTimeOriginal=2010:05:01 14:01:00", "-GPSLatitude=23.5", "-GPSLatitudeRef=N",
       "-GPSLongitude=120.5", "-GPSLongitudeRef=E", "-GPSDateStamp=2006:05:21", "-GPSTimeStamp=20:46:58"},
      second));
  const auto expectOwnPoints = [&](const char* path) {
    const QJsonObject one = ReadBackTags(first);
    const QJsonObject two = ReadBackTags(second);
    EXPECT_NEAR(one.value("GPSLatitude").toDouble(), 46.0, 1e-6) << path;
    EXPECT_NEAR(two.value("GPSLatitude").toDouble(), 46.00027, 1e-6) << path;
    EXPECT_NEAR(two.value("GPSLongitude").toDouble(), 8.0, 1e-6) << path;
    for (const QJsonObject& tags : {one, two})
      EXPECT_EQ(tags.value("GPSDateStamp").toString().toStdString(), "2010:05:01") << path;
    EXPECT_EQ(one.value("GPSTimeStamp").toString().toStdString(), "14:00:00") << path;
    EXPECT_EQ(two.value("GPSTimeStamp").toString().toStdString(), "14:01:00") << path;
  };
  const auto clearGps = [&] {
    for (const fs::path& photo : {first, second}) ASSERT_TRUE(EditWithExifTool({"-gps:all="}, photo));
  };
  openAnswer_ = {QString::fromStdString(first.string()), QString::fromStdString(second.string())};
  Trigger(kCmdAddFromFiles);
  const std::vector<CPhoto*> added = Photos();
  ASSERT_EQ(added.size(), 2u);
  ASSERT_NE(added[0]->GetBoundObject(), nullptr);
  ASSERT_EQ(added[0]->GetBoundObject(), added[1]->GetBoundObject()) << "the photos share one placemark";
  Trigger(kCmdWriteGps);
  expectOwnPoints("added");

  // A shift there and back leaves the photos at their times.
  clearGps();
  for (const bool later : {true, false}) {
    PhotoShift_S shift;
    shift.later = later;
    shift.minutes = 1;
    ASSERT_EQ(photoCmdObj_C::Instance().ShiftPhotoTime(shift)->status, 1);
  }
  Trigger(kCmdWriteGps);
  expectOwnPoints("shifted");

  clearGps();
  Trigger(kCmdSaveProject);
  ASSERT_FALSE(document_->IsModified());
  workspace().CloseProject(false);
  ASSERT_TRUE(document_->OpenProject(shell_test::Wide("Alps")));
  ASSERT_EQ(Photos().size(), 2u);
  Trigger(kCmdWriteGps);
  expectOwnPoints("reopened");
}

// The Import Wizard on the open trip reads a logger drive (one log of which gives no track) and is
// cancelled: the trip stays unmarked, the frame closes without a question, and the stored trip
// holds neither the tracks read nor the copies of the logs.
TEST_F(FrameUserPathTest, ACancelledImportLeavesTheTripUnmarkedAndUnchanged) {
  ASSERT_NE(AddPassTrack(nullptr), nullptr);
  document_->SetModifiedFlag(true);
  Trigger(kCmdSaveProject);
  ASSERT_FALSE(document_->IsModified());
  const auto lineCount = [&] {
    utList_C<vrkLine_C*> lines;
    return workspace().GetActiveProject()->GetLines(lines, nullptr, true);
  };
  ASSERT_EQ(lineCount(), 1);
  LoggerDrives drives(tempPath() / "drives");
  const fs::path root = drives.Add("sdb", {{"CONFIG/Device.sys", "V9k"},
                                           {"SESSION/GPSLOG/a.BIN", Session(30, k20100512)},
                                           {"SESSION/GPSLOG/b.BIN", Session(30, k20100512 + 86400)},
                                           {"SESSION/GPSLOG/c.BIN", "short"}});
  frame_->Dialogs().pickDriveLogs = [&](const utWString_C&) {
    std::vector<utWString_C> logs;
    for (const char* name : {"a.BIN", "b.BIN", "c.BIN"})
      logs.push_back(shell_test::Wide((root / "SESSION/GPSLOG" / name).string()));
    return std::optional<std::vector<utWString_C>>(logs);
  };
  int read = -1;
  answers_.On<CImportWizard>([&](CImportWizard* wizard) {
    wizard->PressNext();
    wizard->PressNext();
    read = lineCount();
    wizard->reject();
  });
  Trigger(33036);
  EXPECT_EQ(read, 3) << "the wizard read the two logs with tracks";
  ASSERT_EQ(answers_.messages.size(), 1u);
  // The log named as the browser listed it.
  EXPECT_NE(answers_.messages[0].find("\n\nc: "), std::string::npos) << answers_.messages[0];
  EXPECT_EQ(lineCount(), 1);
  EXPECT_FALSE(document_->IsModified());
  EXPECT_EQ(frame_->windowTitle().toStdString(), "Alps - Wayfarn V1");
  asked_.clear();
  frame_->close();
  EXPECT_TRUE(asked_.empty()) << asked_.front();
  workspace().CloseProject(false);
  ASSERT_TRUE(document_->OpenProject(shell_test::Wide("Alps")));
  EXPECT_EQ(lineCount(), 1);
  const fs::path folder(std::u16string(workspace().GetProjectFolder().GetStr()));
  for (const char* name : {"a.BIN", "b.BIN", "c.BIN"}) EXPECT_FALSE(fs::exists(folder / name)) << name;
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A track removed in the Track List marks the trip, and closing the frame then asks to save.
TEST_F(FrameUserPathTest, ClosingAfterATrackRemovalAsksToSave) {
  vrkLine_C* track = AddPassTrack(nullptr);
  ASSERT_NE(track, nullptr);
  document_->SetModifiedFlag(false);
  frame_->TrackList()->Refresh(true);
  frame_->TrackList()->SetConfirm([](const QString&) { return true; });
  frame_->TrackList()->SelectTrack(track);
  frame_->TrackList()->RemoveButton()->click();
  EXPECT_TRUE(document_->IsModified());
  asked_.clear();
  ShellFixture::answers_ = {XMB::kIdCancel};
  frame_->close();
  EXPECT_EQ(asked_, std::vector<std::string>{"Save changes to Alps?"});
  EXPECT_TRUE(frame_->isVisible());
}

// A track removed (Yes) and two tracks merged reach the working copy within a moment, the stored
// trip not: a run killed afterwards (the trip closed without a commit) leaves them to the next
// open, which offers them, and Yes stores them.
TEST_F(FrameUserPathTest, ARemovedAndAMergedTrackReachTheWorkingCopyAndTheNextOpenOffersThem) {
  vrkLine_C* removed = AddPassTrack(nullptr);
  vrkLine_C* first = AddPassTrack(nullptr);
  vrkLine_C* second = AddPassTrack(nullptr);
  ASSERT_TRUE(removed && first && second);
  ASSERT_TRUE(document_->SaveProject());
  const auto committed = [] { return !workspace().Edits().Pending(); };

  frame_->TrackList()->Refresh(true);
  frame_->TrackList()->SetConfirm([](const QString&) { return true; });
  frame_->TrackList()->SelectTrack(removed);
  frame_->TrackList()->RemoveButton()->click();
  ASSERT_TRUE(document_->IsModified());
  ASSERT_TRUE(waitFor(committed));
  utList_C<vrkLine_C*> pair;
  pair.AddTail(first);
  pair.AddTail(second);
  ASSERT_EQ(trackCmdObj_C::Instance().MergeTrack(pair)->status, 1);
  ASSERT_TRUE(waitFor(committed));

  workspace().CloseProject(false);
  document_->SetModifiedFlag(false);
  int offers = 0;
  UnsavedWorkPrompts_S prompts;
  prompts.ask = [&offers](const utWString_C&) {
    ++offers;
    return true;
  };
  workspace().SetUnsavedWorkPrompts(prompts);
  ASSERT_TRUE(document_->OpenProject(shell_test::Wide("Alps")));
  workspace().SetUnsavedWorkPrompts({});
  EXPECT_EQ(offers, 1);
  utList_C<vrkLine_C*> tracks;
  ASSERT_EQ(workspace().GetRouteType()->GetLines(tracks), 1) << "one removed, two merged into one";
  int points = 0;
  for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(tracks.GetHead()); w;
       w = vrkWayPoint::GetNext(w, kNoDisplayLevel))
    ++points;
  EXPECT_EQ(points, 10);
}

// A close of the main window during Write GPS ends the run, and once the command has ended the
// close asks whether to save what the run changed; the file whose write the close cut short is
// intact and is not told as failed. No closes the window, and nothing is left for the next start
// to offer.
TEST_F(FrameUserPathTest, ACloseDuringWriteGpsAsksToSaveOnceTheCommandEnded) {
  const std::vector<CPhoto*> photos = AddPhotos({"kodak-dc210.jpg", "IMG_2065.JPG", "20180717_080125.jpg"});
  ASSERT_EQ(photos.size(), 3u);
  for (CPhoto* photo : photos) photo->SetPosition(24.5, 120.25, 12);
  ASSERT_TRUE(document_->SaveProject());
  // The tool writes nothing until the run's end stops it, so that the close comes while it waits.
  const fs::path calls = tempPath() / "calls";
  const fs::path tool = tempPath() / "exiftool";
  std::ofstream(tool) << "#!/bin/sh\necho $$ >> '" << calls.string() << "'\nexec sleep 600\n";
  fs::permissions(tool, fs::perms::owner_all);
  SetExifToolProgram(QString::fromStdString(tool.string()));
  // What the run could not do is told over the main window, as in the program.
  CPhotoManager::GetInstance().SetMessageHook([this](const std::u16string& text) {
    XMessageBox(frame_.get(), text.c_str(), kWayfarnAppName, XMB::kOk | XMB::kIconStop, nullptr);
  });
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [this, &closer, &calls] {
    if (!fs::exists(calls)) return;
    closer.stop();
    frame_->close();
  });
  closer.start(5);
  asked_.clear();
  ShellFixture::answers_ = {XMB::kIdNo};
  Trigger(kCmdWriteGps);
  SetExifToolProgram(QString());
  EXPECT_FALSE(closer.isActive()) << "the close came during the run";
  ASSERT_TRUE(waitFor([this] { return !frame_->isVisible(); }));
  EXPECT_EQ(asked_, std::vector<std::string>{"Save changes to Alps?"});
  EXPECT_FALSE(workspace().Edits().Pending());
  EXPECT_TRUE(answers_.messages.empty()) << "the write the close cut short is not told as failed";
  CPhotoManager::GetInstance().SetMessageHook({});
}

// File > Save, and "Save changes? Yes" as the frame closes, into a disk that runs out of space:
// the message names the stored file and the reason, the stored trip stays as it was, the changes
// stay in the open trip and its working copy, and the frame stays open.
TEST_F(FrameUserPathTest, ASaveIntoAFullDiskIsToldAndKeepsTheStoredTripAndTheChanges) {
  constexpr int kSaveProject = 57603;
  vrkProject_C* trip = workspace().GetActiveProject();
  project_saves::AddFiller(trip, 1 << 20);
  document_->SetModifiedFlag(true);
  Trigger(kSaveProject);
  // The database keeps its size with free pages, so its own commit needs no more room; the copy
  // beside the stored trip needs all of it.
  project_saves::RemoveFiller(trip);
  document_->SetModifiedFlag(true);
  Trigger(kSaveProject);
  ASSERT_TRUE(asked_.empty()) << asked_.front();
  ASSERT_TRUE(project_saves::AddSave(trip, 1));
  document_->SetModifiedFlag(true);
  const fs::path stored = tempPath() / "ws" / "Alps" / "oxuser.poi";
  const std::string before = Bytes(stored);
  const fs::path working = fs::path(workspace().GetProjectFolder().GetStr());
  const std::string told = "Failed to save project - " + stored.string() + ": File too large.";

  struct Case {
    const char* name;
    std::function<void()> act;
    std::vector<std::string> asked;  // after the first, as the user answers
  };
  const Case cases[] = {
      {"File > Save", [&] { Trigger(kSaveProject); }, {told}},
      {"Save changes? Yes at close",
       [&] {
         ShellFixture::answers_ = {XMB::kIdYes};
         frame_->close();
       },
       {"Save changes to Alps?", told}},
  };
  for (const Case& c : cases) {
    asked_.clear();
    {
      testsupport::FileSizeLimit full(before.size() / 2);
      c.act();
    }
    EXPECT_EQ(asked_, c.asked) << c.name;
    EXPECT_EQ(Bytes(stored), before) << c.name << ": the stored trip stays as it was";
    EXPECT_TRUE(document_->IsModified()) << c.name;
    EXPECT_TRUE(fs::exists(working / "unsaved")) << c.name << ": the working copy keeps the changes";
    EXPECT_TRUE(frame_->isVisible()) << c.name;
  }
  asked_.clear();
  Trigger(kSaveProject);
  EXPECT_TRUE(asked_.empty()) << "with room again the save goes through";
  EXPECT_FALSE(fs::exists(working / "unsaved"));
}


// File > Save of a trip of a few megabytes, killed (SIGKILL) at random moments in a child that
// runs the frame: after each kill the next start, which stores the unsaved work it offers, opens
// the stored trip whole, with every save that finished and the one under way wholly or not at
// all. WAYFARN_KILL_ROUNDS asks for more rounds.
TEST_F(FrameUserPathTest, AKillDuringFileSaveLeavesTheOldOrTheNewTripWhole) {
  project_saves::AddFiller(workspace().GetActiveProject(), 3 << 20);
  document_->SetModifiedFlag(true);
  Trigger(kCmdSaveProject);
  ASSERT_TRUE(asked_.empty()) << asked_.front();
  workspace().CloseProject(false);
  document_->SetModifiedFlag(false);
  std::vector<std::string> told;
  // What the program's start does: the sweep of working copies, storing what it offers.
  const auto start = [&] {
    UnsavedWorkPrompts_S prompts;
    prompts.ask = [](const utWString_C&) { return true; };
    prompts.tell = [&told](const utWString_C& text) { told.push_back(shell_test::Str(text)); };
    workspace().SetUnsavedWorkPrompts(prompts);
    workspace().SetInstallDir(shell_test::Wide((tempPath() / "program").string()),
                              shell_test::Wide((tempPath() / "data").string()));
  };
  const auto open = [&] {
    start();
    return document_->OpenProject(shell_test::Wide("Alps")) ? workspace().GetActiveProject() : nullptr;
  };
  const fs::path stored = tempPath() / "ws" / "Alps" / "oxuser.poi";
  testsupport::StoreUnderKill store{
      "File > Save", std::chrono::microseconds(150000),
      [&](int, const testsupport::SaveReporter& report) {
        project_saves::WriteUntilKilled(
            open(),
            [&] {
              document_->SetModifiedFlag(true);
              Trigger(kCmdSaveProject);
              return asked_.empty() && !document_->IsModified();
            },
            report);
      },
      [&](std::string& fault) {
        fault = testsupport::TextOfChild([&] {
          std::string text;
          const int count = project_saves::CountSaves(open(), text);
          for (const std::string& message : told) text += " told: " + message;
          for (const std::string& message : asked_) text += " asked: " + message;
          return count < 0 || !told.empty() || !asked_.empty() ? text : std::to_string(count);
        });
        if (fault.empty() || fault.find_first_not_of("0123456789") != std::string::npos) return -1;
        const int count = std::stoi(fault);
        fault = testsupport::SqliteIntegrity(stored);
        return fault == "ok" ? count : -1;
      }};
  const char* asked = std::getenv("WAYFARN_KILL_ROUNDS");
  const int rounds = asked ? std::max(1, std::atoi(asked)) : 3;
  std::mt19937 random(20261217);
  int saved = 0;
  EXPECT_EQ(testsupport::KillRounds(store, rounds, random, saved), "");
  workspace().SetUnsavedWorkPrompts({});
}

// The file's text, or that of its entry when the file is a package.
std::string TextOf(const fs::path& file, const char16_t* entry) {
  if (!entry) return Bytes(file);
  const fs::path unpacked = fs::path(file).replace_extension(".unpacked");
  UnzipHandle_S* zip = UnzipOpenPath(file.u16string().c_str(), nullptr);
  int32_t index = -1;
  const bool found = zip && UnzipLocateEntry(zip, entry, false, &index, nullptr) == kUnzOk &&
                     UnzipExtractToPath(zip, index, unpacked.u16string().c_str()) == kUnzOk;
  if (zip) UnzipCloseHandle(zip);
  return found ? Bytes(unpacked) : std::string();
}

// Export Track(s) and Export as KMZ of a merged track: each piece is a track segment (GPX) or a
// line string (KML) of its own, as the Track List counts them: the way between the pieces was not
// travelled.
TEST_F(FrameUserPathTest, ExportedTracksKeepTheWayBetweenAMergedTracksPiecesUntravelled) {
  std::vector<vrkWayPoint_C*> points;
  vrkLine_C* line = AddPassTrack(&points);
  ASSERT_NE(line, nullptr);
  uint64_t third = 0;
  ASSERT_TRUE(vrkWayPoint::GetLogTime(points[3], third));
  ASSERT_TRUE(TrackPieces::Store(*workspace().GetActiveProject(), line, {third}));
  struct Case {
    int command;
    const char* file;
    const char16_t* entry;  // the package's document; none for a plain file
    const char* open;       // a piece's element
    const char* close;
    const char* point;  // what each point of a piece holds once
  };
  const Case cases[] = {{33014, "pieces.gpx", nullptr, "<trkseg>", "</trkseg>", "<trkpt"},
                        {33014, "pieces.kml", nullptr, "<coordinates>", "</coordinates>", " "},
                        {32971, "pieces.kmz", u"track.kml", "<coordinates>", "</coordinates>", " "}};
  for (const Case& c : cases) {
    const fs::path file = tempPath() / c.file;
    answers_.Clear();
    answers_.On<QFileDialog>([&](QFileDialog* dialog) { TypeFileName(dialog, tempPath(), QString::fromStdString(file.string())); });
    answers_.On<CSelectTrackDlg>([](CSelectTrackDlg* dialog) { dialog->OkButton()->click(); });
    Trigger(c.command);
    EXPECT_TRUE(answers_.messages.empty()) << c.file;
    const std::string text = TextOf(file, c.entry);
    std::vector<int> pieces;
    for (size_t at = text.find(c.open); at != std::string::npos; at = text.find(c.open, at + 1)) {
      const std::string piece = text.substr(at, text.find(c.close, at) - at);
      int count = 0;
      for (size_t p = piece.find(c.point); p != std::string::npos; p = piece.find(c.point, p + 1)) ++count;
      pieces.push_back(count);
    }
    EXPECT_EQ(pieces, (std::vector<int>{3, 2})) << c.file << ":\n" << text;
  }
}

// File > Save As over a trip file exported before: a disk that fills up half way keeps the old
// file whole and the message names the file and the reason.
TEST_F(FrameUserPathTest, ATripFileThatCannotBeWrittenWholeKeepsTheOneThatWasThere) {
  // Photos give the trip picture tiles: each file is small, the archive of them all is not.
  ASSERT_EQ(AddPhotos({"kodak-dc210.jpg", "IMG_2065.JPG", "20180717_080125.jpg"}).size(), 3u);
  constexpr uintmax_t kRoom = 64 * 1024;
  fs::path archive = tempPath() / "Probe.oxm";
  frame_->Dialogs().saveFile = [&](const QString&, const QString&) { return QString::fromStdString(archive.string()); };
  Trigger(57604);
  ASSERT_TRUE(asked_.empty()) << asked_.front();
  ASSERT_GT(fs::file_size(archive), kRoom);
  archive = temp().writeFile("Alps.oxm", "the trip file exported yesterday");
  {
    testsupport::FileSizeLimit full(kRoom);
    Trigger(57604);
  }
  ASSERT_EQ(asked_.size(), 1u) << ::testing::PrintToString(answers_.messages);
  // The trip's copy that the archive packs meets the limit first, at its database: named as the trip holds it.
  EXPECT_EQ(asked_[0],
            "Failed to write the trip file " + archive.string() + ": oxuser.poi: " + std::strerror(EFBIG) + ".");
  EXPECT_EQ(testsupport::TempDir::readFile(archive), "the trip file exported yesterday");
  EXPECT_FALSE(fs::exists(tempPath() / "Alps.oxm.part"));

  Trigger(57604);
  EXPECT_EQ(asked_.size(), 1u) << "with room the trip is written";
  EXPECT_GT(fs::file_size(archive), kRoom);
}

// A point deleted in the Map Editor, the editor closed and File > Save: the saved trip, closed and
// opened again, lacks the point, and the next start offers no unsaved work.
TEST_F(FrameUserPathTest, AnEditInTheMapEditorIsSavedOnceTheEditorClosed) {
  std::vector<vrkWayPoint_C*> points;
  ASSERT_NE(AddPassTrack(&points), nullptr);
  document_->SetModifiedFlag(true);
  Trigger(kCmdSaveProject);
  ASSERT_FALSE(document_->IsModified());
  const int32_t removed = points[2]->GetID();
  bool edited = false;
  answers_.On<CMapEditorDlg>([&](CMapEditorDlg* editor) {
    edited = true;
    CMainAreaMapWnd* map = editor->MapWindow();
    map->SetConfirm([](const QString&) { return true; });
    ASSERT_TRUE(map->SelectObject(points[2], {}, false));
    EXPECT_TRUE(map->RunCommand(CMainAreaMapWnd::kCmdDeleteSelected));
    editor->CloseButton()->click();
  });
  CGoogleMapView::Hosts().openMapEditor();
  ASSERT_TRUE(edited);
  EXPECT_TRUE(document_->IsModified()) << "the editor's edit marks the trip";
  asked_.clear();
  Trigger(kCmdSaveProject);
  EXPECT_TRUE(asked_.empty()) << asked_.front();
  EXPECT_FALSE(document_->IsModified());
  EXPECT_FALSE(workspace().HasKeptWork()) << "nothing is left to offer";
  workspace().CloseProject(false);
  document_->SetModifiedFlag(false);
  bool offered = false;
  UnsavedWorkPrompts_S prompts;
  prompts.ask = [&offered](const utWString_C&) { return offered = true; };
  workspace().SetUnsavedWorkPrompts(prompts);
  workspace().SetInstallDir(shell_test::Wide((tempPath() / "program").string()),
                            shell_test::Wide((tempPath() / "data").string()));
  EXPECT_FALSE(offered);
  ASSERT_TRUE(document_->OpenProject(shell_test::Wide("Alps")));
  vrkProject_C* trip = workspace().GetActiveProject();
  EXPECT_EQ(trip->FindObject(kVrkWP, removed), nullptr) << "the deleted point stays deleted";
  utList_C<vrkLine_C*> lines;
  trip->GetLines(lines, nullptr, true);
  ASSERT_EQ(lines.GetCount(), 1);
}

}  // namespace
