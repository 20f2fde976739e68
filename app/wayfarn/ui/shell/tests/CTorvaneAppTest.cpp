#include "wayfarn/ui/shell/CTorvaneApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "wayfarn/ui/shell/CInitSplashScreenWnd.h"
#include "wayfarn/ui/shell/CMainFrame.h"
#include "wayfarn/ui/maps/CRMapView.h"
#include "CPhotoManager.h"
#include "CRegistry.h"
#include "wayfarn/CRegistrySetting.h"
#include "CSettingKey.h"
#include "CXDialogTemplate.h"
#include "wayfarn/ui/shell/CmyPOIDoc.h"
#include "Environment.h"
#include "ModalWatch.h"
#include "QtAppTest.h"
#include "QuitOnSignal.h"
#include "Screenshots.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"
#include "wayfarn/ui/shell/tests/StartFixture.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/TripMgr.h"
#include "utList.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

using shell_test::HubCounter;
using shell_test::Str;
using shell_test::Wide;

namespace {

namespace fs = std::filesystem;

// The lines of the trace log (UTF-16LE).
std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()), static_cast<qsizetype>(bytes.size() / 2));
  if (text.startsWith(QChar(0xfeff))) text.remove(0, 1);
  std::vector<std::string> lines;
  for (const QString& line : text.split(QLatin1Char('\n'))) lines.push_back(line.trimmed().toStdString());
  return lines;
}

// A command log of one line, as the command manager writes it: UTF-16LE with a byte-order mark.
void WriteJournal(const fs::path& file, const std::u16string& line) {
  std::ofstream out(file, std::ios::binary);
  out.put(static_cast<char>(0xff)).put(static_cast<char>(0xfe));
  for (char16_t c : line + u"\r\n") out.put(static_cast<char>(c & 0xff)).put(static_cast<char>(c >> 8));
}

// Answers each message box as it opens with the button that press gives it (after looking at it);
// any other window is a failure and is closed.
class BoxAnswers {
 public:
  explicit BoxAnswers(std::function<int(CXDialogTemplate&)> press) : m_press(std::move(press)) { Next(); }

 private:
  void Next() {
    m_watch.OnNextModal([this](QWidget* modal) {
      auto* box = qobject_cast<CXDialogTemplate*>(modal);
      if (!box) {
        ADD_FAILURE() << "an unexpected window: " << modal->metaObject()->className();
        modal->close();
        return;
      }
      const int id = m_press(*box);
      Next();
      box->Button(id)->click();
    });
  }

  std::function<int(CXDialogTemplate&)> m_press;
  testsupport::ModalWatch m_watch;
};

// The texts of a message box's labels.
std::string BoxText(const CXDialogTemplate& box) {
  std::string text;
  for (const QLabel* label : box.findChildren<QLabel*>()) text += label->text().toStdString();
  return text;
}

}  // namespace

class CTorvaneAppTest : public StartFixture {};

TEST_F(CTorvaneAppTest, TheStepsAreTracedInOrder) {
  ASSERT_TRUE(Start());
  const std::vector<std::string> lines = Lines(tempPath() / "data" / "debug.log");
  const std::vector<std::string> expected = {
      ">>After ProcessRegressCmdArgs", ">>CefInitialize", ">>Initialize GDI+.", ">>InitCommonControls",
      ">>Initialize OLE libraries", ">>CWinApp::InitInstance", ">>InitPrjMgr", ">>SetupUiAdvancedOptions",
      ">>LoadViewOptionFromReg", ">>LoadUnitOptionFromReg", ">>Register the application's document templates",
      ">>EnableShellOpen", ">>RegisterShellFileTypes", ">>ParseCommandLine", ">>RegisterCmdTable",
      ">>ProcessShellCommand", ">>CMainFrame::i_CreateRightWndTabsBar", ">>CMainFrame::ActivateFrame",
      ">>CMainFrame::Reset", ">>CMainFrame::DragAcceptFiles", ">>create a new project", ">>run the import wizard",
      ">>return CTorvaneApp::InitInstance"};
  size_t at = 0;
  for (const std::string& line : lines) {
    if (at < expected.size() && line == expected[at]) ++at;
  }
  EXPECT_EQ(at, expected.size()) << "missing or out of order: " << (at < expected.size() ? expected[at] : "");
  EXPECT_TRUE(fs::exists(tempPath() / "ws" / "cmdLog.cmd")) << "the journal opens without switches";
  EXPECT_TRUE(fs::exists(tempPath() / "ws" / "dump.log"));
  EXPECT_EQ(wizards_, 1) << "ImportWizardOnStartup is on by default";
}

