/*
 * Walks one path through the activity page from end to end: a pick in the tree must reach the
 * calendar, the command links and the summary page. The test stores two rides, installs a hook
 * that supplies the summary window and then builds the page. SummaryHost listens on the
 * application hub, so the selected activity reaches it as a message and not through a direct call
 * from the test.
 */
#include <QVBoxLayout>
#include <QWebEnginePage>

#include <filesystem>
#include <memory>

#include "velorit/ui/activity/ActivityDialogHooks.h"
#include "velorit/ui/activity/tests/ActivityFixture.h"
#include "velorit/ui/activity/CActSummaryPropWnd.h"
#include "velorit/ui/activity/CActivityCalendar.h"
#include "velorit/ui/activity/CActivityCmdDlg.h"
#include "velorit/ui/activity/CActivityPageDlg.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "CPNHyperLinkButton.h"
#include "PageTestSupport.h"

namespace {

// A summary dialog as the work area may get it: its window shows page 0 of the selected activity.
class SummaryHost : public QWidget, public SummaryPageOwner_V {
 public:
  explicit SummaryHost(QWidget* parent) : QWidget(parent), window(new CActSummaryPropWnd(this, this)) {
    (new QVBoxLayout(this))->addWidget(window);
    window->SetImageFolder(QString::fromStdString(
        (std::filesystem::path(SUITE_BIN_DIR) / "Velorit" / "web" / "images").string() + "/"));
    // The callback captures nothing; the host travels as the user pointer and comes back as self.
    m_listener = GetAppMsgHub().Register(
        [](int32_t, int32_t code, utHubParam_C param, void* self) {
          if (code == kAppHubActivitySelected)
            static_cast<SummaryHost*>(self)->window->ShowPage(param.Read(kAppHubActivitySelected), 0);
          return 0;
        },
        this);
  }
  ~SummaryHost() override { GetAppMsgHub().Unregister(m_listener); }
  void SetPage(int) override {}

  CActSummaryPropWnd* window;

 private:
  int32_t m_listener = 0;
};

class ActivityRoadTest : public ActivityFixture {
 protected:
  // The page goes first, while the hooks it was built with are still installed. Clearing them
  // afterwards keeps later tests from calling a lambda that refers to locals of a finished test
  // body.
  ~ActivityRoadTest() override {
    framed.reset();
    SetActivityDialogHooks({});
  }

  std::unique_ptr<FramedActivityPage> framed;
};

TEST_F(ActivityRoadTest, ATreePickMovesTheCalendarEnablesTheLinksAndShowsTheSummary) {
  SummaryHost* summary = nullptr;
  ActivityDialogHooks_S hooks;
  // Supplies a window for the summary slot alone and answers null for the other slots.
  hooks.makeWindow = [&](const ActivityWindowSlot_S& slot) -> QWidget* {
    if (slot.which != ActivityWindow_E::kSummary) return nullptr;
    summary = new SummaryHost(slot.parent);
    return summary;
  };
  // The hooks must be in place before FramedActivityPage is built, because the assertion right
  // after it expects the summary to exist.
  SetActivityDialogHooks(hooks);
  StoreTrack(u"April ride", CSportDate(2008, 4, 20), 10, CSportObj::kCycling);
  StoreTrack(u"May ride", CSportDate(2008, 5, 3), 10, CSportObj::kCycling);
  Load();
  framed = std::make_unique<FramedActivityPage>();
  CActivityPageDlg* dlg = framed->dlg;
  ASSERT_NE(summary, nullptr);
  framed->window->show();

  // A top-level item stands for no single ride, so the remove link stays disabled and the summary
  // holds no track.
  dlg->tree()->setCurrentItem(dlg->tree()->topLevelItem(0));
  EXPECT_FALSE(dlg->commandPanel()->removeLink()->isEnabled());
  EXPECT_EQ(summary->window->Track(), nullptr);
  // The ride sits three levels below the top-level item.
  QTreeWidgetItem* april = dlg->tree()->topLevelItem(0)->child(0)->child(0)->child(0);
  CSportTrack* track = CActivityTreeCtrl::TrackOf(april);
  ASSERT_NE(track, nullptr);
  dlg->tree()->setCurrentItem(april);
  EXPECT_EQ(dlg->calendar()->selectedDate(), QDate(2008, 4, 20));
  EXPECT_TRUE(dlg->commandPanel()->removeLink()->isEnabled());
  EXPECT_TRUE(dlg->commandPanel()->editLink()->isEnabled());
  EXPECT_EQ(dlg->commandPanel()->CurrentTrack(), track);
  EXPECT_EQ(summary->window->Track(), track);
  // Both conditions matter: the window has finished loading, and the document in the page is the
  // one last asked for.
  ASSERT_TRUE(waitFor([&] {
    return !summary->window->IsLoading() &&
           DocumentLoaded(*summary->window->page(), QUrl(summary->window->LastPageAddress()));
  }));
  QString text;
  bool done = false;
  // The text arrives through a callback, so the test waits for done before it reads it.
  summary->window->page()->toPlainText([&](const QString& t) {
    text = t;
    done = true;
  });
  ASSERT_TRUE(waitFor([&] { return done; }));
  EXPECT_TRUE(text.contains(april->text(0))) << text.toStdString();
}

}  // namespace
