/*
 * Drives the frame's sync and read commands against a fake parameter logger and checks what the
 * user is told and what becomes of the plans. A test starts the logger, gives it a fault if it
 * needs one, stores its port in the settings, and then runs a command on a CMainFrame. The command
 * returns only when the transfer has ended, so timers that fire in the meantime play the user or
 * the other windows. The plan list, the current plan, the modified flag and the recorded prompts
 * are shared by the whole process, so loops and the fixture set them back between runs.
 */
#include "carvello/ui/widgets/CMainFrame.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "carvello/CRegistrySetting.h"
#include "CSettingKey.h"
#include "carvello/CarvelloHubCodes.h"
#include "CloseAsUser.h"
#include "ComPortTable.h"
#include "Environment.h"
#include "carvello/PlanList.h"
#include "carvello/tests/PlanLoggerFixture.h"
#include "carvello/ui/widgets/tests/PlannerUiFixture.h"
#include "QuitDuringRun.h"
#include "RefusedDevice.h"
#include "ScopedEnv.h"

namespace {

// The using-declaration makes app public here, so a fixture that does not derive from this struct
// can still call it as GuiApp::app().
struct GuiApp : testsupport::QtAppTest {
  using QtAppTest::app;
};

// The frame's logger commands against the fake parameter logger.
class CMainFrameDeviceTest : public PlanLoggerFixture {
 protected:
  // The application object comes first because no widget can exist without it. The recorded
  // prompts then stand in for the message boxes, which would otherwise wait for a person, and the
  // reset drops what an earlier test left in the shared recorder.
  CMainFrameDeviceTest() {
    GuiApp::app();
    InstallCarvelloStrings();
    RecordedPrompts::Instance().Reset();
    SetPlannerPrompts(RecordedPrompts::Prompts());
  }
  // The modified flag lives in a singleton that outlives the test, so it is cleared here. The
  // desktop prompts go back in for whatever runs next.
  ~CMainFrameDeviceTest() override {
    CCarvelloApp::Instance().SetModified(false);
    SetPlannerPrompts(DesktopPlannerPrompts());
  }

  // Turns the scan off as well, so that the stored port is the one used. A test that wants the
  // scan has to set GPSAutoScan after this call, or it is overwritten.
  static void SetPort(int32_t port) {
    const CSettingKey key(CRegistrySetting::kKeyPath, platform::RegKey::currentUser());
    key.SetBool(u"GPSAutoScan", false);
    key.SetInt(u"GPSComPort", port);
  }
  // Returns the recorder's own list by reference, so a test can clear it between the passes of a
  // loop.
  static std::vector<QString>& Messages() { return RecordedPrompts::Instance().messages; }