TEST_F(CTorvaneAppTest, AnEmptyWorkspaceOpensNothingAndBroadcastsZero) {
  HubCounter changes(kHubTripChanged);
  ASSERT_TRUE(Start());
  EXPECT_EQ(TripMgr::Instance().GetActiveProject(), nullptr);
  ASSERT_GE(changes.count, 1);
  EXPECT_EQ(changes.senders.front(), app_->HubId());
}

TEST_F(CTorvaneAppTest, TheLastProjectOpensWhenListedElseTheFirst) {
  struct Case {
    const char* last;
    const char* opened;
  };
  const Case cases[] = {{"Coast", "Coast"}, {"Gone", "Alps"}, {"", "Alps"}};
  MakeTrips({"Alps", "Coast"});
  for (const Case& c : cases) {
    CRegistrySetting::g_SetLastProject(Wide(c.last));
    ASSERT_TRUE(Start()) << c.last;
    EXPECT_EQ(ActiveName(), c.opened) << c.last;
    EXPECT_EQ(app_->Document()->Caption().toStdString(), std::string(c.opened) + " - Wayfarn V1");
    app_->ExitInstance(0);
    app_.reset();
  }
}

// SIGTERM ends the event loop without the frame's close question, as a logout does: the changes
// stay in the marked working copy, the stored trip as last saved, and the next open offers them.
TEST_F(CTorvaneAppTest, ASignalQuitKeepsTheChangesForTheNextStart) {
  MakeTrips({"Alps"});
  const fs::path database = tempPath() / "ws" / "Alps" / "oxuser.poi";
  std::ifstream storedIn(database, std::ios::binary);
  const std::string stored((std::istreambuf_iterator<char>(storedIn)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(Start());
  TripMgr& workspace = TripMgr::Instance();
  ASSERT_EQ(ActiveName(), "Alps");
  const fs::path working(std::u16string(workspace.GetProjectFolder().GetStr()));
  ASSERT_NE(workspace.FindOrCreateType(11, u"Walks"), nullptr);
  app_->Document()->SetModifiedFlag(true);
  {
    platform::QuitOnSignal quit;
    ASSERT_TRUE(quit.isActive());
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    QCoreApplication::exec();
  }
  app_->ExitInstance(0);
  app_.reset();
  std::ifstream afterIn(database, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(afterIn)), std::istreambuf_iterator<char>()), stored)
      << "nothing unconfirmed is stored";
  ASSERT_TRUE(fs::exists(working)) << "the changes are kept";

  std::vector<std::u16string> asked;
  workspace.SetUnsavedWorkPrompts({[&asked](const utWString_C& question) {
                                     asked.emplace_back(question.GetStr());
                                     return true;
                                   },
                                   {}});
  int32_t error = 0;
  vrkProject_C* project = workspace.OpenProject(Wide("Alps"), error);
  workspace.SetUnsavedWorkPrompts({});
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(asked.size(), 1u);
  utList_C<vrkType_C*> types;
  project->GetChildTypes(types, nullptr);
  int routeTypes = 0;
  for (utListNode_S* pos = types.GetHeadPosition(); pos;)
    if (utList_C<vrkType_C*>::GetNext(pos)->GetObjectKind() == 11) ++routeTypes;
  EXPECT_EQ(routeTypes, 2) << "the kept route type came back";
}

