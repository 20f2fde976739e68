#include "CMainFrame.h"

#include <gtest/gtest.h>

#include "CRegistrySetting.h"
#include "CSettingKey.h"
#include "CarvelloHubCodes.h"
#include "PlanList.h"
#include "PlanLoggerFixture.h"
#include "PlannerUiFixture.h"

namespace {

struct GuiApp : testsupport::QtAppTest {
  using QtAppTest::app;
};

// The frame's logger commands against the fake parameter logger.
class CMainFrameDeviceTest : public PlanLoggerFixture {
 protected:
  CMainFrameDeviceTest() {
    GuiApp::app();
    InstallCarvelloStrings();
    RecordedPrompts::Instance().Reset();
    SetPlannerPrompts(RecordedPrompts::Prompts());
  }
  ~CMainFrameDeviceTest() override {
    CCarvelloApp::Instance().SetModified(false);
    SetPlannerPrompts(DesktopPlannerPrompts());
  }

  static void SetPort(int32_t port) {
    const CSettingKey key(CRegistrySetting::kKeyPath, platform::RegKey::currentUser());
    key.SetBool(u"GPSAutoScan", false);
    key.SetInt(u"GPSComPort", port);
  }
  static std::vector<QString>& Messages() { return RecordedPrompts::Instance().messages; }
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

  HubLog log;
  frame.OnReadFromDevice();
  EXPECT_NE(g_pCurrentPlanProject, source) << "the read fills a new plan";
  EXPECT_EQ(g_pCurrentPlanProject->m_routes.size(), 1u);
  EXPECT_EQ(Messages().size(), 1u) << "a read without trouble says nothing";
  EXPECT_EQ(log.codes.back(), kHubRefresh);
}

TEST_F(CMainFrameDeviceTest, WithoutALoggerBothCommandsSaySoAndTheReadStillRefreshes) {
  SetPort(0);
  CMainFrame frame;
  MakeRoute(g_pCurrentPlanProject, 3);
  frame.OnSyncToDevice();
  HubLog log;
  frame.OnReadFromDevice();
  EXPECT_EQ(Messages(), (std::vector<QString>{QStringLiteral("Failed to connect GPS module!"),
                                              QStringLiteral("Failed to connect GPS module!")}));
  EXPECT_EQ(log.codes.back(), kHubRefresh);
}

}  // namespace