  // How many of the requests the fake received begin with the prefix.
  size_t Requests(const std::string& prefix) const {
    // The list is copied once so that begin and end belong to the same vector. rfind with position
    // 0 matches only at the start: "KV519,0,15" counts a body that begins with it, not one that
    // holds it further on.
    const std::vector<std::string> requests = logger->state().requests;
    return static_cast<size_t>(std::count_if(requests.begin(), requests.end(),
                                             [&](const std::string& body) { return body.rfind(prefix, 0) == 0; }));
  }
};

TEST_F(CMainFrameDeviceTest, APlanGoesToTheLoggerAndComesBackAsANewPlan) {
  SetPort(StartLogger());
  CMainFrame frame;
  CPlanProject* source = g_pCurrentPlanProject;
  ASSERT_NE(source, nullptr);
  source->AddPlaceMark(utWString_C(u"Start"), nullptr, 47.25, 8.5, 400.0);
  MakeRoute(source, 6, 10.0);
  frame.OnSyncToDevice();
  ASSERT_EQ(Messages(), (std::vector<QString>{QStringLiteral("Successfully synchronize project to device")}));

  // The log is made after the sync, so the refresh found at its end comes from the read.
  HubLog log;
  frame.OnReadFromDevice();
  EXPECT_NE(g_pCurrentPlanProject, source) << "the read fills a new plan";
  EXPECT_EQ(g_pCurrentPlanProject->m_routes.size(), 1u);
  // The one message is still the sync's success; the list is not cleared between the two commands.
  EXPECT_EQ(Messages().size(), 1u) << "a read without trouble says nothing";
  EXPECT_EQ(log.codes.back(), kHubRefresh);
}

TEST_F(CMainFrameDeviceTest, WithoutALoggerBothCommandsSaySoAndTheReadStillRefreshes) {
  // No logger is started, and port 0 is stored with the scan off, so both commands fail at the
  // connection.
  SetPort(0);
  CMainFrame frame;
  MakeRoute(g_pCurrentPlanProject, 3);
  frame.OnSyncToDevice();
  HubLog log;
  frame.OnReadFromDevice();
  EXPECT_EQ(Messages(), (std::vector<QString>{QStringLiteral("Failed to connect GPS module!"),
                                              QStringLiteral("Failed to connect GPS module!")}));
  // The refresh goes out although the read failed, so listeners redraw in either case.
  EXPECT_EQ(log.codes.back(), kHubRefresh);
}

TEST_F(CMainFrameDeviceTest, AFailedReadSaysSoAndLeavesNoProjectBehind) {
  // Both values are needed: a failed read must neither set the flag on a saved workspace nor clear
  // it on one with unsaved work.
  for (const bool modified : {false, true}) {
    SCOPED_TRACE(modified ? "modified workspace" : "saved workspace");
    const int32_t port = StartLogger();
    FakeParamLogger::State state = logger->state();
    state.placemarks[0] = {1.0, 2.0};
    state.routePoints[0] = {3.0, 4.0};
    logger->setState(state);
    // One placemark and one route point are stored and the line is cut after two plan replies, so
    // the read breaks off after it has begun, not at the connection.
    logger->UnplugAfterPlanReplies(2);
    SetPort(port);
    Messages().clear();
    CMainFrame frame;
    CPlanProject* source = g_pCurrentPlanProject;
    ASSERT_NE(source, nullptr);
    MakeRoute(source, 3);
    // The flag is set after the route is made and just before the counts are taken, so the
    // comparisons below start from the state the read finds.
    CCarvelloApp::Instance().SetModified(modified);
    const size_t projects = g_planProjects.size();
    const size_t routes = source->m_routes.size();
    HubLog log;
    frame.Action(CMainFrame::kCmdReadFromDevice)->trigger();
    ASSERT_EQ(Messages().size(), 1u) << "the failure is told";
    EXPECT_FALSE(Messages()[0].isEmpty());
    EXPECT_EQ(g_planProjects.size(), projects);
    EXPECT_EQ(g_pCurrentPlanProject, source);
    EXPECT_EQ(source->m_routes.size(), routes);
    EXPECT_EQ(CCarvelloApp::Instance().IsModified(), modified);
    EXPECT_EQ(log.codes.back(), kHubRefresh);
  }
}

TEST_F(CMainFrameDeviceTest, APortWithoutRightsIsNamedByBothCommands) {
  const std::string refused = testsupport::RefusedDevicePath();
  if (refused.empty()) GTEST_SKIP() << "no read-only sysfs attribute here";
  // The variable maps the refused path to an adapter name in the form path=adapter. ScopedEnv
  // limits the setting to this test.
  const testsupport::ScopedEnv ports(platform::env::kVirtualPorts, refused + "=" + kAdapter);
  std::vector<ComPort> present;
  ComPortTable().List(present);
  // With exactly one port listed, present[0] is the refused device, and the scan in the second
  // pass has no other port to succeed on.
  ASSERT_EQ(present.size(), 1u);
  SetPort(static_cast<int32_t>(present[0].number));
  CMainFrame frame;
  MakeRoute(g_pCurrentPlanProject, 3);
  const QString named = QString::fromStdString("No permission to open the serial port " + refused + ".");
  // The chosen port, then the scan of the adapter's ports.
  for (const bool autoScan : {false, true}) {
    SCOPED_TRACE(autoScan ? "scan" : "chosen port");
    CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser())
        .SetBool(u"GPSAutoScan", autoScan);
    Messages().clear();
    frame.Action(CMainFrame::kCmdSyncToDevice)->trigger();
    frame.Action(CMainFrame::kCmdReadFromDevice)->trigger();
    EXPECT_EQ(Messages(), (std::vector<QString>{named, named}));
  }
}