// A killed run's changes are offered back at the next start over the shown main frame: the box is
// the frame's own, so it stays above it even with no window manager to stack them.
TEST_F(CTorvaneAppTest, TheStartOfferOfUnsavedWorkOpensOverTheMainFrame) {
  MakeTrips({"Alps"});
  ASSERT_TRUE(Start());
  ASSERT_NE(TripMgr::Instance().FindOrCreateType(11, u"Walks"), nullptr);
  app_->Document()->SetModifiedFlag(true);
  app_->ExitInstance(0);
  app_.reset();

  // Each box, the question and the note that follows the No, as it opens.
  struct Seen_S {
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
    bool frameShown = false;
  };
  std::vector<Seen_S> seen;
  BoxAnswers answers([&](CXDialogTemplate& box) {
    seen.push_back({box.parentWidget(), box.windowHandle() ? box.windowHandle()->transientParent() : nullptr,
                    app_->Frame()->isVisible()});
    return seen.size() == 1 ? XMB::kIdNo : box.ButtonIds().front();
  });
  ASSERT_TRUE(Start());
  ASSERT_EQ(seen.size(), 2u) << "the kept changes are offered, and the No is answered with where they stay";
  for (const Seen_S& box : seen) {
    EXPECT_EQ(box.parent, app_->Frame());
    EXPECT_EQ(box.transientParent, app_->Frame()->windowHandle());
    EXPECT_TRUE(box.frameShown);
  }
}

