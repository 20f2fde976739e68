#include <gtest/gtest.h>

#include <algorithm>

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cmath>
#include <cstdio>
#include <deque>
#include <exiv2/exiv2.hpp>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wayfarn/ui/trip/CExportWizard.h"
#include "wayfarn/ui/trip/CExportWizardFinishDlg.h"
#include "wayfarn/ui/trip/CExportWizardWelcomeDlg.h"
#include "wayfarn/ui/trip/CImportWizard.h"
#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "wayfarn/ui/shell/CMainFrame.h"
#include "CPDlg.h"
#include "CPhoto.h"
#include "wayfarn/ui/photos/CPhotoGridListWnd.h"
#include "wayfarn/ui/photos/CPhotoListDlg.h"
#include "wayfarn/ui/photos/CPhotoListWnd.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/photos/CPhotoMgrDlg.h"
#include "wayfarn/ui/shell/CPrjMgrDlg.h"
#include "wayfarn/ui/shell/CPrjTreeCtrl.h"
#include "wayfarn/ui/shell/CPrjTreeDlg.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/trip/CSelectTrackDlg.h"
#include "wayfarn/ui/shell/CTabPageWnds.h"
#include "wayfarn/ui/shell/CTorvaneApp.h"
#include "CXDialogTemplate.h"
#include "Environment.h"
#include "FakeParamLogger.h"
#include "wayfarn/ui/shell/tests/FrameActions.h"
#include "wayfarn/ui/shell/tests/GridClicks.h"
#include "wayfarn/tests/LoggerPort.h"
#include "ModalGuard.h"
#include "ModalWatch.h"
#include "wayfarn/PhotoStripGeometry.h"
#include "wayfarn/ui/shell/ProgramHooks.h"
#include "QtAppTest.h"
#include "ScopedEnv.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"
#include "UnzipReader.h"
#include "wayfarn/TripMgr.h"
#include "vrkLineOps.h"
#include "vrkProject.h"

using shell_test::Str;
using shell_test::Wide;

namespace {

namespace fs = std::filesystem;

// The camera photos and the logger's records around their shot times (UTC as the camera's clock
// reads): one track per photo, 40 records 5 s apart with the photo's shot at the 20th.
struct PhotoDay {
  const char* file;
  const char* date;  // MMDDYY
  int hour, minute, second;
};
const PhotoDay kPhotoDays[] = {{"kodak-dc210.jpg", "102600", 16, 46, 51},
                               {"IMG_2065.JPG", "052106", 12, 46, 57},
                               {"20180717_080125.jpg", "071718", 8, 1, 25}};
constexpr int kPointsPerTrack = 40;
constexpr int kShotPoint = 20;

FakeParamLogger::Record LoggerRecord(int track, int point) {
  const PhotoDay& day = kPhotoDays[track];
  const int seconds = day.hour * 3600 + day.minute * 60 + day.second + (point - kShotPoint) * 5;
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return {day.date, time, 46.0 + track + 0.001 * point, 8.0 + 0.002 * point, 400.0 + point, 1, 12.0,
          point == 0 ? 1 : 0};
}

struct Position {
  double lat, lon;
};
bool operator==(const Position& a, const Position& b) {
  return std::abs(a.lat - b.lat) < 1e-6 && std::abs(a.lon - b.lon) < 1e-6;
}

// What a trip holds, to compare one start with the next.
struct TripRecord {
  std::vector<std::vector<Position>> tracks;
  std::vector<std::string> photos;         // file names in time order
  std::vector<Position> photoPlaces;       // the position of each photo's placemark
  bool operator==(const TripRecord&) const = default;
};

TripRecord Record() {
  TripRecord record;
  vrkProject_C* trip = TripMgr::Instance().GetActiveProject();
  if (!trip) return record;
  utList_C<vrkLine_C*> lines;
  trip->GetLines(lines, nullptr, true);
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    utList_C<vrkWayPoint_C*> points;
    vrkLine::GetWayPoints(utList_C<vrkLine_C*>::GetNext(pos), points, false, -1);
    auto& track = record.tracks.emplace_back();
    for (utListNode_S* p = points.GetHeadPosition(); p;) {
      const vrkWayPoint_C* point = utList_C<vrkWayPoint_C*>::GetNext(p);
      track.push_back({point->lat, point->lon});
    }
  }
  for (const auto& photo : CPhotoManager::GetInstance().Photos()) {
    record.photos.push_back(QString::fromStdU16String(photo->GetFileName()).toStdString());
    double lat = 0, lon = 0, alt = 0;
    photo->GetPosition(lat, lon, alt);
    record.photoPlaces.push_back(photo->GetBoundObject() ? Position{lat, lon} : Position{0, 0});
  }
  return record;
}

