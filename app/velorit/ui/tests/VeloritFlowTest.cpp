#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidgetItemIterator>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include "velorit/ui/activity/CActivityCmdDlg.h"
#include "velorit/ui/activity/dialogs/CActivityGraphDlg.h"
#include "velorit/ui/activity/dialogs/CActivityMapDlg.h"
#include "velorit/ui/activity/CActivityPageDlg.h"
#include "velorit/ui/activity/dialogs/CActivitySummaryDlg.h"
#include "velorit/ui/activity/dialogs/CActivityTrackEditDlg.h"
#include "velorit/ui/activity/dialogs/TrackFileNote.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "velorit/ui/wizards/CExportWizard.h"
#include "velorit/ui/wizards/CExportWizardFinishDlg.h"
#include "velorit/ui/wizards/CExportWizardWelcomeDlg.h"
#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "velorit/ui/areamap/CMainAreaMapWnd.h"
#include "CPDlg.h"
#include "FileSizeLimit.h"
#include "CPNHyperLinkButton.h"
#include "velorit/ui/dialogs/CSelTrackGridListWnd.h"
#include "velorit/ui/dialogs/CSelectTrackDlg.h"
#include "velorit/ui/charts/CSportGraphWnd.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingWizard.h"
#include "velorit/ui/wizards/CWizardSelTrack.h"
#include "velorit/ui/wizards/ExportFileTypes.h"
#include "LangText.h"
#include "ModalGuard.h"
#include "ModalWatch.h"
#include "velorit/ui/frame/PageTable.h"
#include "QuitDuringRun.h"
#include "Screenshots.h"
#include "SportPointTable.h"
#include "velorit/ui/tests/VeloritRunFixture.h"
#include "WorkspaceMgr.h"
#include "duGeometry.h"

namespace {

using testsupport::ModalWatch;

// Hands the first modal window of the type that opens to the handler (which must close it); other
// modal windows are left alone. Each watch runs on a timer of its own, so a handler may wait for a
// window that another handler opens.
template <class Window>
void Answer(ModalWatch& watch, std::function<void(Window*)> handle) {
  watch.OnNextModal([&watch, handle](QWidget* modal) {
    if (auto* window = dynamic_cast<Window*>(modal))
      handle(window);
    else
      Answer<Window>(watch, handle);
  });
}

class VeloritFlowTest : public VeloritRunFixture {
 protected:
  void SetUp() override {
    VeloritRunFixture::SetUp();
    // Progress windows run their course; any other modal window is the test's to answer.
    modalGuard_.emplace([](QWidget* modal) { return qobject_cast<CPDlg*>(modal) != nullptr; });
  }
  void TearDown() override {
    VeloritRunFixture::TearDown();
    modalGuard_.reset();
  }

  // Clicks every navigator item in turn; the pages the frame showed.
  std::vector<int> OpenEveryPage() {
    std::vector<int> pages;
    PageNavigatorWnd* navigator = frame()->Navigator();
    for (int item = 0; item < navigator->Count(); ++item) {
      EXPECT_TRUE(ClickNavigatorItem(item)) << navigator->ItemCaption(item).toStdString();
      pages.push_back(frame()->GetActivePageId());
    }
    return pages;
  }

  // The activity names the tree of the Activities page shows.
  QStringList TreeNames() {
    Trigger(CMainFrame::kCmdShowActivities);
    QStringList names;
    CActivityPageDlg* page = Shown<CActivityPageDlg>();
    EXPECT_NE(page, nullptr);
    if (!page) return names;
    for (QTreeWidgetItemIterator it(page->tree()); *it; ++it)
      if (CActivityTreeCtrl::TrackOf(*it)) names << (*it)->text(0);
    names.sort();
    return names;
  }