TEST_F(CMainFrameDeviceTest, CancelEscapeAndTheCloseBoxStopATransferWithAStalledLogger) {
  // A capture-free lambda converts to the plain function pointer in fault, so each row carries its
  // own way to stall the logger. The same unanswered parameter 23 stalls the scan or the
  // device-name query, depending on autoScan.
  struct Stage {
    const char* name;
    bool autoScan;
    int command;
    void (*fault)(FakeParamLogger&);
  };
  // Unanswered, each stage would end after its re-sends with an error message.
  const Stage stages[] = {
      {"port scan, read", true, CMainFrame::kCmdReadFromDevice, [](FakeParamLogger& f) { f.IgnoreParameter(23); }},
      {"device-name query, sync", false, CMainFrame::kCmdSyncToDevice,
       [](FakeParamLogger& f) { f.IgnoreParameter(23); }},
      {"placemark read", false, CMainFrame::kCmdReadFromDevice, [](FakeParamLogger& f) { f.IgnoreParameter(14); }},
      {"route point read", false, CMainFrame::kCmdReadFromDevice,
       [](FakeParamLogger& f) { f.IgnoreParameter(15); }},
  };
  for (const Stage& stage : stages) {
    for (const testsupport::CloseWay way : testsupport::kCloseWays) {
      SCOPED_TRACE(std::string(stage.name) + ", " + testsupport::CloseWayName(way));
      const int32_t port = StartLogger();
      stage.fault(*logger);
      SetPort(port);
      const CSettingKey key(CRegistrySetting::kKeyPath, platform::RegKey::currentUser());
      // Comes after SetPort, which has just switched the scan off.
      key.SetBool(u"GPSAutoScan", stage.autoScan);
      Messages().clear();
      CMainFrame frame;
      CPlanProject* source = g_pCurrentPlanProject;
      MakeRoute(source, 3);
      const size_t projects = g_planProjects.size();
      bool closed = false;
      QTimer closer;
      // Runs inside trigger(), while the modal progress dialog keeps events flowing. Early ticks
      // may find no dialog yet and do nothing; if a close does not take, the next tick tries
      // again, and after one success the later ticks leave other dialogs alone.
      QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (progress != nullptr && !closed) closed = testsupport::CloseAsUser(*progress, way);
      });
      closer.start(20);
      frame.Action(stage.command)->trigger();
      closer.stop();
      EXPECT_TRUE(closed);
      // The text after << is evaluated only when the check fails, that is when the list has an
      // entry, so front() is never called on an empty list.
      EXPECT_TRUE(Messages().empty()) << Messages().front().toStdString();
      EXPECT_EQ(logger->state().routePoints[0].latitude, FakeParamLogger::kEmptySlot.latitude) << "nothing written";
      // Only a read makes a project of its own, so only a read has one to take back.
      if (stage.command == CMainFrame::kCmdReadFromDevice) {
        EXPECT_EQ(g_pCurrentPlanProject, source) << "the cancelled read's project is gone";
        EXPECT_EQ(g_planProjects.size(), projects);
      }
    }
  }
}

// A close of the window while a transfer waits for the logger ends the transfer, and the window
// closes once it has ended, asking about unsaved changes only then.
TEST_F(CMainFrameDeviceTest, ACloseDuringATransferEndsItAndThenCloses) {
  struct Case {
    const char* name;
    int command;
    bool modified;
  };
  const Case cases[] = {
      {"sync, saved workspace", CMainFrame::kCmdSyncToDevice, false},
      {"read, modified workspace", CMainFrame::kCmdReadFromDevice, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t port = StartLogger();
    // The unanswered parameter keeps the transfer waiting long enough for the timer to find its
    // dialog.
    logger->IgnoreParameter(23);
    SetPort(port);
    Messages().clear();
    // The answer is used only in the modified case; the saved workspace closes without a question.
    RecordedPrompts::Instance().answers = {XMB::kIdNo};
    CMainFrame frame;
    frame.show();
    MakeRoute(g_pCurrentPlanProject, 3);
    CCarvelloApp::Instance().SetModified(c.modified);
    bool asked = false;
    bool runningAfterAsk = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
      // Closes the window once, and only when the progress dialog is up, so the request surely
      // falls within the transfer.
      if (asked || qobject_cast<QDialog*>(QApplication::activeModalWidget()) == nullptr) return;
      asked = true;
      frame.close();
      // Read straight after close() returns: the window is still visible because the close is put
      // off until the transfer has ended.
      runningAfterAsk = frame.isVisible();
    });
    closer.start(20);
    frame.Action(c.command)->trigger();
    closer.stop();
    EXPECT_TRUE(asked);
    EXPECT_TRUE(runningAfterAsk) << "the window waits for the transfer";
    EXPECT_FALSE(frame.isVisible()) << "and closes once it has ended";
    EXPECT_EQ(Messages().size(), c.modified ? 1u : 0u);
    if (c.modified && !Messages().empty()) {
      EXPECT_TRUE(Messages()[0].startsWith(QStringLiteral("Save the changes to your plans?"))) << Messages()[0].toStdString();
    }
    EXPECT_EQ(logger->state().routePoints[0].latitude, FakeParamLogger::kEmptySlot.latitude) << "nothing written";
    CCarvelloApp::Instance().SetModified(false);
  }
}