// A run that ended without saving (a signal) leaves work in a trip that was not the one open at
// the last clean exit: the next start opens that trip and offers the work at once. Work left in
// several trips is named at once, and the first of them opens.
TEST_F(CTorvaneAppTest, TheStartOpensTheTripThatHasUnsavedWork) {
  MakeTrips({"Alps", "Coast", "Ricoh"});
  TripMgr& workspace = TripMgr::Instance();
  CRegistrySetting::g_SetLastProject(Wide("Ricoh"));
  ASSERT_TRUE(Start());
  ASSERT_EQ(ActiveName(), "Ricoh");
  ASSERT_TRUE(app_->Document()->OpenProject(Wide("Coast")));
  ASSERT_NE(workspace.FindOrCreateType(11, u"Walks"), nullptr);
  app_->Document()->SetModifiedFlag(true);
  app_->ExitInstance(0);
  app_.reset();

  struct Case {
    const char* how;
    std::vector<const char*> alsoUnsaved;  // trips of further work left behind
    const char* opened;
    bool named;  // the start names the trips with work first
  };
  const Case cases[] = {{"one trip", {}, "Coast", false}, {"two trips", {"Alps", "Coast"}, "Alps", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    for (const char* trip : c.alsoUnsaved) {
      int32_t error = 0;
      ASSERT_NE(workspace.OpenProject(Wide(trip), error), nullptr);
      ASSERT_NE(workspace.FindOrCreateType(11, u"Walks"), nullptr);
      ASSERT_EQ(workspace.KeepUnsavedWork(), TripMgr::kOk);
      workspace.CloseProject(false);
    }
    std::vector<std::string> boxes;
    BoxAnswers answers([&boxes](CXDialogTemplate& box) {
      boxes.push_back(BoxText(box));
      return box.Button(XMB::kIdYes) ? XMB::kIdYes : box.ButtonIds().front();
    });
    ASSERT_TRUE(Start());
    EXPECT_EQ(ActiveName(), c.opened);
    ASSERT_EQ(boxes.size(), c.named ? 2u : 1u) << "the offer of the work";
    if (c.named) {
      EXPECT_NE(boxes[0].find("Alps, Coast"), std::string::npos) << boxes[0];
    }
    app_->ExitInstance(0);
    app_.reset();
  }
}

// A trip renamed before the kill is offered under its new name with what its work adds, and never
// by the folders the program keeps for it.
TEST_F(CTorvaneAppTest, TheOfferNamesARenamedTripAndWhatItsWorkAdds) {
  MakeTrips({"Untitled"});
  CRegistrySetting::g_SetLastProject(Wide("Untitled"));
  ASSERT_TRUE(Start());
  TripMgr& workspace = TripMgr::Instance();
  ASSERT_EQ(workspace.RenameProject(Wide("Untitled"), Wide("Ricoh")), TripMgr::kOk);
  ASSERT_NE(CreatePOI(workspace.GetActiveProject(), u"PM3", workspace.GetPlaceMarkType(), duPoint_C(0, 0),
                      duCoordinate_C(11.0, 47.0, 0.0), nullptr, 0),
            nullptr);
  app_->Document()->SetModifiedFlag(true);
  app_->ExitInstance(0);
  app_.reset();

  std::vector<std::string> boxes;
  BoxAnswers answers([&boxes](CXDialogTemplate& box) {
    boxes.push_back(BoxText(box));
    KeepScreenshot(box, boxes.size() == 1 ? "trip-offer.png" : "trip-offer-declined.png");
    return box.Button(XMB::kIdNo) ? XMB::kIdNo : box.ButtonIds().front();
  });
  ASSERT_TRUE(Start());
  EXPECT_EQ(ActiveName(), "Ricoh");
  ASSERT_EQ(boxes.size(), 2u) << "the offer, and the note after its No";
  EXPECT_NE(boxes[0].find("the changes to the trip \"Ricoh\" were saved"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("\nChanged: 1 placemark added (\"PM3\")"), std::string::npos) << boxes[0];
  for (const std::string& box : boxes)
    for (const char* internal : {"Untitled", "ActiveProject", "database"})
      EXPECT_EQ(box.find(internal), std::string::npos) << internal << " in: " << box;
}

// A trip file named on the command line that does not open is told once, over the shown main
// frame; after OK the program starts as without a file: the last trip opens and the wizard runs.
TEST_F(CTorvaneAppTest, ATripFileThatDoesNotOpenIsToldAndTheStartGoesOn) {
  MakeTrips({"Alps"});
  const fs::path file = tempPath() / "nonexist.oxm";
  std::vector<std::string> told;
  std::vector<bool> overFrames;
  BoxAnswers answers([&](CXDialogTemplate& box) {
    for (const QLabel* label : box.findChildren<QLabel*>())
      if (!label->text().isEmpty()) told.push_back(label->text().toStdString());
    bool overFrame = false;
    for (QWidget* owner = box.parentWidget(); owner && !overFrame; owner = owner->parentWidget())
      overFrame = owner == app_->Frame();
    overFrames.push_back(overFrame);
    return XMB::kIdOk;
  });
  ASSERT_TRUE(Start({QString::fromStdString(file.string())}));
  EXPECT_EQ(told, std::vector<std::string>{"The trip file " + file.string() + " does not exist."})
      << "one box, which says the file is missing";
  EXPECT_EQ(overFrames, std::vector<bool>{true}) << "the box belongs to the main frame's windows";
  EXPECT_TRUE(app_->Frame()->isVisible());
  EXPECT_EQ(ActiveName(), "Alps");
  EXPECT_EQ(wizards_, 1);
}

// A scanned map whose calibration file is too large (2.3 MB) is told by name in a box over the
// main frame at the start (the splash gone), before the import wizard, though no map window has
// drawn the maps.
TEST_F(CTorvaneAppTest, AnOversizedScannedMapCalibrationIsToldAtTheStart) {
  const fs::path folder = tempPath() / "data" / "etc" / "RasterMap";
  fs::create_directories(folder);
  std::ofstream(folder / "big.map") << "OziExplorer Map Data File Version 2.2\n"
                                    << std::string(2300000, ' ') << "\n";
  MakeTrips({"Alps"});
  std::vector<std::string> told;
  int wizardsBefore = -1;
  BoxAnswers answers([&](CXDialogTemplate& box) {
    for (const QLabel* label : box.findChildren<QLabel*>())
      if (!label->text().isEmpty()) told.push_back(label->text().toStdString());
    EXPECT_EQ(box.parentWidget(), app_->Frame());
    EXPECT_TRUE(app_->Frame()->findChildren<CInitSplashScreenWnd*>().isEmpty()) << "the splash stays on top";
    wizardsBefore = wizards_;
    KeepScreenshot(box, "wayfarn-scanned-map-refused.png");
    return XMB::kIdOk;
  });
  ASSERT_TRUE(Start());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find((folder / "big.map").string()), std::string::npos) << told[0];
  EXPECT_NE(told[0].find("too large"), std::string::npos) << told[0];
  EXPECT_EQ(wizardsBefore, 0);
  EXPECT_EQ(wizards_, 1);
}

// The scanned maps are read at each start, from that start's data folder: a calibration placed
// after an earlier start of the same process is told by the next.
TEST_F(CTorvaneAppTest, AScannedMapPlacedAfterAStartIsReadByTheNext) {
  std::vector<std::string> told;
  BoxAnswers answers([&](CXDialogTemplate& box) {
    told.push_back(BoxText(box));
    return XMB::kIdOk;
  });
  ASSERT_TRUE(Start());
  EXPECT_TRUE(told.empty());
  app_->ExitInstance(0);
  app_.reset();
  const fs::path folder = tempPath() / "data" / "etc" / "RasterMap";
  fs::create_directories(folder);
  std::ofstream(folder / "late.map") << "OziExplorer Map Data File Version 2.2\n"
                                     << std::string(CRMapView::kMaxCalibrationBytes + 1, ' ') << "\n";
  ASSERT_TRUE(Start());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find((folder / "late.map").string()), std::string::npos) << told[0];
}