// The photo file's GPS height in metres, none without the tag.
std::optional<double> GpsAltitude(const fs::path& file) {
  try {
    auto image = Exiv2::ImageFactory::open(file.string());
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const auto it = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSAltitude"));
    if (it == exif.end()) return std::nullopt;
    const auto ref = exif.findKey(Exiv2::ExifKey("Exif.GPSInfo.GPSAltitudeRef"));
    const double metres = it->toRational().first / static_cast<double>(it->toRational().second);
    return ref != exif.end() && ref->toLong() == 1 ? -metres : metres;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// The files below the package's "icon" folder.
std::vector<std::string> PackedIcons(const fs::path& kmz) {
  std::vector<std::string> icons;
  UnzipHandle_S* zip = UnzipOpenPath(kmz.u16string().c_str(), nullptr);
  if (!zip) return icons;
  UnzipEntry_S summary;
  if (UnzipGetEntry(zip, -1, &summary) == kUnzOk) {
    for (int32_t i = 0; i < summary.index; ++i) {
      UnzipEntry_S entry;
      if (UnzipGetEntry(zip, i, &entry) != kUnzOk) continue;
      const std::string name = QString::fromStdU16String(entry.name).toStdString();
      if (name.starts_with("icon/") && entry.uncompressedSize > 0) icons.push_back(name);
    }
  }
  UnzipCloseHandle(zip);
  return icons;
}

QString FileText(const fs::path& file) {
  QFile in(QString::fromStdString(file.string()));
  return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// Wayfarn started as the program starts, in folders and settings of the test's own, with a fake
// parameter logger as its only serial port; every modal window is answered as a user would.
class WayfarnFlowTest : public testsupport::QtAppTest {
 protected:
  WayfarnFlowTest()
      : settings_(platform::env::kSettingsFile, (tempPath() / "settings.db").string()),
        machine_(platform::env::kMachineSettingsFile, (tempPath() / "machine.db").string()),
        data_("XDG_DATA_HOME", (tempPath() / "xdg").string()),
        sysRoot_(platform::env::kSysRoot, (tempPath() / "no-sys").string()),
        noDesktop_("KESTAV_NO_DESKTOP_OPEN", "1") {
    InstallWayfarnStrings();
    SetLangStringLanguage(kLangEnglishUs);
    CRegistrySetting::g_SetWorkspaceLocation(Wide((tempPath() / "ws").string()));
    fs::create_directories(tempPath() / "out");
    Answer();
  }
  ~WayfarnFlowTest() override { Stop(); }

  CMainFrame* Start() {
    CTorvaneApp::Folders_S folders{Wide((fs::path(SUITE_BIN_DIR) / "Wayfarn").string()),
                                   Wide((tempPath() / "data").string()), Wide((tempPath() / "docs").string())};
    app_ = std::make_unique<CTorvaneApp>(QStringList{QStringLiteral("Wayfarn")}, folders);
    InstallProgramHooks(*app_);
    if (!app_->InitInstance()) return nullptr;
    app_->Frame()->resize(1280, 800);
    return app_->Frame();
  }
  // Ends the program; the next start begins with the empty photo manager of a new process.
  void Stop() {
    if (!app_) return;
    app_->ExitInstance(0);
    app_.reset();
    CPhotoManager::GetInstance().SetCurrentPhoto(nullptr);
    CPhotoManager::GetInstance().ClearAll();
    CPhotoManager::GetInstance().SetProject(nullptr, nullptr);
  }
  // Triggers the frame's own action of the command.
  void Trigger(int id) { TriggerAction(*app_->Frame(), id); }
  void PlugLogger() {
    FakeParamLogger::Options options;
    options.records = std::size(kPhotoDays) * kPointsPerTrack;
    logger_ = std::make_unique<FakeParamLogger>(options);
    for (int track = 0; track < static_cast<int>(std::size(kPhotoDays)); ++track)
      for (int point = 0; point < kPointsPerTrack; ++point)
        logger_->SetRecord(static_cast<uint32_t>(track * kPointsPerTrack + point), LoggerRecord(track, point));
    UseAsOnlyPort(*logger_, ports_);
  }

  // Photo List: a click on each row picks that photo and the map selects its placemark; Photo
  // View: a click on the next thumbnail of the strip, twice, then back to the first.
  static void BrowsePhotos(CMainFrame& frame) {
    CPhotoManager& manager = CPhotoManager::GetInstance();
    std::vector<CPhoto*> photos;
    for (const auto& photo : manager.Photos()) photos.push_back(photo.get());
    ASSERT_EQ(photos.size(), std::size(kPhotoDays));
    frame.Pages()->setCurrentIndex(CMainFrame::kPhotoListPage);
    for (CPhoto* photo : {photos[1], photos[2], photos[0]}) {
      ClickRowOf(frame.PhotoList()->Grid(), frame.PhotoList()->Grid()->Model(), photo);
      EXPECT_EQ(manager.GetCurrentPhoto(), photo);
      EXPECT_EQ(frame.AreaMap()->GetSelectionHead(), photo->GetBoundObject());
    }
    frame.Pages()->setCurrentIndex(CMainFrame::kPhotoViewPage);
    CPhotoListWnd* strip = frame.PhotoView()->Strip();
    for (auto [cells, shown] : std::initializer_list<std::pair<int, CPhoto*>>{{1, photos[1]}, {1, photos[2]}, {-2, photos[0]}}) {
      // The cell as the strip lays it out: three photos start at its left end.
      const int current = static_cast<int>(std::find(photos.begin(), photos.end(), manager.GetCurrentPhoto()) - photos.begin());
      const QPointF at(PhotoStripGeometry_C(strip->size(), current).Cell(cells).center());
      for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, strip->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(strip, &event);
      }
      EXPECT_EQ(manager.GetCurrentPhoto(), shown);
      EXPECT_EQ(frame.PhotoView()->NameLabel()->text(), QString::fromStdU16String(shown->GetFileName()));
      EXPECT_EQ(frame.AreaMap()->GetSelectionHead(), shown->GetBoundObject());
    }
  }

  // Answers every modal window: file dialogs with the next path given (a file to open or a name
  // typed into a save dialog, in the test's folder), track choices with all tracks, message boxes
  // with their default button; progress windows are left to run.
  void Answer() {
    modal_.OnNextModal([this](QWidget* modal) {
      Handle(modal);
      Answer();
    });
  }
  void Handle(QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (paths_.empty()) {
        ADD_FAILURE() << "an unexpected file dialog";
        dialog->reject();
        return;
      }
      const fs::path path = paths_.front();
      paths_.pop_front();
      auto* line = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(line, nullptr);
      if (!typedFolder_.empty()) {
        // The folder typed with its separator and Enter: the dialog opens it and stays.
        dialog->setDirectory(QString::fromStdString(tempPath().string()));
        line->setText(QString::fromStdString(typedFolder_.string()) + QLatin1Char('/'));
        static_cast<QDialog*>(dialog)->accept();
        EXPECT_TRUE(dialog->isVisible()) << typedFolder_;
        EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), typedFolder_);
        typedFolder_.clear();
      }
      dialog->setDirectory(QString::fromStdString(path.parent_path().string()));
      line->setText(QString::fromStdString(path.filename().string()));
      static_cast<QDialog*>(dialog)->accept();
    } else if (auto* tracks = dynamic_cast<CSelectTrackDlg*>(modal)) {
      ASSERT_TRUE(tracks->OkButton()->isEnabled());
      tracks->OkButton()->click();
    } else if (auto* manager = qobject_cast<CPrjMgrDlg*>(modal)) {
      // The imported trip is the selected one; the manager is closed.
      auto* list = manager->findChild<QListWidget*>();
      ASSERT_NE(list, nullptr);
      ASSERT_NE(list->currentItem(), nullptr);
      importedTrip_ = list->currentItem()->text().toStdString();
      manager->accept();
    } else if (auto* box = qobject_cast<CXDialogTemplate*>(modal)) {
      QPushButton* button = box->Button(box->DefaultId() ? box->DefaultId() : box->ButtonIds().front());
      ASSERT_NE(button, nullptr);
      if (!button->isEnabled()) return;  // its buttons wait a moment
      for (QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) messages_.push_back(label->text().toStdString());
      button->click();
    } else if (auto* wizard = dynamic_cast<CExportWizard*>(modal)) {
      // Driven from the wizard's own loop, so that the dialogs it opens are answered too.
      QTimer::singleShot(0, wizard, [this, wizard] {
        wizard->WelcomePage()->SetFormat(wizardFormat_);
        for (int step = 0; step < 6 && wizard->isVisible() && wizard->NextButton()->isEnabled(); ++step)
          wizard->PressNext();
        wizardOutcome_ = wizard->FinishPage()->Message()->text().toStdString();
        if (wizard->isVisible()) wizard->PressFinish();
      });
    } else if (auto* wizard = dynamic_cast<CImportWizard*>(modal)) {
      // The wizard a first start offers: the user goes on without it.
      wizard->reject();
    } else if (!qobject_cast<CPDlg*>(modal)) {
      ADD_FAILURE() << "an unexpected window: " << modal->metaObject()->className();
      modal->close();
    }
  }
  std::string Messages() const {
    std::string all;
    for (const std::string& text : messages_) all += text + " | ";
    return all;
  }

  testsupport::ScopedEnv settings_;
  testsupport::ScopedEnv machine_;
  testsupport::ScopedEnv data_;
  testsupport::ScopedEnv sysRoot_;
  testsupport::ScopedEnv noDesktop_;
  std::optional<testsupport::ScopedEnv> ports_;
  std::unique_ptr<FakeParamLogger> logger_;
  std::unique_ptr<CTorvaneApp> app_;
  testsupport::ModalWatch modal_;
  // Progress windows run their course; any other modal window is the test's to answer.
  testsupport::ModalGuard modalGuard_{[](QWidget* modal) { return qobject_cast<CPDlg*>(modal) != nullptr; }};
  std::deque<fs::path> paths_;
  fs::path typedFolder_;  // typed into the next file dialog before its file
  std::vector<std::string> messages_;
  std::string importedTrip_;
  int wizardFormat_ = 0;
  std::string wizardOutcome_;
};

