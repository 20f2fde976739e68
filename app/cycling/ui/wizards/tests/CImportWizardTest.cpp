#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QProgressBar>

#include "CDlgImportProgress.h"
#include "CImportWizard.h"
#include "CImportWizardWelcomeView.h"
#include "CRegistrySetting.h"
#include "CWizardSelLine.h"
#include "CSportTrackFilter.h"
#include "LoggerUserFixture.h"
#include "Screenshots.h"
#include "VeloritHubCodes.h"
#include "XMessageBox.h"
#include "utProgramHubs.h"

namespace {

// The application hub's broadcasts: code and, for the sport data records, kind.
class HubLog {
 public:
  HubLog() { m_id = GetAppMsgHub().Register(&Record, this); }
  ~HubLog() { GetAppMsgHub().Unregister(m_id); }
  HubLog(const HubLog&) = delete;
  HubLog& operator=(const HubLog&) = delete;

  std::vector<std::pair<int32_t, int32_t>> events;
  std::vector<void*> params;

 private:
  static int32_t Record(int32_t sender, int32_t code, void* param, void* user) {
    auto* self = static_cast<HubLog*>(user);
    EXPECT_EQ(sender, -1);
    const int32_t kind = code == kAppHubSportDataChanged ? static_cast<SportDataChange_S*>(param)->kind : -1;
    self->events.emplace_back(code, kind);
    self->params.push_back(param);
    return 0;
  }
  int32_t m_id = 0;
};

class CImportWizardTest : public LoggerUserFixture {
 protected:
  void SetUp() override {
    LoggerUserFixture::SetUp();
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
    return QtApp::waitFor([&] { return !wizard.Reader().IsBusy() && wizard.currentId() != CImportWizard::kProgressPage; },
                          120000);
  }

  bool Reminded() const { return shown(QStringLiteral("Please connect to data logger and turn on the switch before read log data.")); }
};

TEST_F(CImportWizardTest, FinishImportsTheCheckedRowsThenClearsTheLogger) {
  CImportWizard wizard(false, nullptr);
  wizard.WelcomePage()->SportTypeBox()->setCurrentIndex(1);
  ASSERT_TRUE(ReadLog(wizard));
  EXPECT_TRUE(Reminded());
  EXPECT_EQ(CRegistrySetting::g_GetDefaultSportType(), 1);
  ASSERT_EQ(wizard.currentId(), CImportWizard::kSelectionPage);
  SelLineModel* rows = wizard.SelectionPage()->Grid()->model();
  ASSERT_EQ(rows->rowCount(), 1);
  EXPECT_EQ(rows->Rows()[0].sportType, 1) << "the welcome page's choice";
  EXPECT_TRUE(rows->Rows()[0].checked);
  rows->setData(rows->index(0, 1), 5, Qt::EditRole);
  KeepScreenshot(wizard, "import-tracks.png");
  wizard.SelectionPage()->ClearLogBox()->setChecked(true);
  wizard.SelectionPage()->RemoveDriftBox()->setChecked(true);
  HubLog hub;
  wizard.accept();
  utList_C<CSportTrack*> tracks;
  CSportTrackFilter filter;
  filter.Clear();
  user_->QueryTracks(filter, tracks, false);
  ASSERT_EQ(tracks.GetCount(), 1);
  EXPECT_EQ(tracks.GetHead()->GetSportType(), 5);
  EXPECT_EQ(logger_->state().clears, 1);
  ASSERT_GE(hub.events.size(), 4u);
  EXPECT_EQ(hub.events.front(), std::make_pair(kAppHubSportDataChanged, int32_t{SportDataChange_S::kLinePointsChanged}));
  const size_t n = hub.events.size();
  EXPECT_EQ(hub.events[n - 3].first, kAppHubImportSaved);
  EXPECT_EQ(hub.events[n - 2], std::make_pair(kAppHubSportDataChanged, int32_t{SportDataChange_S::kChanged}));
  EXPECT_EQ(hub.events[n - 1].first, kAppHubActivitySelected);
  EXPECT_EQ(hub.params[n - 1], tracks.GetHead());
}

TEST_F(CImportWizardTest, AFailedSaveKeepsTheLog) {
  CImportWizard wizard(true, nullptr);
  ASSERT_TRUE(ReadLog(wizard));
  EXPECT_FALSE(Reminded()) << "no reminder when started to read the logger";
  wizard.SetSaver([] { return 1; });
  wizard.SelectionPage()->ClearLogBox()->setChecked(true);
  wizard.accept();
  EXPECT_EQ(logger_->state().clears, 0);
  EXPECT_GT(logger_->state().records, 0u);
  EXPECT_TRUE(shown(QStringLiteral("The activities could not be saved, so the logger keeps its log.")));
}

TEST_F(CImportWizardTest, NoReminderAfterDontShowAgain) {
  XMessageBoxWriteRemembered(u"", XMessageBoxValueName(u"ImportWizardWelcomeView", 211).GetStr(),
                             XMB::kIdOk | XMB::kDontShow);
  CImportWizard wizard(false, nullptr);
  ASSERT_TRUE(ReadLog(wizard));
  EXPECT_FALSE(Reminded());
  XMessageBoxWriteRemembered(u"", XMessageBoxValueName(u"ImportWizardWelcomeView", 211).GetStr(), 0);
}

TEST_F(CImportWizardTest, OnTheProgressPageOnlyCancelIsUsable) {
  CImportWizard wizard(true, nullptr);
  const auto usable = [&](QWizard::WizardButton which) {
    return wizard.button(which)->isVisible() && wizard.button(which)->isEnabled();
  };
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
  wizard.back();
  ASSERT_EQ(wizard.currentId(), CImportWizard::kProgressPage);
  EXPECT_FALSE(usable(QWizard::BackButton));
  EXPECT_FALSE(usable(QWizard::NextButton));
  EXPECT_TRUE(usable(QWizard::CancelButton));
}

TEST_F(CImportWizardTest, CancelDuringTheDownloadWaitsForTheWorkerAndImportsNothing) {
  FakeParamLogger::State state = logger_->state();
  state.records = 60000;
  logger_->setState(state);
  CImportWizard wizard(true, nullptr);
  wizard.show();
  wizard.next();
  ASSERT_EQ(wizard.currentId(), CImportWizard::kProgressPage);
  ASSERT_TRUE(QtApp::waitFor([&] { return wizard.ProgressPage()->Bar()->value() > 0; }, 60000));
  wizard.reject();
  EXPECT_FALSE(wizard.Reader().IsBusy());
  EXPECT_NE(wizard.Reader().Result(), 0);
  utList_C<CSportTrack*> tracks;
  CSportTrackFilter filter;
  filter.Clear();
  user_->QueryTracks(filter, tracks, false);
  EXPECT_EQ(tracks.GetCount(), 0);
}

}  // namespace