TEST_F(CTorvaneAppTest, ReadLogRunsTheWizardEvenWhenItIsOffAtStart) {
  CRegistrySetting::g_SetImportWizardOnStartup(false);
  ASSERT_TRUE(Start());
  EXPECT_EQ(wizards_, 0);
  app_->ExitInstance(0);
  app_.reset();
  ASSERT_TRUE(Start({QStringLiteral("/readLog")}));
  EXPECT_EQ(wizards_, 1);
}

TEST_F(CTorvaneAppTest, APlayedJournalRunsAfterStartAndTheLogGoesWhereAsked) {
  CRegistrySetting::g_SetImportWizardOnStartup(false);
  CRegistrySetting::g_SetSeparateTrackMinute(10);
  const fs::path old = tempPath() / "old.cmd";
  WriteJournal(old, uR"(toolOptions({"separateTrackInterval": "45", "unit": "nautical"});)");
  const fs::path journal = tempPath() / "j.cmd";
  ASSERT_TRUE(Start({QString::fromStdString("-log:" + journal.string()), QString::fromStdString("-play:" + old.string())}));
  EXPECT_EQ(CRegistrySetting::g_GetSeparateTrackMinute(), 45);
  EXPECT_EQ(CRegistrySetting::g_GetDistanceUnit(), 2);
  ASSERT_TRUE(fs::exists(journal));
  EXPECT_FALSE(fs::exists(tempPath() / "ws" / "cmdLog.cmd"));
  EXPECT_GT(fs::file_size(journal), 20u) << "the replayed call is journalled again";
}