  // Exports every activity as the type through the frame's export wizard into the file: the file
  // dialog answered with it, the view box cleared. The finish page's
  // message; empty when the wizard did not reach it.
  QString Export(int32_t type, const QString& file) {
    QString message;
    ModalWatch wizardWatch, dialogWatch;
    Answer<CExportWizard>(wizardWatch, [&](CExportWizard* wizard) {
      wizard->WelcomePage()->SetType(type);
      wizard->next();
      wizard->TrackPage()->Grid()->model()->SetHeaderChecked(true);
      Answer<QFileDialog>(dialogWatch, [&](QFileDialog* dialog) {
        TypeName(dialog, file);
      });
      // The preview of a page type, then the finish page, which runs the export.
      wizard->next();
      if (IsHtmlExport(type)) wizard->next();
      if (wizard->currentId() == CExportWizard::kFinishPage) {
        message = wizard->FinishPage()->Message()->text();
        wizard->FinishPage()->ViewBox()->setChecked(false);
        wizard->button(QWizard::FinishButton)->click();
      } else {
        wizard->reject();
      }
    });
    Trigger(CMainFrame::kCmdExportWizard);
    EXPECT_TRUE(wizardWatch.Handled()) << type;
    EXPECT_TRUE(dialogWatch.Handled()) << type;
    return message;
  }

  QString Out(const std::string& name) const { return QString::fromStdString((tempPath() / "out" / name).string()); }

  // Types the file's name into the save dialog showing the file's folder, and saves.
  static void TypeName(QFileDialog* dialog, const QString& file) {
    const QFileInfo typed(file);
    dialog->setDirectory(typed.absolutePath());
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(typed.fileName());
    // QFileDialog keeps its accept protected; the dialog takes the typed name as its Save button does.
    static_cast<QDialog*>(dialog)->accept();
  }

  static QByteArray Read(const QString& file) {
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
  }

  static int32_t PointTotal(const std::vector<ShownActivity>& activities) {
    int32_t total = 0;
    for (const ShownActivity& activity : activities) total += activity.points;
    return total;
  }

