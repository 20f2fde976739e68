/*
 * Runs the planner's device commands from the stored link settings through to the result. A fake
 * logger stands at the far end, so a plan can be written, inspected in the logger's state and read
 * back into a second project. Further tests cover a missing port and the two progress callbacks,
 * which drive a real progress window.
 */
#include "carvello/PlanDeviceCommands.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <string>

#include "CPDlg.h"
#include "CPDlgThread.h"
#include "carvello/CRegistrySetting.h"
#include "CSettingKey.h"
#include "LoggerResult.h"
#include "carvello/tests/PlanLoggerFixture.h"
#include "QtAppTest.h"

namespace {

// The application object the progress window needs.
struct GuiApp : testsupport::QtAppTest {
  using QtAppTest::app;
};

class PlanDeviceCommandsTest : public PlanLoggerFixture {
 protected:
  // The application object has to exist before a test creates a progress window, since Qt widgets
  // cannot be built without one.
  PlanDeviceCommandsTest() { GuiApp::app(); }

  // The planner's link settings: no scan, this port.
  static void SetPort(int32_t port) {
    // The commands take no port argument, so the tests choose it through these stored settings.
    // They have to be written before a command runs.
    const CSettingKey key(CRegistrySetting::kKeyPath, platform::RegKey::currentUser());
    key.SetBool(u"GPSAutoScan", false);
    key.SetInt(u"GPSComPort", port);
  }

  static std::string Line2(CPDlgThread& progress) {
    // Refresh comes first so that the label shows the latest report when its text is read.
    progress.Dialog()->Refresh();
    return progress.Dialog()->textLine2()->text().toStdString();
  }
};

TEST_F(PlanDeviceCommandsTest, TransfersRunWithThePlannersLinkSettings) {
  SetPort(StartLogger());
  CPlanProject* source = CreatePlanProject(g_planProjects, utWString_C(u"Trip"));
  source->AddPlaceMark(utWString_C(u"Start"), nullptr, 47.25, 8.5, 400.0);
  MakeRoute(source, 6, 10.0);
  const PlanSyncResult written = RunSyncPlanProjectToDevice(*source, timings);
  ASSERT_TRUE(written.Succeeded()) << written.code;
  EXPECT_DOUBLE_EQ(logger->state().placemarks[0].latitude, 47.25);
  // The route starts at 10 thousandths of a degree and its points are one thousandth apart, so the
  // point with index 5 is at 0.015.
  EXPECT_DOUBLE_EQ(logger->state().routePoints[5].longitude, 0.015);

  CPlanProject* target = CreatePlanProject(g_planProjects, utWString_C(u"Read"));
  const PlanImportResult read = RunImportPlanFromDevice(*target, timings);
  ASSERT_EQ(read.code, LoggerResult::kOk);
  EXPECT_EQ(read.placeMarks, 1);
  EXPECT_EQ(read.routes, 1);
  ASSERT_EQ(target->m_routes.size(), 1u);
  EXPECT_EQ(Points(target->m_routes[0]->m_pLine), 6);
}

TEST_F(PlanDeviceCommandsTest, NoLoggerOnTheConfiguredPortIsAnError) {
  // With scanning off, port 0 leaves the commands no port to open.
  SetPort(0);
  CPlanProject* project = CreatePlanProject(g_planProjects, utWString_C(u"Trip"));
  MakeRoute(project, 3);
  EXPECT_EQ(RunSyncPlanProjectToDevice(*project, timings).code, LoggerResult::kNoConnection);
  EXPECT_EQ(RunImportPlanFromDevice(*project, timings).code, LoggerResult::kNoConnection);
  // The project still has just its own route, so the failed import added none.
  EXPECT_EQ(project->m_routes.size(), 1u);
}

// The transfers' progress says "Connecting Device..."; the GPX import's shows each stage's text.
TEST_F(PlanDeviceCommandsTest, ProgressShowsItsLineUntilCancelled) {
  struct Case {
    int percent;
    int stage;
    int port;
    const char* stageLine;
  };
  // The port number matters to the first stage alone, where 3 is shown as the ordinal "3rd".
  const Case cases[] = {
      {5, LoggerStage::kScanPort, 3, "Scan 3rd comport ... "},
      {40, LoggerStage::kUploadDestinations, 0, "Upload destination file to device ..."},
      {100, LoggerStage::kConfigure, 0, "Configure log ..."},
  };
  for (const bool transfer : {true, false}) {
    SCOPED_TRACE(transfer ? "transfer" : "GPX import");
    const auto report = transfer ? &ShowDeviceProgress : &PlanStageProgress;
    CPDlgThread progress;
    for (const Case& c : cases) {
      EXPECT_TRUE(report(c.percent, &progress, c.stage, c.port)) << c.stageLine;
      EXPECT_EQ(Line2(progress), transfer ? "Connecting Device..." : c.stageLine);
      EXPECT_EQ(progress.Dialog()->position.load(), c.percent) << c.stageLine;
    }
    // These two stages end the transfer even though cancel has not been pressed yet.
    for (int stage : {100, 115}) EXPECT_FALSE(report(50, &progress, stage)) << stage;
    progress.Dialog()->cancelPressed = true;
    EXPECT_FALSE(report(60, &progress, LoggerStage::kUploadDestinations));
    // The refused reports at 50 and 60 percent leave the position at 100, where the last accepted
    // report put it.
    EXPECT_EQ(progress.Dialog()->position.load(), 100);
    // Without a window to report to, the answer is to stop, not to carry on unseen.
    EXPECT_FALSE(report(60, nullptr, LoggerStage::kUploadDestinations));
  }
}

}  // namespace