TEST_F(CTorvaneAppTest, EachStartKeepsTheCommandLogsOfTheRunsBefore) {
  CRegistrySetting::g_SetImportWizardOnStartup(false);
  const fs::path log = tempPath() / "ws" / "cmdLog.cmd";
  fs::create_directories(log.parent_path());
  for (int run = 1; run <= kKeptRunLogs + 2; ++run) {
    WriteJournal(log, u"run" + utFromUtf8(std::to_string(run)));
    ASSERT_TRUE(Start()) << run;
    app_->ExitInstance(0);
    app_.reset();
  }
  // Each start kept the log found (written just before it) as .1 and moved the older ones down.
  const std::vector<std::string> last = Lines(fs::path(log.string() + ".1"));
  ASSERT_FALSE(last.empty());
  EXPECT_EQ(last.front(), "run" + std::to_string(kKeptRunLogs + 2));
  EXPECT_EQ(Lines(fs::path(log.string() + "." + std::to_string(kKeptRunLogs))).front(), "run3");
  EXPECT_FALSE(fs::exists(log.string() + "." + std::to_string(kKeptRunLogs + 1)));
  EXPECT_TRUE(fs::exists(log)) << "this run's own journal";
  EXPECT_TRUE(fs::exists(tempPath() / "ws" / "dump.log.1"));
}

TEST_F(CTorvaneAppTest, AStaleMarkerDeletesTheProfileKeyButNotTheOptions) {
  const platform::RegKey user = platform::RegKey::currentUser();
  CSettingKey(kWayfarnWindowPlaces, user).SetText(u"CMainFrame-Saved-Position", u"10,10,800,600");
  CRegistrySetting::g_SetLastProject(Wide("Alps"));
  fs::create_directories(tempPath() / "data");
  std::ofstream(tempPath() / "data" / "preRunningFile.tmp") << "";
  ASSERT_TRUE(Start());
  EXPECT_EQ(app_->MarkerState(), RunMarker::State::kStale);
  EXPECT_TRUE(CSettingKey(kWayfarnWindowPlaces, user).GetText(u"CMainFrame-Saved-Position").IsEmpty());
  EXPECT_EQ(Str(CRegistrySetting::g_GetLastProject()), "Alps");
  app_->ExitInstance(0);
  EXPECT_FALSE(fs::exists(tempPath() / "data" / "preRunningFile.tmp"));
}

// View in Google Earth twice while the first view's photo copy stalls (until its run is asked to
// stop, or for a long time): the second view starts without waiting, and the exit ends the copies.
TEST_F(CTorvaneAppTest, AStalledPhotoCopyHoldsUpNeitherASecondGoogleEarthViewNorTheExit) {
  MakeTrips({"Alps"});
  ASSERT_TRUE(Start());
  CPhotoManager& photos = CPhotoManager::GetInstance();
  const fs::path photo = tempPath() / "p.jpg";
  // A real photo of the shared photo tests.
  const fs::path root = (fs::path(SUITE_TEST_DATA) / "../../../../../..").lexically_normal();
  fs::copy_file(root / "base/exchange/tests/data/exif/IMG_2065.JPG", photo);
  ASSERT_NE(photos.AddPhotoFile(photo.u16string()), nullptr);
  photos.SetOpenDocument([](const std::u16string&) { return true; });
  std::atomic<int> started{0};
  std::atomic<int> stopped{0};
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  photos.SetPhotoCopy([&](const std::u16string&, const std::u16string&, uint32_t, const std::atomic<bool>& stop) {
    ++started;
    while (!stop && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (stop) ++stopped;
    return false;
  });
  QAction* view = app_->Frame()->Action(32969);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->isEnabled());
  view->trigger();
  ASSERT_TRUE(waitFor([&] { return started == 1; }, 30000));
  view->trigger();
  ASSERT_TRUE(waitFor([&] { return started == 2 && stopped == 1; }, 30000)) << started << " " << stopped;
  app_->ExitInstance(0);
  // The exit asks the run to stop and does not wait for it.
  ASSERT_TRUE(waitFor([&] { return photos.RunningPhotoCopies() == 0; }, 30000));
  EXPECT_EQ(stopped, 2);
  app_.reset();
  photos.SetPhotoCopy([](const std::u16string& source, const std::u16string& target, uint32_t size,
                         const std::atomic<bool>&) { return SaveScaledPhotoCopy(source, target, size); });
  photos.SetOpenDocument(nullptr);
  photos.ClearAll();
}