TEST_F(WayfarnFlowTest, ANewTripDownloadedWithPhotosBrowsedExportedAndRestartedIsTheSameTrip) {
  CMainFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  TripMgr& workspace = TripMgr::Instance();
  CPhotoManager& manager = CPhotoManager::GetInstance();

  // A new trip, and the logger's three tracks downloaded into it.
  Trigger(57600);
  ASSERT_NE(workspace.GetActiveProject(), nullptr) << Messages();
  PlugLogger();
  Trigger(32995);
  TripRecord record = Record();
  ASSERT_EQ(record.tracks.size(), std::size(kPhotoDays)) << Messages();
  for (size_t track = 0; track < record.tracks.size(); ++track) {
    ASSERT_EQ(record.tracks[track].size(), static_cast<size_t>(kPointsPerTrack)) << track;
    for (int point : {0, kShotPoint, kPointsPerTrack - 1}) {
      const FakeParamLogger::Record sent = LoggerRecord(static_cast<int>(track), point);
      EXPECT_EQ(record.tracks[track][static_cast<size_t>(point)], (Position{sent.latitude, sent.longitude}))
          << "track " << track << " point " << point;
    }
  }

  // The camera photos added from files and bound by their shot times to the tracks' points.
  for (const PhotoDay& day : kPhotoDays) {
    const fs::path copy = tempPath() / "photos" / day.file;
    fs::create_directories(copy.parent_path());
    fs::copy_file(fs::path(WAYFARN_PHOTOS) / day.file, copy);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
  }
  // The frame's From Files dialog is the system's open dialog: the flow gives the files as chosen.
  frame->Dialogs().openFiles = [this](const QString&) {
    QStringList files;
    for (const PhotoDay& day : kPhotoDays) files << QString::fromStdString((tempPath() / "photos" / day.file).string());
    return files;
  };
  Trigger(32992);
  record = Record();
  ASSERT_EQ(record.photos.size(), std::size(kPhotoDays)) << Messages();
  for (size_t i = 0; i < std::size(kPhotoDays); ++i) {
    EXPECT_EQ(record.photos[i], kPhotoDays[i].file);
    const FakeParamLogger::Record shot = LoggerRecord(static_cast<int>(i), kShotPoint);
    EXPECT_EQ(record.photoPlaces[i], (Position{shot.latitude, shot.longitude})) << kPhotoDays[i].file;
  }

  BrowsePhotos(*frame);

  // Write GPS into Photos: each photo takes its track point's place and height.
  Trigger(32977);
  for (size_t i = 0; i < std::size(kPhotoDays); ++i) {
    const FakeParamLogger::Record shot = LoggerRecord(static_cast<int>(i), kShotPoint);
    const std::optional<double> height = GpsAltitude(tempPath() / "photos" / kPhotoDays[i].file);
    ASSERT_TRUE(height.has_value()) << kPhotoDays[i].file << ": " << Messages();
    EXPECT_NEAR(*height, shot.altitude, 0.01) << kPhotoDays[i].file;
  }

  // Every export of the File menu, each into the file typed in its save dialog.
  const fs::path out = tempPath() / "out";
  paths_ = {out / "trip.kmz"};
  Trigger(32971);
  EXPECT_TRUE(fs::exists(out / "trip.kmz")) << Messages();
  EXPECT_GT(fs::exists(out / "trip.kmz") ? fs::file_size(out / "trip.kmz") : 0u, 1000u);
  EXPECT_FALSE(PackedIcons(out / "trip.kmz").empty()) << "the package carries the icon pool";
  // View in Google Earth hands the trip's KML to the desktop's viewer, here the test's own.
  std::u16string viewed;
  manager.SetOpenDocument([&viewed](const std::u16string& kml) {
    viewed = kml;
    return true;
  });
  Trigger(32969);
  manager.SetOpenDocument(nullptr);
  ASSERT_FALSE(viewed.empty()) << Messages();
  EXPECT_TRUE(FileText(fs::path(viewed)).contains(QStringLiteral("IMG_2065"))) << "the viewer's KML holds the photos";
  struct TrackExport {
    const char* name;
    const char* shot;   // the latitude of the second photo's point as the format writes it
    const char* point;  // what each exported point starts with
  };
  for (const TrackExport& format :
       {TrackExport{"tracks.gpx", "47.020", "<trkpt "}, TrackExport{"tracks.kml", "47.020", nullptr},
        TrackExport{"tracks.nmea", "4701.2", "$GPRMC"}, TrackExport{"tracks.csv", "47.020", nullptr}}) {
    paths_ = {out / format.name};
    Trigger(33014);
    ASSERT_TRUE(fs::exists(out / format.name)) << format.name << ": " << Messages();
    const QString text = FileText(out / format.name);
    EXPECT_TRUE(text.contains(QLatin1String(format.shot))) << format.name;
    if (format.point)
      EXPECT_EQ(text.count(QString::fromLatin1(format.point)), static_cast<int>(std::size(kPhotoDays)) * kPointsPerTrack)
          << format.name;
  }
  // The export wizard's own formats: the trip's page, full with its folder and archived in one file.
  struct PageExport {
    int format;
    const char* name;
    const char* photo;  // how the page holds the second photo
  };
  for (const PageExport& page : {PageExport{CExportWizardWelcomeDlg::kFullHtml, "page.html", "'name':'IMG_2065.JPG'"},
                                 PageExport{CExportWizardWelcomeDlg::kMht, "page.mht", "Content-Type: image/jpeg"}}) {
    const char* name = page.name;
    paths_ = {out / name};
    typedFolder_ = out;
    wizardFormat_ = page.format;
    wizardOutcome_.clear();
    Trigger(33037);
    EXPECT_TRUE(paths_.empty()) << name << ": the wizard asked for its file";
    EXPECT_EQ(wizardOutcome_, "The file is exported successfully!") << name;
    ASSERT_TRUE(fs::is_regular_file(out / name)) << name << ": " << Messages();
    EXPECT_TRUE(FileText(out / name).contains(QLatin1String(page.photo))) << name << " holds the photos";
    if (page.format == CExportWizardWelcomeDlg::kFullHtml) {
      EXPECT_TRUE(fs::is_regular_file(out / "page.files" / "p2.jpg"));
      const QString title = QStringLiteral("<title>%1</title>")
                                .arg(QString::fromStdString(Str(workspace.GetProjectName())));
      EXPECT_TRUE(FileText(out / name).contains(title)) << "the page is titled with its trip";
    } else {
      // A page without scripts, each photo once.
      const QString text = FileText(out / name);
      EXPECT_EQ(text.count(QStringLiteral("Content-Type: image/jpeg")),
                static_cast<int>(std::size(kPhotoDays)));
      EXPECT_FALSE(text.contains(QStringLiteral("javascript"))) << "no script part";
    }
    EXPECT_FALSE(fs::exists(out / (std::string(".") + fs::path(name).extension().string().substr(1))))
        << name;
  }
  paths_ = {out / "trip.oxm"};
  Trigger(32790);
  ASSERT_TRUE(fs::exists(out / "trip.oxm")) << Messages();
  EXPECT_TRUE(paths_.empty());

  // Saved, the trip file imported as a trip of its own and opened from the trip tree: the same trip.
  Trigger(57603);
  const TripRecord saved = Record();
  ASSERT_EQ(saved.tracks.size(), std::size(kPhotoDays));
  ASSERT_EQ(saved.photos.size(), std::size(kPhotoDays));
  frame->Dialogs().openFiles = [out](const QString&) { return QStringList{QString::fromStdString((out / "trip.oxm").string())}; };
  Trigger(32788);
  ASSERT_EQ(importedTrip_, "trip") << Messages();
  QTreeWidgetItem* root = frame->TripTree()->Tree()->topLevelItem(0);
  ASSERT_NE(root, nullptr);
  QTreeWidgetItem* imported = nullptr;
  for (int i = 0; i < root->childCount(); ++i)
    if (root->child(i)->text(0) == QLatin1String("trip")) imported = root->child(i);
  ASSERT_NE(imported, nullptr) << "the tree lists the imported trip";
  frame->TripTree()->Tree()->setCurrentItem(imported);
  EXPECT_TRUE(waitFor([&] { return Str(workspace.GetProjectName()) == "trip"; }))
      << Str(workspace.GetProjectName());
  EXPECT_TRUE(Record() == saved) << "the imported trip";

  // The program started again: the trip open last opens, the same again.
  Stop();
  frame = Start();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(Str(workspace.GetProjectName()), "trip");
  EXPECT_TRUE(Record() == saved) << "the trip after the restart";
  // The clicks that once crashed a reopened trip.
  BrowsePhotos(*frame);
}