 private:
  std::optional<testsupport::ModalGuard> modalGuard_;
};

TEST_F(VeloritFlowTest, FirstUserDownloadEveryPageEveryExportAndRestart) {
  CRegistrySetting::g_SetRacingDevice(true);
  // The Health page asks for a weight goal while the user has none; the user closes it.
  int goalWizards = 0;
  modals.Add([&goalWizards](QWidget* modal) {
    auto* wizard = dynamic_cast<CWeightCtrlGoalSettingWizard*>(modal);
    if (!wizard) return false;
    ++goalWizards;
    wizard->reject();
    return true;
  });
  std::filesystem::create_directories(tempPath() / "out");
  // The start asks for the first user, whom the fixture types in.
  ASSERT_TRUE(Start());
  ASSERT_NE(CSportDB::Instance().GetActiveUser(), nullptr);
  Download();
  const std::vector<ShownActivity> downloaded = ShownActivities();
  ASSERT_EQ(downloaded.size(), 3u);
  EXPECT_EQ(PointTotal(downloaded), 3000);
  for (const ShownActivity& activity : downloaded) EXPECT_GT(activity.distance, 0.0);
  const QStringList names = TreeNames();
  ASSERT_EQ(names.size(), 3);

  // Every page the navigator offers, the lap pages of a racing logger too.
  const std::vector<int> pages = OpenEveryPage();
  EXPECT_EQ(std::set<int>(pages.begin(), pages.end()).size(), static_cast<size_t>(kPageCount));
  EXPECT_EQ(goalWizards, 1);

  struct Case {
    int32_t type;
    const char* name;
    const char* inside;  // what the written file holds of the tracks
  };
  const Case cases[] = {
      {kExportFullHtml, "page.htm", "<html"}, {kExportSingleHtml, "page.mht", "MIME-Version"},
      {kExportKmz, "tracks.kmz", "PK"},       {kExportGpx, "tracks.gpx", "<trkpt"},
      {kExportNmea, "tracks.nmea", "$GP"},    {kExportKml, "tracks.kml", "<coordinates"},
      {kExportCsv, "tracks.csv", ","},
  };
  ASSERT_EQ(std::size(cases), static_cast<size_t>(kExportTypeCount));
  const size_t messagesBefore = messages_.size();
  for (const Case& c : cases) {
    EXPECT_EQ(Export(c.type, Out(c.name)), QStringLiteral("The file is exported successfully!")) << c.name;
    EXPECT_TRUE(Read(Out(c.name)).toLower().contains(QByteArray(c.inside).toLower())) << c.name;
  }
  EXPECT_EQ(Read(Out("tracks.gpx")).count("<trkpt"), PointTotal(downloaded));
  EXPECT_EQ(messages_.size(), messagesBefore) << messages_.back().toStdString();

  // After a restart the same activities with the same figures, pages and points.
  Stop();
  ASSERT_TRUE(Start());
  EXPECT_EQ(ShownActivities(), downloaded);
  EXPECT_EQ(TreeNames(), names);
  EXPECT_EQ(OpenEveryPage(), pages);
  EXPECT_EQ(Export(kExportGpx, Out("again.gpx")), QStringLiteral("The file is exported successfully!"));
  EXPECT_EQ(Read(Out("again.gpx")).count("<trkpt"), PointTotal(downloaded));
}

// Two activities merged on the Activities page export as one track of two segments, and the
// chart's distance axis ends where the merged activity's distance does.
TEST_F(VeloritFlowTest, AMergedActivityExportsEachPieceAsItsOwnSegment) {
  std::filesystem::create_directories(tempPath() / "out");
  ASSERT_TRUE(Start());
  Download();
  Trigger(CMainFrame::kCmdShowActivities);
  CActivityPageDlg* page = Shown<CActivityPageDlg>();
  ASSERT_NE(page, nullptr);
  ModalWatch mergeWatch;
  Answer<CSelectTrackDlg>(mergeWatch, [](CSelectTrackDlg* dialog) {
    dialog->nameEdit()->setText(QStringLiteral("Both"));
    CheckRowsModel* model = dialog->grid()->model();
    for (int row = 0; row < 2; ++row) model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    dialog->okButton()->click();
  });
  page->commandPanel()->mergeLink()->click();
  ASSERT_TRUE(mergeWatch.Handled());
  CSportTrack* merged = nullptr;
  for (CSportTrack* track : Activities())
    if (track->TrackNameView() == u"Both") merged = track;
  ASSERT_NE(merged, nullptr);

  EXPECT_EQ(Export(kExportGpx, Out("merged.gpx")), QStringLiteral("The file is exported successfully!"));
  // Each track of the file with its segments: the merged one is the one track of two.
  const QByteArray gpx = Read(Out("merged.gpx"));
  std::vector<QByteArray> twoPieces;
  for (qsizetype at = gpx.indexOf("<trk>"); at >= 0; at = gpx.indexOf("<trk>", at + 1)) {
    const QByteArray track = gpx.mid(at, gpx.indexOf("</trk>", at) - at);
    if (track.count("<trkseg>") == 2) {
      twoPieces.push_back(track);
    } else {
      EXPECT_EQ(track.count("<trkseg>"), 1);
    }
  }
  ASSERT_EQ(twoPieces.size(), 1u);
  EXPECT_EQ(twoPieces[0].count("<trkpt"), merged->GetPointCount());
  // In the KML each piece is a line string of its own.
  EXPECT_EQ(Export(kExportKml, Out("merged.kml")), QStringLiteral("The file is exported successfully!"));
  const QByteArray kml = Read(Out("merged.kml"));
  EXPECT_EQ(kml.count("<name>Both</name>"), 2) << kml.left(2000).toStdString();
  EXPECT_EQ(kml.count("<LineString>"), static_cast<qsizetype>(Activities().size()) + 1);

  CSportGraphWnd chart(0);
  chart.SetData(merged->GetLine(), false);
  EXPECT_NEAR(static_cast<double>(chart.GetView().total), merged->GetTotalDistance() * 1000.0, 1.0);
}

// A typed name is written as typed in the folder the dialog shows; a name the file system refuses
// is reported with the file and the reason, and Back leads to another try.
TEST_F(VeloritFlowTest, TypedExportNamesAreKeptAndARefusedOneCanBeRetried) {
  std::filesystem::create_directories(tempPath() / "out");
  ASSERT_TRUE(Start());
  Download();
  const QString typed = Out("page & \"q\" <1>");
  EXPECT_EQ(Export(kExportFullHtml, typed), QStringLiteral("The file is exported successfully!"));
  EXPECT_TRUE(Read(typed + QStringLiteral(".htm")).contains("<html"));
  EXPECT_FALSE(QFileInfo::exists(Out("q.htm")));
  EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("q.htm"))));

  const QString refused = Out(std::string(300, 'n') + ".gpx");
  const QString kept = Out("second try.gpx");
  QString failed, done;
  bool back = false;
  const size_t messagesBefore = messages_.size();
  ModalWatch wizardWatch, dialogWatch;
  Answer<CExportWizard>(wizardWatch, [&](CExportWizard* wizard) {
    wizard->WelcomePage()->SetType(kExportGpx);
    wizard->next();
    wizard->TrackPage()->Grid()->model()->SetHeaderChecked(true);
    Answer<QFileDialog>(dialogWatch, [&](QFileDialog* dialog) { TypeName(dialog, refused); });
    wizard->next();
    failed = wizard->FinishPage()->Message()->text();
    back = wizard->button(QWizard::BackButton)->isEnabled();
    KeepScreenshot(*wizard, "export-failed.png");
    wizard->back();
    Answer<QFileDialog>(dialogWatch, [&](QFileDialog* dialog) { TypeName(dialog, kept); });
    wizard->next();
    done = wizard->FinishPage()->Message()->text();
    EXPECT_FALSE(wizard->button(QWizard::BackButton)->isEnabled()) << "a written file is not written again";
    wizard->button(QWizard::FinishButton)->click();
  });
  Trigger(CMainFrame::kCmdExportWizard);
  ASSERT_TRUE(wizardWatch.Handled());
  EXPECT_EQ(failed, QStringLiteral("Failed to export track(s)!"));
  EXPECT_TRUE(back);
  ASSERT_EQ(messages_.size(), messagesBefore + 1);
  EXPECT_TRUE(messages_.back().contains(refused)) << messages_.back().toStdString();
  EXPECT_TRUE(messages_.back().contains(QStringLiteral("File name too long"))) << messages_.back().toStdString();
  EXPECT_EQ(done, QStringLiteral("The file is exported successfully!"));
  EXPECT_TRUE(Read(kept).contains("<trkpt"));
}

