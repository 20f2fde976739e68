// The planner's runs on worker threads with its pages on screen: the map, the tree and the
// itinerary are drawn, and shown the plan's first route, on a timer while each run goes.

#include <gtest/gtest.h>

#include <QAction>
#include <QTabWidget>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <thread>

#include "carvello/ui/widgets/CMainFrame.h"
#include "carvello/ui/widgets/CPrjTreeDlg.h"
#include "carvello/CRegistrySetting.h"
#include "CSettingKey.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/tests/FakeLoggerPort.h"
#include "carvello/ui/web/tests/MapViewFixture.h"
#include "carvello/ui/web/tests/PageDriving.h"
#include "carvello/ui/web/PlannerPages.h"
#include "TempDir.h"

namespace {

// Raised on the thread that runs the windows and read on the export's worker, hence atomic.
std::atomic<int> g_draws{0};

// Waits until the windows were drawn a few times more, then gives 100 m plus 1 m per milli-degree
// of longitude; called on the export's worker.
int32_t ElevationAfterDraws(double longitude, double) {
  // Zero stands for a target not yet chosen, and the static keeps the target between calls.
  static std::atomic<int> until{0};
  // The first call sets the target, so a count of 40 makes it wait for 43. Later calls find the
  // target reached and return at once, so only one point of the export is held up.
  if (until.load() == 0) until = g_draws.load() + 3;
  while (g_draws.load() < until.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // A longitude of 0.03 gives 100 + 30 = 130.
  return 100 + static_cast<int32_t>(std::lround(longitude * 1000));
}

class PlannerRunsPageTest : public PageDriving<MapViewFixture> {
 protected:
  PlannerRunsPageTest() : sysRoot_(platform::env::kSysRoot, (tempPath() / "no-sys").string()) {
    const std::filesystem::path install = std::filesystem::path(SUITE_BIN_DIR) / "Carvello";
    mgr.SetInstallDir(Wide(install), Wide(tempPath() / "data"));
    const CSettingKey key(CRegistrySetting::kKeyPath, platform::RegKey::currentUser());
    key.SetBool(u"GPSAutoScan", false);
    key.SetInt(u"GPSComPort", OfferFakeLogger(logger, ports_));
  }
  // The elevation source outlives the test that sets it, so it is cleared here, also when a failed
  // assertion ends the test early.
  ~PlannerRunsPageTest() override { SetPlanElevationSource(nullptr); }

  FakeParamLogger logger{FakeParamLogger::Options{}};

 private:
  testsupport::ScopedEnv sysRoot_;
  std::optional<testsupport::ScopedEnv> ports_;
};

TEST_F(PlannerRunsPageTest, ThePagesAreDrawnWhileAPlanComesFromTheLoggerAndGoesToAFile) {
  plan->AddPlaceMark(utWString_C(u"Start"), nullptr, 0.25, 0.5, 0.0);
  MakeRoute(plan, 8, 0.0);
  MakeRoute(plan, 5, 30.0);
  CMainFrame frame;
  InstallPlannerPages(frame);
  frame.resize(1280, 800);
  frame.show();
  frame.LowerTabs()->setCurrentWidget(frame.ItineraryPane());
  // Puts the two routes and the placemark on the logger, for the read below to bring back.
  frame.OnSyncToDevice();
  ASSERT_EQ(prompts().messages,
            (std::vector<QString>{QStringLiteral("Successfully synchronize project to device")}));

  QTimer draw;
  QObject::connect(&draw, &QTimer::timeout, [&] {
    // Checked on each tick, as the read changes the current plan while the timer runs.
    if (g_pCurrentPlanProject && !g_pCurrentPlanProject->m_routes.empty()) {
      const PlanRoutePick_S selection{g_pCurrentPlanProject->m_routes[0]->m_pLine, 1};
      GetPrjMsgHub().Broadcast(-1, kHubRouteSelected, selection);
    }
    frame.MapPane()->repaint();
    frame.TreePane()->repaint();
    frame.ItineraryPane()->repaint();
    // Counted after the three repaints, so a higher count means that a whole round was drawn.
    ++g_draws;
  });
  draw.start(10);
  // Replies held back by 40 ms leave room for ticks of the 10 ms timer during the read.
  logger.DelayReplies(15, std::chrono::milliseconds(40), 6);
  const int beforeRead = g_draws.load();
  frame.OnReadFromDevice();
  EXPECT_GT(g_draws.load(), beforeRead) << "drawn during the read";
  CPlanProject* read = g_pCurrentPlanProject;
  // Without a new current plan, the counts below would be checked against the plan that was sent.
  ASSERT_NE(read, plan);
  ASSERT_EQ(read->m_routes.size(), 2u);
  EXPECT_EQ(Points(read->m_routes[0]->m_pLine), 8);
  EXPECT_EQ(Points(read->m_routes[1]->m_pLine), 5);
  ASSERT_EQ(read->m_placeMarks.size(), 1u);

  // The export can end only if the timer goes on ticking meanwhile. An export that blocked this
  // thread would hang here instead of failing an expectation.
  SetPlanElevationSource(&ElevationAfterDraws);
  const std::filesystem::path gpx = tempPath() / "read.gpx";
  prompts().paths = {QString::fromStdU16String(gpx.u16string())};
  frame.Action(CMainFrame::kCmdExportGpx)->trigger();
  draw.stop();
  EXPECT_EQ(prompts().messages.size(), 1u) << "nothing said after the first message";
  const std::string text = testsupport::TempDir::readFile(gpx);
  size_t elevations = 0;
  // Searching on from one character past each hit finds the next tag, 13 in all for routes of 8
  // and 5 points.
  for (size_t at = text.find("<ele>"); at != std::string::npos; at = text.find("<ele>", at + 1)) ++elevations;
  EXPECT_EQ(elevations, 8u + 5u) << "every route point";
  EXPECT_NE(text.find("<ele>130.000000</ele>"), std::string::npos) << "the second route's first point";
}

}  // namespace