// File > Exit after a photo was shown ends the program as its main function does (the event loop
// ends, the application exits, the process ends), in a process of its own, so that what the
// sanitizers find while the statics go is told by the exit code.
TEST_F(WayfarnFlowTest, FileExitAfterAPhotoWasShownEndsTheProgramNormally) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CMainFrame* frame = Start();
        if (!frame) std::exit(10);
        Trigger(57600);
        if (!TripMgr::Instance().GetActiveProject()) std::exit(11);
        for (const PhotoDay& day : kPhotoDays) {
          const fs::path copy = tempPath() / "photos" / day.file;
          fs::create_directories(copy.parent_path());
          fs::copy_file(fs::path(WAYFARN_PHOTOS) / day.file, copy);
        }
        frame->Dialogs().openFiles = [this](const QString&) {
          QStringList files;
          for (const PhotoDay& day : kPhotoDays)
            files << QString::fromStdString((tempPath() / "photos" / day.file).string());
          return files;
        };
        Trigger(32992);
        CPhotoManager& manager = CPhotoManager::GetInstance();
        if (manager.GetPhotoCount() != static_cast<int32_t>(std::size(kPhotoDays))) std::exit(12);
        frame->Pages()->setCurrentIndex(CMainFrame::kPhotoListPage);
        CPhoto* clicked = manager.Photos()[1].get();
        ClickRowOf(frame->PhotoList()->Grid(), frame->PhotoList()->Grid()->Model(), clicked);
        if (manager.GetCurrentPhoto() != clicked) std::exit(13);
        // The picture the Photo View shows is the one cached.
        frame->Pages()->setCurrentIndex(CMainFrame::kPhotoViewPage);
        if (clicked->GetCachedImage().isNull()) std::exit(14);
        QTimer::singleShot(0, frame, [this] { Trigger(57665); });
        // A frame that stays open would hold the loop: that is an exit code of its own.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(15); });
        const int code = QApplication::exec();
        const int exitCode = app_->ExitInstance(code);
        app_.reset();
        std::exit(::testing::Test::HasFailure() ? 16 : exitCode);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