// A quit of the program (Ctrl+C, SIGTERM, a logout) in the middle of a download through the import
// wizard from a logger on a slow line ends the read where it is: the loop ends soon after, the
// cut-off read makes no activity and leaves no track file, and the activities stored before stay.
// A workspace that takes no lock file (a folder has its name, as good as a read-only workspace) is
// told at once with its folder and the reason, and the run ends with a failure.
TEST_F(VeloritFlowTest, AWorkspaceThatCannotBeWrittenIsToldAtOnceAndEndsTheRun) {
  std::filesystem::create_directories(tempPath() / "ws" / "db.v5" / "single");
  QTimer::singleShot(0, QCoreApplication::instance(), [this] { Start(); });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  limit.start(30000);
  EXPECT_EQ(QCoreApplication::exec(), 1);
  const QString folder = QString::fromStdString((tempPath() / "ws").string());
  EXPECT_TRUE(std::any_of(messages_.begin(), messages_.end(), [&](const QString& text) {
    return text.contains(folder) && text.contains(QStringLiteral("cannot be written: Is a directory."));
  })) << (messages_.empty() ? std::string("no message") : messages_.back().toStdString());
  EXPECT_FALSE(CSportDB::Instance().HoldsLock());
}

TEST_F(VeloritFlowTest, AQuitMidDownloadCancelsTheReadAndKeepsTheStoredActivities) {
  ASSERT_TRUE(Start());
  Download();
  const std::vector<ShownActivity> stored = ShownActivities();
  ASSERT_EQ(stored.size(), 3u);
  const uint64_t wholeRead = logger_->state().bytesOut;
  const auto entries = [] {
    std::set<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(WorkspaceMgr::Instance().GetWorkspaceFolder().GetStr())))
      found.insert(entry.path());
    return found;
  };
  const std::set<std::filesystem::path> files = entries();

  // The same log again, from a logger on a 115200 baud line.
  FakeParamLogger::Options options;
  options.pacingBaud = 115200;
  logger_ = std::make_unique<FakeParamLogger>(options);
  FakeParamLogger::State state = logger_->state();
  state.records = 3000;
  logger_->setState(state);
  const std::vector<int32_t> ports = offerPorts({{logger_->devicePath(), kAdapter}});
  ASSERT_EQ(ports.size(), 1u);
  LoggerLinkSettings{false, ports[0]}.Write();
  bool started = false;
  modals.Add([&started](QWidget* modal) {
    auto* wizard = dynamic_cast<CImportWizard*>(modal);
    if (!wizard || started) return false;
    started = true;
    wizard->next();
    return true;
  });
  const std::chrono::milliseconds after = testsupport::QuitDuringRun(
      [&] { Trigger(CMainFrame::kCmdImportWizard); },
      // Mid-download: some record sentences went out.
      [&] { return logger_->state().bytesOut > 4000; });
  EXPECT_TRUE(started);
  EXPECT_LT(after.count(), 2000);
  EXPECT_LT(logger_->state().bytesOut, wholeRead / 2) << "the read stopped at the quit";
  EXPECT_EQ(logger_->state().records, 3000u) << "the log stays on the logger";
  EXPECT_EQ(ShownActivities(), stored);
  EXPECT_EQ(entries(), files) << "no track file of the cut-off read";
  Stop();
  ASSERT_TRUE(Start());
  EXPECT_EQ(ShownActivities(), stored);
}

