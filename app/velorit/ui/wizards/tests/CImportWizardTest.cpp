/*
 * Drives the logger import wizard against a fake logger and checks what reaches the sport
 * database, the track file folders, the message boxes and the logger's own log. Typically a test
 * sets the fake's record count or fault, lets ReadLog run the read, checks the page it led to,
 * changes rows or boxes on the selection page, and calls accept. The read runs on a worker, so
 * tests wait by running the event loop rather than blocking. The fake logger, the active user and
 * the recorded messages are fixture state; a test that swaps the logger writes the link settings
 * before it starts the read.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "velorit/ui/wizards/CDlgImportProgress.h"
#include "velorit/ui/wizards/CImportWizard.h"
#include "velorit/ui/wizards/CImportWizardWelcomeView.h"
#include "velorit/ui/frame/CMainFrame.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/ui/wizards/CWizardSelLine.h"
#include "CloseAsUser.h"
#include "LoggerResult.h"
#include "velorit/ui/commands/tests/LoggerUserFixture.h"
#include "Screenshots.h"
#include "velorit/SportSaveFailure.h"
#include "velorit/VeloritHubCodes.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"
#include "utProgramHubs.h"
#include "SportPointTable.h"
#include "vrkLineOps.h"
#include "vrkProject.h"
#include "vrkProjectFile.h"
#include "vrkWayPointOps.h"

namespace {

// The application hub's broadcasts: code and, for the sport data records, kind.
class HubLog {
 public:
  // The hub keeps this object's address as the callback's user pointer, so the object must stay in
  // place until the destructor unregisters it. That is why copying is deleted: a copy would
  // unregister an id it does not own.
  HubLog() { m_id = GetAppMsgHub().Register(&Record, this); }
  ~HubLog() { GetAppMsgHub().Unregister(m_id); }
  HubLog(const HubLog&) = delete;
  HubLog& operator=(const HubLog&) = delete;

  // Runs parallel to activities: Record appends one entry to each per broadcast, so the same index
  // in both describes the same broadcast.
  std::vector<std::pair<int32_t, int32_t>> events;
  // The activity of each broadcast that selects one, else null.
  std::vector<CSportTrack*> activities;

 private:
  // Static because the hub takes a plain function; the user pointer leads back to the log. A
  // broadcast with a code other than kAppHubSportDataChanged is stored with kind -1, so an
  // expected pair can tell it from a data record.
  static int32_t Record(int32_t sender, int32_t code, utHubParam_C param, void* user) {
    auto* self = static_cast<HubLog*>(user);
    EXPECT_EQ(sender, -1);
    const int32_t kind = code == kAppHubSportDataChanged ? param.Read(kAppHubSportDataChanged).kind : -1;
    self->events.emplace_back(code, kind);
    self->activities.push_back(param.Read(kAppHubActivitySelected));
    return 0;
  }
  int32_t m_id = 0;
};

class CImportWizardTest : public LoggerUserFixture {
 protected:
  void SetUp() override {
    LoggerUserFixture::SetUp();
    // The state is taken as a copy, changed and set back, which leaves its other values as they
    // were. The tests that read this log unchanged expect 120 records to give one ride.
    FakeParamLogger::State state = logger_->state();
    state.records = 120;
    logger_->setState(state);
  }

  // Next on the welcome page, then the read until the wizard shows the page it leads to.
  bool ReadLog(CImportWizard& wizard) {
    wizard.resize(1280, 800);
    wizard.show();
    KeepScreenshot(wizard, "import-welcome.png");
    wizard.next();
    KeepScreenshot(wizard, "import-progress.png");
    // Both conditions are needed: the worker may be done before the wizard has left the progress
    // page. True means only that the read ended, since a failed read also leaves that page by
    // going back to the welcome page; callers check currentId to tell the two apart. False means
    // 120 seconds went by.
    return QtApp::waitFor([&] { return !wizard.Reader().IsBusy() && wizard.currentId() != CImportWizard::kProgressPage; },
                          120000);
  }

  // The user's activities.
  std::vector<CSportTrack*> Tracks() const {
    utList_C<CSportTrack*> list;
    CSportTrackFilter filter;
    filter.Clear();
    user_->QueryTracks(filter, list, false);
    std::vector<CSportTrack*> tracks;
    // GetNext returns the entry and moves position on, so the loop header has no step of its own;
    // an empty list gives an empty vector.
    for (utListNode_S* position = list.GetHeadPosition(); position;)
      tracks.push_back(utList_C<CSportTrack*>::GetNext(position));
    return tracks;
  }

  // The track file folders of a folder, by name.
  static std::vector<std::filesystem::path> TrackFolders(const std::filesystem::path& parent) {
    std::vector<std::filesystem::path> folders;
    for (const auto& entry : std::filesystem::directory_iterator(parent))
      if (entry.path().filename().u16string().starts_with(CSportUser::kTrackFileStem))
        folders.push_back(entry.path());
    // A directory iterator gives entries in no fixed order, so the names are sorted to give
    // callers a stable result.
    std::sort(folders.begin(), folders.end());
    return folders;
  }

  // A new fake logger holding the records, made to misbehave by the fault, on the one adapter port
  // offered; that port, or -1 when it is not offered.
  int32_t NewLogger(uint32_t records, void (*fault)(FakeParamLogger&) = nullptr,
                    FakeParamLogger::Options options = {}) {
    // Replaces the fixture's logger, so the request list and clear count of the old one are gone.
    // The records are set before the fault is applied, and both before the port is offered, so
    // nothing can connect to a half-prepared fake.
    logger_ = std::make_unique<FakeParamLogger>(options);
    FakeParamLogger::State state = logger_->state();
    state.records = records;
    logger_->setState(state);
    if (fault) fault(*logger_);
    const std::vector<int32_t> ports = offerPorts({{logger_->devicePath(), kAdapter}});
    // Callers must check for -1 before they write the result into LoggerLinkSettings.
    return ports.size() == 1 ? ports[0] : -1;
  }

  // Matches the reminder by its full wording, so a change to that text in the wizard has to be
  // made here too, or the tests that expect no reminder would pass without checking anything.
  bool Reminded() const { return shown(QStringLiteral("Please connect to data logger and turn on the switch before read log data.")); }
};

TEST_F(CImportWizardTest, FinishImportsTheCheckedRowsThenClearsTheLogger) {
  CImportWizard wizard(false, nullptr);
  // Chosen before the read: index 1 must become both the stored default sport type and the type of
  // the rows the read makes.
  wizard.WelcomePage()->SportTypeBox()->setCurrentIndex(1);
  ASSERT_TRUE(ReadLog(wizard));
  EXPECT_TRUE(Reminded());
  EXPECT_EQ(CRegistrySetting::g_GetDefaultSportType(), 1);
  ASSERT_EQ(wizard.currentId(), CImportWizard::kSelectionPage);
  SelLineModel* rows = wizard.SelectionPage()->Grid()->model();
  ASSERT_EQ(rows->rowCount(), 1);
  EXPECT_EQ(rows->Rows()[0].sportType, 1) << "the welcome page's choice";
  EXPECT_TRUE(rows->Rows()[0].checked);
  // Column 1 holds the row's sport type. Changing it from 1 to 5 shows that the import takes the
  // row's own value and not the welcome page's choice.
  rows->setData(rows->index(0, 1), 5, Qt::EditRole);
  KeepScreenshot(wizard, "import-tracks.png");
  wizard.SelectionPage()->ClearLogBox()->setChecked(true);
  wizard.SelectionPage()->RemoveDriftBox()->setChecked(true);
  // Registered after the read and just before accept, so the log starts with the broadcasts of the
  // import itself.
  HubLog hub;
  wizard.accept();
  const std::vector<CSportTrack*> tracks = Tracks();
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_EQ(tracks.front()->GetSportType(), 5);
  EXPECT_EQ(logger_->state().clears, 1);
  // Stops the test before n - 3 could wrap below zero. With exactly four events, index 0 is the
  // line change and 1, 2 and 3 are the saved, changed and selected broadcasts; any further events
  // lie between the first and the last three and are not checked.
  ASSERT_GE(hub.events.size(), 4u);
  EXPECT_EQ(hub.events.front(),
            std::make_pair(int32_t{kAppHubSportDataChanged}, int32_t{SportDataChange_S::kLinePointsChanged}));
  const size_t n = hub.events.size();
  EXPECT_EQ(hub.events[n - 3].first, kAppHubImportSaved);
  EXPECT_EQ(hub.events[n - 2], std::make_pair(int32_t{kAppHubSportDataChanged}, int32_t{SportDataChange_S::kChanged}));
  EXPECT_EQ(hub.events[n - 1].first, kAppHubActivitySelected);
  // The selection comes last and must carry the very track object that the query returns.
  EXPECT_EQ(hub.activities[n - 1], tracks.front());
}

// While the worker reads the logger, the interface thread goes on walking the open track files (as
// a Save does); the read's new track file joins them on the interface thread, and the import uses it.
TEST_F(CImportWizardTest, TheOpenTrackFilesServeTheInterfaceWhileTheWizardReads) {
  CImportWizard wizard(false, nullptr);
  int walks = 0;
  QTimer walker;
  QObject::connect(&walker, &QTimer::timeout, [&] {
    SportSaveFailure_S failure;
    EXPECT_TRUE(CSportTrack::SaveTrackFiles(failure));
    ++walks;
  });
  // A timer of interval 0 fires whenever the event loop has nothing else to do, so the save runs
  // over and over on the interface thread while ReadLog waits.
  walker.start(0);
  ASSERT_TRUE(ReadLog(wizard));
  walker.stop();
  // Without at least one walk the test would prove nothing about sharing the track files during a
  // read.
  EXPECT_GT(walks, 0);
  ASSERT_EQ(wizard.currentId(), CImportWizard::kSelectionPage);
  wizard.accept();
  const std::vector<CSportTrack*> tracks = Tracks();
  ASSERT_EQ(tracks.size(), 1u);
  EXPECT_NE(tracks.front()->GetLine(), nullptr) << "the track's geometry is in the read's track file";
}

TEST_F(CImportWizardTest, AFailedSaveKeepsTheLog) {
  CImportWizard wizard(true, nullptr);
  ASSERT_TRUE(ReadLog(wizard));
  EXPECT_FALSE(Reminded()) << "no reminder when started to read the logger";
  // Stands in for the wizard's save and returns 1, a failure; success is 0, as with SaveAll. The
  // clear box is ticked below, so the failed save is what must hold the clear back.
  wizard.SetSaver([] { return 1; });
  wizard.SelectionPage()->ClearLogBox()->setChecked(true);
  wizard.accept();
  EXPECT_EQ(logger_->state().clears, 0);
  EXPECT_GT(logger_->state().records, 0u);
  EXPECT_TRUE(shown(QStringLiteral("The activities could not be saved, so the logger keeps its log.")));
}

TEST_F(CImportWizardTest, AFailedSaveIsToldWithItsFileWhenTheLogIsKeptToo) {
  CImportWizard wizard(true, nullptr);
  ASSERT_TRUE(ReadLog(wizard));
  // Saving must work before the journal is blocked, so a failure during accept comes from the
  // folder made below.
  ASSERT_EQ(CSportDB::Instance().SaveAll(), 0);
  // A folder where the sport database's journal goes makes its next commit fail.
  const std::filesystem::path database =
      std::filesystem::path(WorkspaceMgr::Instance().GetProjectFolder().GetStr()) / "oxuser.poi";
  const std::filesystem::path journal(database.string() + "-journal");
  ASSERT_TRUE(std::filesystem::create_directory(journal));
  wizard.SelectionPage()->ClearLogBox()->setChecked(false);
  wizard.accept();
  // Removed before the checks, so that a failed check does not leave the database unable to
  // commit.
  std::filesystem::remove(journal);
  // Only the start of the message is fixed. The reason after the colon comes from the failure
  // itself, so the search below compares with startsWith.
  const QString told = QStringLiteral("The change could not be saved to %1: ").arg(QString::fromStdString(database.string()));
  EXPECT_TRUE(std::any_of(messages_.begin(), messages_.end(),
                          [&](const QString& text) { return text.startsWith(told); }))
      << told.toStdString()
      << " in: " << QStringList(messages_.begin(), messages_.end()).join(QStringLiteral(" | ")).toStdString();
  EXPECT_EQ(logger_->state().clears, 0);
}

TEST_F(CImportWizardTest, NoReminderAfterDontShowAgain) {
  // Stores an answer of OK with the do-not-show flag under the name of the welcome page's
  // reminder, before the wizard starts, so the box must be skipped.
  XMessageBoxWriteRemembered(u"", XMessageBoxValueName(u"ImportWizardWelcomeView", 211).GetStr(),
                             XMB::kIdOk | XMB::kDontShow);
  CImportWizard wizard(false, nullptr);
  ASSERT_TRUE(ReadLog(wizard));
  EXPECT_FALSE(Reminded());
  // Writes 0 over the remembered answer, so the reminder is not held back in whatever runs next.
  XMessageBoxWriteRemembered(u"", XMessageBoxValueName(u"ImportWizardWelcomeView", 211).GetStr(), 0);
}

TEST_F(CImportWizardTest, OnTheProgressPageOnlyCancelIsUsable) {
  CImportWizard wizard(true, nullptr);
  // A button of a window that is not shown is not visible either, so this says something only
  // after wizard.show().
  const auto usable = [&](QWizard::WizardButton which) {
    return wizard.button(which)->isVisible() && wizard.button(which)->isEnabled();
  };
  // QWizard puts the commit button in place of the next button on a commit page; equal texts keep
  // the user from seeing a difference.
  EXPECT_EQ(wizard.button(QWizard::CommitButton)->text(), wizard.button(QWizard::NextButton)->text());
  wizard.resize(1280, 800);
  wizard.show();
  wizard.next();
  ASSERT_EQ(wizard.currentId(), CImportWizard::kProgressPage);
  EXPECT_FALSE(usable(QWizard::BackButton)) << "while the log is read";
  EXPECT_FALSE(usable(QWizard::NextButton));
  EXPECT_TRUE(usable(QWizard::CancelButton));
  ASSERT_TRUE(QtApp::waitFor([&] { return wizard.currentId() == CImportWizard::kSelectionPage; }, 120000));
  EXPECT_TRUE(usable(QWizard::BackButton));
  // The progress page can also be reached backwards, and the same three buttons must behave as on
  // the way forward.
  wizard.back();
  ASSERT_EQ(wizard.currentId(), CImportWizard::kProgressPage);
  EXPECT_FALSE(usable(QWizard::BackButton));
  EXPECT_FALSE(usable(QWizard::NextButton));
  EXPECT_TRUE(usable(QWizard::CancelButton));
}

TEST_F(CImportWizardTest, CancelEscapeAndTheCloseBoxEndTheReadAtEveryStage) {
  struct Stage {
    const char* name;
    bool autoScan;
    // Makes the fake misbehave; the request the stage waits on is then received.
    void (*fault)(FakeParamLogger&);
    const char* request;
  };
  // Unanswered, each stage would hold the worker for 5 to 36 seconds of re-sends.
  const Stage stages[] = {
      {"port scan", true, [](FakeParamLogger& f) { f.IgnoreParameter(23); }, "KV519,2,23"},
      {"device-name query", false, [](FakeParamLogger& f) { f.IgnoreParameter(23); }, "KV519,2,23"},
      {"download", false, [](FakeParamLogger& f) { f.IgnoreParameter(21); }, "KV519,0,21"},
      {"unplugged mid-download", false, [](FakeParamLogger& f) { f.UnplugAfterRecords(70); }, "KV519,0,21"},
  };
  // Read once before the loop, because each pass overwrites the settings. Read inside, the scan
  // stage would add 1 to its own earlier value: port + 1, then port + 2.
  const int32_t port = LoggerLinkSettings::Read().comPort;
  for (const Stage& stage : stages) {
    for (const testsupport::CloseWay way : testsupport::kCloseWays) {
      const std::string name = std::string(stage.name) + ", " + testsupport::CloseWayName(way);
      // Each pass gets a fresh fake, so its request list starts empty and a match below comes from
      // this pass's wizard.
      const int32_t offered = NewLogger(600, stage.fault);
      ASSERT_GT(offered, 0);
      // The scan stage stores port + 1 with autoScan on; the other stages turn the scan off and
      // store the port just offered, so they go straight to the fake.
      LoggerLinkSettings{stage.autoScan, stage.autoScan ? port + 1 : offered}.Write();
      CImportWizard wizard(true, nullptr);
      wizard.show();
      wizard.next();
      ASSERT_EQ(wizard.currentId(), CImportWizard::kProgressPage) << name;
      ASSERT_TRUE(QtApp::waitFor(
          [&] {
            // One copy is searched, so begin and end belong to the same list even while the worker
            // sends more requests.
            const std::vector<std::string> requests = logger_->state().requests;
            return std::any_of(requests.begin(), requests.end(),
                               [&](const std::string& body) { return body.rfind(stage.request, 0) == 0; });
          },
          10000))
          << name;
      ASSERT_TRUE(testsupport::CloseAsUser(wizard, way)) << name;
      // The limit of 3 seconds is below the shortest re-send time of 5 seconds, so a pass shows
      // that the close ended the read and not that the worker gave up by itself.
      EXPECT_TRUE(QtApp::waitFor([&] { return !wizard.isVisible(); }, 3000)) << name;
      EXPECT_EQ(wizard.result(), QDialog::Rejected) << name;
      EXPECT_FALSE(wizard.Reader().IsBusy()) << name;
      // A read that was cut short must not look like a success, which is 0.
      EXPECT_NE(wizard.Reader().Result(), 0) << name;
    }
  }
  const std::vector<CSportTrack*> tracks = Tracks();
  EXPECT_TRUE(tracks.empty()) << "nothing is imported";
}

// The main window closed while the wizard downloads a long log at the serial line's pace: the read
// is cancelled as the wizard's own Cancel does it, the wizard closes, and then the main window.
TEST_F(CImportWizardTest, ClosingTheMainWindowDuringTheDownloadEndsTheReadThenClosesTheWindow) {
  FakeParamLogger::Options options;
  options.pacingBaud = 115200;
  const int32_t port = NewLogger(FakeParamLogger::kMemoryRecords / 4, nullptr, options);
  ASSERT_GT(port, 0);
  LoggerLinkSettings{false, port}.Write();
  const auto downloading = [this] {
    const std::vector<std::string> requests = logger_->state().requests;
    // More than 10 means at least eleven download requests, so the close falls inside a running
    // download and not at its start.
    return std::count_if(requests.begin(), requests.end(),
                         [](const std::string& body) { return body.rfind("KV519,0,21", 0) == 0; }) > 10;
  };
  // Filled in while the wizard is alive, because the wizard is local to the callback. Except for
  // forced, the fields start at values the checks reject, so the test also fails if the callback
  // is not run.
  struct Seen {
    bool readCancelled = false;
    bool readBusyAfter = true;
    int result = -1;
    bool frameOpenAfterTheClose = false;
    bool forced = false;
  } seen;
  CMainFrame frame;
  frame.show();
  CMainFrame::SetImportWizard([&](QWidget* owner) {
    CImportWizard wizard(true, owner);
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      // The first ticks press Next from inside exec; later ticks wait for the download to be under
      // way.
      if (wizard.currentId() == CImportWizard::kWelcomePage) {
        wizard.next();
      } else if (downloading()) {
        // Stopped before the close, so that a tick delivered while the close runs cannot close the
        // window a second time.
        watch.stop();
        frame.close();
        // Taken right after close returns: the window must still be open here, since the wizard
        // has not ended yet.
        seen.frameOpenAfterTheClose = frame.isVisible();
      }
    });
    watch.start(20);
    // Without the close taking effect the read would go on for about a minute.
    QTimer::singleShot(20000, &wizard, [&] {
      seen.forced = true;
      wizard.Reader().Cancel();
      wizard.QWizard::reject();
    });
    wizard.exec();
    seen.readCancelled = wizard.Reader().IsCancelled();
    seen.readBusyAfter = wizard.Reader().IsBusy();
    seen.result = wizard.result();
  });
  frame.OnImportWizard();
  // The callback refers to locals of this test, so it must be taken out before they go.
  CMainFrame::SetImportWizard(nullptr);
  EXPECT_FALSE(seen.forced) << "the close ended the wizard";
  EXPECT_TRUE(seen.readCancelled);
  EXPECT_FALSE(seen.readBusyAfter);
  EXPECT_EQ(seen.result, QDialog::Rejected);
  EXPECT_TRUE(seen.frameOpenAfterTheClose) << "the window waited for the wizard";
  EXPECT_FALSE(frame.isVisible()) << "then it closed";
  EXPECT_TRUE(Tracks().empty());
}

// The lines of a track file folder as it is stored.
size_t StoredLines(const std::filesystem::path& folder) {
  vrkProjectFile_C file;
  // Joining an empty name adds a trailing separator, so "a" becomes "a/". The folder is opened
  // through a project file object of its own, apart from the open track files. A folder that
  // cannot be opened counts as 0 lines.
  vrkProject_C* project = file.Open(utWString_C((folder / "").u16string().c_str()).GetStr());
  if (!project) return 0;
  utList_C<vrkLine_C*> lines;
  return static_cast<size_t>(project->GetLines(lines, nullptr, true));
}

// Of a log of three rides, one ticked: the read's track file keeps that ride's line only.
TEST_F(CImportWizardTest, TheTrackFileKeepsOnlyTheImportedRides) {
  FakeParamLogger::State state = logger_->state();
  state.records = 3000;
  logger_->setState(state);
  const std::filesystem::path working(WorkspaceMgr::Instance().GetProjectFolder().GetStr());
  CImportWizard wizard(true, nullptr);
  ASSERT_TRUE(ReadLog(wizard));
  ASSERT_EQ(wizard.currentId(), CImportWizard::kSelectionPage);
  SelLineModel* rows = wizard.SelectionPage()->Grid()->model();
  ASSERT_EQ(rows->rowCount(), 3);
  // Column 0 holds the tick. Unticking rows 0 and 2 leaves the middle ride, so lines on both sides
  // of the kept one have to go.
  rows->setData(rows->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  rows->setData(rows->index(2, 0), Qt::Unchecked, Qt::CheckStateRole);
  wizard.accept();
  const std::vector<CSportTrack*> tracks = Tracks();
  ASSERT_EQ(tracks.size(), 1u);
  ASSERT_NE(tracks.front()->GetLine(), nullptr) << "the imported ride keeps its geometry";
  const std::vector<std::filesystem::path> folders = TrackFolders(working);
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(StoredLines(folders.front()), 1u);
}

// A ride imported, then edited (points cut off at both ends), is known when the log is read again.
TEST_F(CImportWizardTest, AnEditedRideIsNotOfferedAgain) {
  {
    CImportWizard wizard(true, nullptr);
    ASSERT_TRUE(ReadLog(wizard));
    ASSERT_EQ(wizard.SelectionPage()->Grid()->model()->rowCount(), 1);
    wizard.accept();
  }
  ASSERT_EQ(Tracks().size(), 1u);
  CSportTrack* ride = Tracks().front();
  vrkLine_C* line = ride->GetLine();
  ASSERT_NE(line, nullptr);
  // Ten points go from each end, 20 in all, so the stored ride shares neither its first nor its
  // last point with the logger's line. The ends are looked up anew in each pass, because the
  // former ones are gone.
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(RemoveWayPoint(vrkLine::GetFirstWayPoint(line)));
    ASSERT_TRUE(RemoveWayPoint(vrkLine::GetLastWayPoint(line)));
  }
  // The figures of the ride are brought in line with the shortened geometry before it is saved.
  ride->UpdateStatistics();
  ASSERT_EQ(CSportDB::Instance().SaveAll(), 0);
  CImportWizard wizard(true, nullptr);
  ASSERT_TRUE(ReadLog(wizard));
  ASSERT_EQ(wizard.currentId(), CImportWizard::kSelectionPage);
  EXPECT_EQ(wizard.SelectionPage()->Grid()->model()->rowCount(), 0);
  wizard.accept();
  EXPECT_EQ(Tracks().size(), 1u);
}

// A logger that recorded on into the same track after a read gives a line with the same start and a
// later end: it is offered, and a clear after an import that left it out keeps the log.
TEST_F(CImportWizardTest, ARideRecordedOnIsOfferedAndTheLogKeepsWhatIsNotImported) {
  FakeParamLogger::State state = logger_->state();
  state.records = 2500;
  logger_->setState(state);
  {
    CImportWizard wizard(true, nullptr);
    ASSERT_TRUE(ReadLog(wizard));
    ASSERT_EQ(wizard.SelectionPage()->Grid()->model()->rowCount(), 3);
    wizard.accept();
  }
  ASSERT_EQ(Tracks().size(), 3u);
  // The fake gets 200 more records on top of the 2500 already read, which lengthen the third ride
  // and leave the first two as they were.
  state = logger_->state();
  state.records = 2700;
  logger_->setState(state);
  ASSERT_EQ(CSportDB::Instance().Open((tempPath() / "ws").u16string().c_str()), 0);
  // Fetched again after the reopening, because Tracks queries through user_ and must see the
  // reopened database's user.
  user_ = CSportDB::Instance().GetActiveUser();
  ASSERT_NE(user_, nullptr);
  // The order matters: the first pass leaves the ride out, so the log must still hold its 2700
  // records for the second pass, which imports the ride and clears the log.
  for (bool import : {false, true}) {
    messages_.clear();
    CImportWizard wizard(true, nullptr);
    ASSERT_TRUE(ReadLog(wizard));
    ASSERT_EQ(wizard.currentId(), CImportWizard::kSelectionPage);
    SelLineModel* rows = wizard.SelectionPage()->Grid()->model();
    ASSERT_EQ(rows->rowCount(), 1) << "the ride the logger recorded on";
    // The whole lengthened ride is offered, 700 points, and not just the 200 records added since
    // the first read.
    EXPECT_EQ(ReadTrackPoints(rows->Rows()[0].line).size(), 700u);
    if (!import) rows->setData(rows->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    wizard.SelectionPage()->ClearLogBox()->setChecked(true);
    wizard.accept();
    // Needed before front and back, which must not be called on an empty list.
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.front(), QStringLiteral("After the import, erase the GPS logger's log (2700 records read)? It "
                                                "is erased only when every ride read from it is imported and saved; "
                                                "this cannot be undone."))
        << messages_.front().toStdString();
    if (!import) {
      EXPECT_EQ(messages_.back(),
                QStringLiteral("Not every ride read from the logger was imported, so the logger keeps its log."));
    }
    EXPECT_EQ(logger_->state().clears, import ? 1 : 0) << import;
    EXPECT_EQ(logger_->state().records, import ? 0u : 2700u) << import;
  }
  // Three rides from the first import and the longer one: the shorter version is not replaced.
  EXPECT_EQ(Tracks().size(), 4u);
}

// A line that goes away during the download and replies that are not the logger's are told apart.
TEST_F(CImportWizardTest, APulledCableAndGarbageRepliesSayWhatHappened) {
  struct Case {
    const char* name;
    void (*fault)(FakeParamLogger&);
    const char* told;
  };
  const Case cases[] = {
      {"cable pulled", [](FakeParamLogger& f) { f.UnplugAfterRecords(70); },
       "Failed to read data from GPS module!"},
      {"garbage replies", [](FakeParamLogger& f) { f.SendGarbage(21, 1000000); },
       "Switch is not turned on or incompatible GPS device!"},
  };
  for (const Case& c : cases) {
    const int32_t port = NewLogger(600, c.fault);
    ASSERT_GT(port, 0) << c.name;
    LoggerLinkSettings{false, port}.Write();
    // Each case is judged by its own messages, so those of the case before are dropped.
    messages_.clear();
    CImportWizard wizard(true, nullptr);
    ASSERT_TRUE(ReadLog(wizard)) << c.name;
    EXPECT_EQ(wizard.currentId(), CImportWizard::kWelcomePage) << c.name;
    // The whole list is compared, so a second box after the right one fails the case too.
    EXPECT_EQ(messages_, std::vector<QString>{QString::fromUtf8(c.told)}) << c.name;
  }
}

// A second read of the same log finds nothing new, and the selection page says so.
TEST_F(CImportWizardTest, AReadWithNothingNewSaysSo) {
  QString prompts[2];
  for (QString& prompt : prompts) {
    CImportWizard wizard(true, nullptr);
    ASSERT_TRUE(ReadLog(wizard));
    ASSERT_EQ(wizard.currentId(), CImportWizard::kSelectionPage);
    prompt = wizard.SelectionPage()->Prompt()->text();
    // Only the second pass takes the picture; the first imports the ride, which is what makes the
    // second read find nothing new.
    if (&prompt == &prompts[1]) KeepScreenshot(wizard, "import-nothing-new.png");
    wizard.accept();
  }
  EXPECT_EQ(Tracks().size(), 1u);
  EXPECT_FALSE(prompts[0].contains(QStringLiteral("nothing new"))) << prompts[0].toStdString();
  EXPECT_TRUE(prompts[1].contains(QStringLiteral("nothing new"))) << prompts[1].toStdString();
}

// The read's track file stays only as the geometry of activities imported from it.
TEST_F(CImportWizardTest, AReadNothingIsImportedFromLeavesNoTrackFile) {
  struct Case {
    const char* name;
    bool finish;
    bool checked;
  };
  const Case cases[] = {
      {"cancel on the selection page", false, true},
      {"finish with no row checked", true, false},
      {"finish with the row checked", true, true},
  };
  // A read makes its track file in the sport project's working copy.
  const std::filesystem::path working(WorkspaceMgr::Instance().GetProjectFolder().GetStr());
  size_t imported = 0;
  for (const Case& test : cases) {
    std::filesystem::path folder;
    {
      CImportWizard wizard(true, nullptr);
      ASSERT_TRUE(ReadLog(wizard)) << test.name;
      ASSERT_EQ(wizard.currentId(), CImportWizard::kSelectionPage) << test.name;
      SelLineModel* rows = wizard.SelectionPage()->Grid()->model();
      ASSERT_EQ(rows->rowCount(), 1) << test.name;
      if (!test.checked) rows->setData(rows->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
      ASSERT_EQ(rows->Rows()[0].checked, test.checked) << test.name;
      const std::vector<std::filesystem::path> made = TrackFolders(working);
      // Only the last case adds to imported, so each case here expects exactly one folder, the one
      // its own read has just made, and back() is that folder.
      ASSERT_EQ(made.size(), imported + 1) << test.name;
      folder = made.back();
      if (test.finish) {
        wizard.accept();
      } else {
        ASSERT_TRUE(testsupport::CloseAsUser(wizard, testsupport::kCloseWays[0])) << test.name;
      }
      ASSERT_TRUE(QtApp::waitFor([&] { return !wizard.isVisible(); }, 3000)) << test.name;
    }
    // The track file may stay only when the wizard was finished and the row was ticked; the other
    // two cases each lack one of these.
    const bool kept = test.finish && test.checked;
    // Checked after the wizard's block has closed, so anything its destruction does is included.
    // The folder on disk and the open project found by the same name must agree.
    EXPECT_EQ(std::filesystem::exists(folder), kept) << test.name;
    EXPECT_EQ(CSportTrack::ProjectOfTrackFile(utWString_C(folder.filename().u16string().c_str())) != nullptr,
              kept)
        << test.name;
    if (kept) ++imported;
    EXPECT_EQ(Tracks().size(), imported) << test.name << ": no activity row without its track file";
  }
}

// The reminder and a read's error open over the wizard that the main window holds, not at the
// screen's corner.
TEST_F(CImportWizardTest, TheReminderAndTheReadErrorOpenOverTheWizard) {
  // Points the link at a port 7 above the stored one, where no logger is offered, so the read ends
  // with a connection error.
  LoggerLinkSettings{false, LoggerLinkSettings::Read().comPort + 7}.Write();
  QWidget frame;
  frame.setGeometry(0, 0, 800, 600);
  frame.show();
  CImportWizard wizard(false, &frame);
  // Placed off the main window's middle on purpose. The frame's centre is near x 400 and the
  // wizard spans x 420 to 780, so a box centred on the main window would have its centre outside
  // the wizard and fail the check.
  wizard.setGeometry(420, 250, 360, 300);
  wizard.show();
  boxPlaces_.clear();
  wizard.next();
  // The same wait as in ReadLog, written out because ReadLog resizes the wizard to 1280 by 800 and
  // would undo this layout.
  ASSERT_TRUE(QtApp::waitFor(
      [&] { return !wizard.Reader().IsBusy() && wizard.currentId() != CImportWizard::kProgressPage; },
      120000));
  ASSERT_TRUE(Reminded());
  EXPECT_TRUE(shown(QStringLiteral("Failed to connect GPS module!")));
  ASSERT_EQ(boxPlaces_.size(), 2u);
  for (const QRect& place : boxPlaces_) {
    std::ostringstream at;
    at << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
    // Only the centre is tested, since a message box may be larger than this small wizard.
    EXPECT_TRUE(wizard.frameGeometry().contains(place.center())) << at.str();
  }
}

TEST_F(CImportWizardTest, AFailedReadShowsItsErrorAfterTheWorkerEndedAndGoesBack) {
  LoggerLinkSettings{false, LoggerLinkSettings::Read().comPort + 7}.Write();
  CImportWizard wizard(true, nullptr);
  // True although the read fails: the wizard has left the progress page and the worker has ended,
  // which is all ReadLog waits for.
  ASSERT_TRUE(ReadLog(wizard));
  EXPECT_EQ(wizard.currentId(), CImportWizard::kWelcomePage);
  EXPECT_EQ(wizard.Reader().LoggerResult(), LoggerResult::kNoConnection);
  EXPECT_TRUE(shown(QStringLiteral("Failed to connect GPS module!")));
}

}  // namespace