// A quit of the program (Ctrl+C, SIGTERM, a logout) in the middle of a transfer with a logger on a
// slow line ends the transfer where it is; the loop ends soon after and the plans stay as they were.
// No box is shown: it would hold the quit until someone answered it.
TEST_F(CMainFrameDeviceTest, AQuitMidTransferCancelsItAndLeavesThePlansAsTheyWere) {
  struct Case {
    const char* name;
    int command;
    // The route point requests of the transfer, which the quit comes after five of.
    const char* request;
  };
  const Case cases[] = {
      {"read", CMainFrame::kCmdReadFromDevice, "KV519,0,15"},
      {"sync", CMainFrame::kCmdSyncToDevice, "KV519,1,15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeParamLogger::Options options;
    // The slow line spreads the requests out, so a quit after the fifth still finds most of the
    // transfer ahead.
    options.pacingBaud = 9600;
    const int32_t port = StartLogger(options);
    FakeParamLogger::State state = logger->state();
    // Every slot is filled so that the read has a long route to fetch. Each point lies 0.001
    // degrees further east: slot 3 is at longitude 8.003.
    for (size_t slot = 0; slot < FakeParamLogger::kRoutePointSlots; ++slot)
      state.routePoints[slot] = {47.0, 8.0 + 0.001 * static_cast<double>(slot)};
    logger->setState(state);
    SetPort(port);
    Messages().clear();
    CMainFrame frame;
    CPlanProject* source = g_pCurrentPlanProject;
    ASSERT_NE(source, nullptr);
    CPlanRoute* route = MakeRoute(source, 30);
    ASSERT_NE(route, nullptr);
    CCarvelloApp::Instance().SetModified(true);
    const size_t projects = g_planProjects.size();
    const size_t routes = source->m_routes.size();
    // The first function starts the transfer, the second says when to quit. The result is the time
    // the loop took to end after the quit, which must stay under two seconds.
    const std::chrono::milliseconds after = testsupport::QuitDuringRun(
        [&] { frame.Action(c.command)->trigger(); }, [&] { return Requests(c.request) >= 5; });
    EXPECT_LT(after.count(), 2000);
    // The bound equals the point count of the route made above; a count from 5 to 29 shows a
    // transfer cut short.
    EXPECT_LT(Requests(c.request), 30u) << "the transfer stopped at the quit";
    EXPECT_EQ(g_pCurrentPlanProject, source);
    EXPECT_EQ(g_planProjects.size(), projects);
    EXPECT_EQ(source->m_routes.size(), routes);
    EXPECT_EQ(Points(route->m_pLine), 30);
    EXPECT_TRUE(CCarvelloApp::Instance().IsModified()) << "the unsaved plan is still to be saved";
    EXPECT_TRUE(Messages().empty()) << Messages().front().toStdString();
    CCarvelloApp::Instance().SetModified(false);
  }
}

}  // namespace

// While a plan goes to the logger and comes back, the frame repaints and a timer walks every plan's
// lines, as the windows do: the plan read is built only once the logger has answered, whole.
TEST_F(CMainFrameDeviceTest, TheWindowsReadThePlansWhileATransferRuns) {
  SetPort(StartLogger());
  CMainFrame frame;
  frame.show();
  CPlanProject* source = g_pCurrentPlanProject;
  source->AddPlaceMark(utWString_C(u"Start"), nullptr, 47.25, 8.5, 400.0);
  MakeRoute(source, 6, 10.0);
  bool reading = false;
  std::vector<size_t> routesSeen;
  QTimer readers;
  // Each tick walks the active lines of all plans. The source route alone has 6 points, so the sum
  // cannot fall below 6 unless a transfer disturbs it. Route counts are recorded only while the
  // read runs.
  QObject::connect(&readers, &QTimer::timeout, [&] {
    int32_t points = 0;
    for (const auto& plan : g_planProjects)
      for (const auto& route : plan->m_routes) points += Points(route->GetActiveLine());
    EXPECT_GE(points, 6);
    if (reading) routesSeen.push_back(g_pCurrentPlanProject->m_routes.size());
    frame.repaint();
  });
  readers.start(10);
  frame.OnSyncToDevice();
  // A reply held back for 40 ms outlasts the 10 ms timer, so ticks fall between the replies for
  // the route points.
  logger->DelayReplies(15, std::chrono::milliseconds(40), 6);
  reading = true;
  frame.OnReadFromDevice();
  reading = false;
  readers.stop();
  EXPECT_EQ(Messages(), (std::vector<QString>{QStringLiteral("Successfully synchronize project to device")}));
  ASSERT_NE(g_pCurrentPlanProject, source);
  ASSERT_EQ(g_pCurrentPlanProject->m_routes.size(), 1u);
  EXPECT_EQ(Points(g_pCurrentPlanProject->m_routes[0]->m_pLine), 6);
  EXPECT_EQ(g_pCurrentPlanProject->m_placeMarks.size(), 1u);
  ASSERT_FALSE(routesSeen.empty()) << "the windows were drawn during the read";
  // The source has a route, so a zero at each tick means the new plan was already current but
  // still empty; its route appears only after the last tick of the read.
  EXPECT_EQ(routesSeen, std::vector<size_t>(routesSeen.size(), 0u)) << "and saw no half-read plan";
}