// A quit of the program (the signal handler's exit) while the Map Editor is open with a point
// removed ends the editor without OK: the exit stores none of its edits and leaves no backup
// beside the track files, and the next start shows the activities as they were.
TEST_F(VeloritFlowTest, AQuitWithTheMapEditorOpenStoresNoneOfItsEditsAndLeavesNoBackup) {
  ASSERT_TRUE(Start());
  Download();
  const std::vector<ShownActivity> stored = ShownActivities();
  ASSERT_EQ(stored.size(), 3u);
  Trigger(CMainFrame::kCmdShowActivities);
  CActivityPageDlg* page = Shown<CActivityPageDlg>();
  ASSERT_NE(page, nullptr);
  CSportTrack* track = page->tree()->GetSelectedTrack();
  ASSERT_NE(track, nullptr);
  const int32_t points = track->GetPointCount();
  bool removed = false;
  modals.Add([&](QWidget* modal) {
    auto* editor = dynamic_cast<CActivityTrackEditDlg*>(modal);
    if (!editor) return false;
    CMainAreaMapWnd* map = editor->AreaMap();
    EXPECT_TRUE(QtApp::waitFor([&] { return map->isVisible() && map->width() > 100; }));
    const std::vector<SportTrackPoint_S> line = ReadTrackPoints(track->GetLine());
    const SportTrackPoint_S& point = line.at(line.size() / 2);
    if (map->SelectAtPoint(map->CoordinateToPixel(duCoordinate_C(point.lon, point.lat, point.alt)), {}))
      map->RunCommand(CMainAreaMapWnd::kCmdRemove);
    removed = ReadTrackPoints(track->GetLine()).size() < line.size();
    return true;
  });
  // The program's own loop, quit as the signal handler quits it once the point is gone.
  testsupport::QuitDuringRun([&] { RunMapEditorCommand(page); }, [&] { return removed; });
  ASSERT_TRUE(removed);
  EXPECT_EQ(track->GetPointCount(), points) << "the edit is undone at once";
  Stop();
  const std::filesystem::path database = std::filesystem::path(runFolder() / "ws" / "db.v5");
  for (const auto& entry : std::filesystem::directory_iterator(database)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find("_Copy"), std::string::npos) << name;
    EXPECT_EQ(name.find("_Discard"), std::string::npos) << name;
  }
  ASSERT_TRUE(Start());
  EXPECT_EQ(ShownActivities(), stored);
}

// What a write past the file size limit met: whether it ran on the interface thread, and whether
// the interface thread handled an event while the write waited.
std::thread::id g_interfaceThread;
std::atomic<int> g_exceededOnInterface{0};
std::atomic<int> g_exceededOnWorker{0};
std::atomic<bool> g_exceeded{false};
std::atomic<bool> g_eventAfterExceeding{false};

// On the writing thread, before its write fails: holds the write until the interface thread has
// handled an event, for at most 3 s (it never will when the write is its own).
void HoldTheWriteForAnEvent(int) {
  (std::this_thread::get_id() == g_interfaceThread ? g_exceededOnInterface : g_exceededOnWorker)++;
  g_exceeded.store(true);
  const timespec tenMs{0, 10'000'000};
  for (int i = 0; i < 300 && !g_eventAfterExceeding.load(); ++i) nanosleep(&tenMs, nullptr);
}

// When no backup of the track file can be made (here the file size limit cuts its copy), the Map
// Editor tells so and why and does not open: no edit could be undone with Cancel. The copy runs on
// a worker while the windows go on handling their events.
TEST_F(VeloritFlowTest, TheMapEditorDoesNotOpenWithoutABackupAndSaysWhy) {
  ASSERT_TRUE(Start());
  Download();
  Trigger(CMainFrame::kCmdShowActivities);
  CActivityPageDlg* page = Shown<CActivityPageDlg>();
  ASSERT_NE(page, nullptr);
  CSportTrack* track = page->tree()->GetSelectedTrack();
  ASSERT_NE(track, nullptr);
  const std::filesystem::path database(WorkspaceMgr::Instance().GetProjectFolder().GetStr());
  ASSERT_NE(track->GetLine(), nullptr);
  // The backup's copy of the track file fails at its last byte.
  const std::uintmax_t size =
      std::filesystem::file_size(database / std::filesystem::path(track->GetTrackFile().GetStr()) / "oxuser.poi");
  bool opened = false;
  modals.Add([&opened](QWidget* modal) {
    auto* editor = dynamic_cast<CActivityTrackEditDlg*>(modal);
    if (!editor) return false;
    opened = true;
    editor->reject();
    return true;
  });
  messages_.clear();
  g_interfaceThread = std::this_thread::get_id();
  QTimer events;
  QObject::connect(&events, &QTimer::timeout, [] {
    if (g_exceeded.load()) g_eventAfterExceeding.store(true);
  });
  events.start(5);
  {
    const testsupport::FileSizeLimit limit(size - 1, &HoldTheWriteForAnEvent);
    RunMapEditorCommand(page);
  }
  EXPECT_FALSE(opened);
  EXPECT_EQ(g_exceededOnInterface.load(), 0) << "the backup is copied on a worker";
  EXPECT_GT(g_exceededOnWorker.load(), 0);
  EXPECT_TRUE(g_eventAfterExceeding.load()) << "the windows handle their events during the copy";
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_TRUE(messages_[0].contains(QStringLiteral("cannot be opened in the Map Editor"))) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(LangQString(track->GetTrackFile()))) << messages_[0].toStdString();
  EXPECT_TRUE(messages_[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << messages_[0].toStdString();
}

// An exit with one track file that cannot be written or read (a folder where its journal goes)
// tells it in the user's words and why. That file's changes, held only in memory, are given up, so its
// activities take the figures of what it holds; the rest is kept in the working copy, as the new
// track file cannot be stored, and the next start offers it, with the rename of an activity.
TEST_F(VeloritFlowTest, ATrackFileThatCannotBeWrittenIsToldAtExitAndTheRestIsOfferedAtTheNextStart) {
  ASSERT_TRUE(Start());
  Download();
  std::vector<CSportTrack*> activities = Activities();
  ASSERT_EQ(activities.size(), 3u);
  CSportTrack* bad = activities[0];
  CSportTrack* renamed = activities[1];
  ASSERT_NE(bad->GetTrackFile().GetStr(), nullptr);
  // Viewing the activity opens its track file, which every save then commits.
  ASSERT_NE(bad->GetLine(), nullptr);
  const std::filesystem::path file =
      std::filesystem::path(WorkspaceMgr::Instance().GetProjectFolder().GetStr()) /
      std::filesystem::path(bad->GetTrackFile().GetStr()) / "oxuser.poi";
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::filesystem::path journal(file.string() + "-journal");
  ASSERT_TRUE(std::filesystem::create_directory(journal));
  renamed->Rename(utWString_C(u"Renamed before the exit"));
  messages_.clear();
  Stop();
  std::filesystem::remove(journal);
  // The file, opened again as it last committed, may also be told as unreadable.
  const auto saved = std::find_if(messages_.begin(), messages_.end(), [](const QString& text) {
    return text.startsWith(QStringLiteral("Velorit could not save"));
  });
  ASSERT_NE(saved, messages_.end())
      << QStringList(messages_.begin(), messages_.end()).join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(std::count_if(messages_.begin(), messages_.end(),
                          [](const QString& text) {
                            return text.startsWith(QStringLiteral("Velorit could not save"));
                          }),
            1);
  // In the user's words: the activities and the workspace folder, not the program's own files.
  EXPECT_TRUE(saved->startsWith(QStringLiteral("Velorit could not save your activities in"))) << saved->toStdString();
  EXPECT_FALSE(saved->contains(QString::fromStdString(file.string()))) << saved->toStdString();
  EXPECT_TRUE(saved->contains(QStringLiteral("offered at the next start"))) << saved->toStdString();
  messages_.clear();
  ASSERT_TRUE(Start());
  const auto offer = std::find_if(messages_.begin(), messages_.end(), [](const QString& text) {
    return text.contains(QStringLiteral("Store them now?"));
  });
  ASSERT_NE(offer, messages_.end()) << "the kept work is offered";
  EXPECT_TRUE(offer->contains(QStringLiteral("the changes to your activities"))) << offer->toStdString();
  // The track files the failed save left behind hold the lines they stored: only the renamed
  // activity differs.
  EXPECT_TRUE(offer->contains(QStringLiteral("\nChanged: 1 activity changed (\"Renamed before the exit\");")))
      << offer->toStdString();
  QStringList names;
  for (CSportTrack* track : Activities()) names << LangQString(track->GetTrackName());
  EXPECT_TRUE(names.contains(QStringLiteral("Renamed before the exit"))) << names.join(", ").toStdString();
}

// A track file damaged between two runs is told once, with its file and why, when its activities
// are shown; they stay listed with their stored figures.
TEST_F(VeloritFlowTest, ADamagedTrackFileIsToldOnceAndItsActivitiesStayListed) {
  ASSERT_TRUE(Start());
  Download();
  const std::vector<ShownActivity> stored = ShownActivities();
  ASSERT_EQ(stored.size(), 3u);
  const std::filesystem::path file = runFolder() / "ws" / "db.v5" /
                                     std::filesystem::path(Activities()[0]->GetTrackFile().GetStr()) /
                                     "oxuser.poi";
  Stop();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(8192, '#');
  ASSERT_TRUE(Start());
  messages_.clear();
  Trigger(CMainFrame::kCmdShowActivities);
  CActivityPageDlg* page = Shown<CActivityPageDlg>();
  ASSERT_NE(page, nullptr);
  const QString told = QStringLiteral("The track file \"%1\" cannot be read: file is not a database.")
                           .arg(QString::fromStdString(file.string()));
  const auto count = [&] {
    return std::count_if(messages_.begin(), messages_.end(),
                         [&](const QString& text) { return text.startsWith(told); });
  };
  EXPECT_TRUE(QtApp::waitFor([&] { return count() > 0; }, 10000));
  for (CSportTrack* track : Activities()) EXPECT_EQ(track->GetLine(), nullptr);
  // Whatever else the page reads of the file comes in the time left.
  QtApp::waitFor([] { return false; }, 500);
  EXPECT_EQ(count(), 1)
      << QStringList(messages_.begin(), messages_.end()).join(QStringLiteral(" | ")).toStdString();
  const std::vector<ShownActivity> listed = ShownActivities();
  ASSERT_EQ(listed.size(), 3u);
  for (size_t i = 0; i < listed.size(); ++i) {
    EXPECT_EQ(listed[i].name, stored[i].name);
    EXPECT_EQ(listed[i].distance, stored[i].distance);
  }
  // The activity's own windows say it where its route would be drawn: the summary, the map and
  // the chart.
  page->tree()->SelectTrack(Activities()[0]);
  const QString note = QStringLiteral("The track file of this activity cannot be read: file is not a database.");
  auto* summary = dynamic_cast<CActivitySummaryDlg*>(page->GetSummaryDlg());
  ASSERT_NE(summary, nullptr);
  EXPECT_TRUE(QtApp::waitFor([&] { return summary->Note()->isVisible(); }));
  EXPECT_TRUE(summary->Note()->text().startsWith(note)) << summary->Note()->text().toStdString();
  page->workArea()->tabBar()->setCurrentIndex(1);
  auto* map = dynamic_cast<CActivityMapDlg*>(page->GetMapDlg());
  auto* graph = dynamic_cast<CActivityGraphDlg*>(page->GetGraphDlg());
  ASSERT_TRUE(map && graph);
  EXPECT_TRUE(QtApp::waitFor([&] { return map->Note()->isVisible() && graph->Note()->isVisible(); }));
  EXPECT_TRUE(map->Note()->text().startsWith(note)) << map->Note()->text().toStdString();
  EXPECT_TRUE(graph->Note()->text().startsWith(note)) << graph->Note()->text().toStdString();
  KeepScreenshot(*frame(), "damaged-track-file.png");
  page->workArea()->tabBar()->setCurrentIndex(0);
}

// File > Exit after a download, an activity shown and its track opened on the Map Editor ends the
// program as its main function does (the event loop ends, the frame goes, the exit steps run, the
// application object goes, the process ends), in a process of its own, so that what the
// sanitizers find while the statics go is told by the exit code.
// A download that brings nothing new leaves the activity the tree selects on the Summary tab and on
// the Graph tab's map and chart.
TEST_F(VeloritFlowTest, ADownloadWithNothingNewKeepsTheSelectedActivityShown) {
  ASSERT_TRUE(Start());
  Download();
  ASSERT_EQ(ShownActivities().size(), 3u);
  Trigger(CMainFrame::kCmdShowActivities);
  CActivityPageDlg* page = Shown<CActivityPageDlg>();
  ASSERT_NE(page, nullptr);
  page->workArea()->tabBar()->setCurrentIndex(1);
  page->workArea()->tabBar()->setCurrentIndex(0);
  CSportTrack* selected = page->tree()->GetSelectedTrack();
  ASSERT_NE(selected, nullptr);

  Download();
  EXPECT_EQ(ShownActivities().size(), 3u);
  EXPECT_EQ(page->tree()->GetSelectedTrack(), selected);
  auto* summary = dynamic_cast<CActivitySummaryDlg*>(page->GetSummaryDlg());
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->GetTrack(), selected);
  EXPECT_EQ(summary->MapTab()->Map()->GetCurrentTrack(), selected);
  page->workArea()->tabBar()->setCurrentIndex(1);
  auto* map = dynamic_cast<CActivityMapDlg*>(page->GetMapDlg());
  auto* graph = dynamic_cast<CActivityGraphDlg*>(page->GetGraphDlg());
  ASSERT_TRUE(map && graph);
  EXPECT_EQ(map->MapTab()->Map()->GetCurrentTrack(), selected);
  EXPECT_EQ(graph->GetTrack(), selected);
}

TEST_F(VeloritFlowTest, FileExitAfterADownloadAndTheMapEditorEndsTheProgramNormally) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (!Start()) std::exit(10);
        Download();
        if (ShownActivities().size() != 3u) std::exit(11);
        Trigger(CMainFrame::kCmdShowActivities);
        CActivityPageDlg* page = Shown<CActivityPageDlg>();
        if (!page) std::exit(12);
        CSportTrack* track = page->tree()->GetSelectedTrack();
        auto* summary = dynamic_cast<CActivitySummaryDlg*>(page->GetSummaryDlg());
        if (!track || !summary || summary->MapTab()->Map()->GetCurrentTrack() != track) std::exit(13);
        bool edited = false;
        modals.Add([&edited](QWidget* modal) {
          auto* editor = dynamic_cast<CActivityTrackEditDlg*>(modal);
          if (!editor) return false;
          edited = QtApp::waitFor([editor] { return editor->AreaMap()->isVisible(); });
          editor->reject();
          return true;
        });
        RunMapEditorCommand(page);
        if (!edited) std::exit(14);
        QTimer::singleShot(0, frame(), [this] { Trigger(CMainFrame::kCmdExit); });
        // A frame that stays open would hold the loop: that is an exit code of its own.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(15); });
        const int loopResult = QApplication::exec();
        app->DestroyMainFrame();
        const int exitCode = app->DoExit(loopResult);
        app.reset();
        // The application object goes before the statics, as it does at the end of main.
        delete qApp;
        std::exit(::testing::Test::HasFailure() ? 16 : exitCode);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
