/*
 * Checks the activity page as the frame holds it: three panes in the navigator and a tabbed work
 * area whose windows come from installable hooks or are placeholders. A day picked in the calendar
 * moves the tree's selection, and the picked activity is handed to windows made later. Activities
 * must be stored and hooks installed before MakePage, because building the page already fills the
 * tree and makes the Summary window. The Graph and Play windows wait until their tabs first show.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include <filesystem>
#include <memory>

#include "velorit/ui/activity/ActivityDialogHooks.h"
#include "velorit/ui/activity/tests/ActivityFixture.h"
#include "velorit/ui/activity/ActivityPage.h"
#include "velorit/ui/activity/CActivityCalendar.h"
#include "velorit/ui/activity/CActivityCmdDlg.h"
#include "velorit/ui/activity/CActivityPageDlg.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "CPNHyperLinkButton.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/activity/CThinFrame.h"
#include "velorit/ui/frame/PageTable.h"

namespace {

class ActivityPageTest : public ActivityFixture {
 protected:
  // The page goes first, while the hooks it was built with are still installed. Hooks and page
  // factories outlive a test, and the hook lambdas here capture locals of the test body by
  // reference, so a later test must not find them.
  ~ActivityPageTest() override {
    framed.reset();
    SetActivityDialogHooks({});
    ClearPageFactories();
  }
  // The raw pointers borrow from framed and are valid only as long as it lives.
  void MakePage() {
    framed = std::make_unique<FramedActivityPage>();
    dlg = framed->dlg;
    window = framed->window.get();
    view = framed->view;
    page = framed->page.get();
  }
  // April makes cycling the first sport type, so Ride comes before Run in the tree although Run
  // starts an hour earlier. Load comes last because it builds the activities from what was stored.
  void StoreDays() {
    StoreTrack(u"April", CSportDate(2008, 4, 20), 10, CSportObj::kCycling);
    StoreTrack(u"Run", CSportDate(2008, 5, 3), 10, CSportObj::kRunning, 3600, -kSportHour);
    StoreTrack(u"Ride", CSportDate(2008, 5, 3), 10, CSportObj::kCycling);
    Load();
  }
  std::string Selected() const {
    const QList<QTreeWidgetItem*> items = dlg->tree()->selectedItems();
    return items.isEmpty() ? "" : items.front()->text(0).toStdString();
  }
  // Placeholders are labels, so an empty result tells an installed window from a placeholder.
  static std::string Title(QWidget* window) {
    auto* label = qobject_cast<QLabel*>(window);
    return label ? label->text().toStdString() : "";
  }

  // Used only where a test calls the page's factory itself; the page from MakePage has the host
  // inside FramedActivityPage.
  FakePageHost host;
  std::unique_ptr<FramedActivityPage> framed;
  QWidget* window = nullptr;
  QWidget* view = nullptr;
  PageObj_V* page = nullptr;
  CActivityPageDlg* dlg = nullptr;
};

// The factories are cleared first, so the one found in the row can only come from
// RegisterActivityPage.
TEST_F(ActivityPageTest, PageZeroOfThePageTableMakesTheCalendarTreeAndPanelAndTheWorkArea) {
  ClearPageFactories();
  RegisterActivityPage();
  const PageRow_S* row = FindPageRow(kPageActivities);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->factory);
  QWidget nav, main;
  // Declared after nav and main, the page is destroyed before the two widgets it was given.
  std::unique_ptr<PageObj_V> built = row->factory(host, &nav, &main);
  const std::vector<PagePane_S> panes = built->Panes();
  ASSERT_EQ(panes.size(), 3u);
  EXPECT_NE(dynamic_cast<CActivityCalendar*>(panes[0].widget), nullptr);
  EXPECT_EQ(panes[0].height, 210);
  EXPECT_EQ(panes[0].captionId, 186u);
  // FramedActivityPage takes pane 1 as the CActivityPageDlg with an unchecked cast, so this
  // position must hold.
  EXPECT_NE(dynamic_cast<CActivityPageDlg*>(panes[1].widget), nullptr);
  EXPECT_EQ(panes[1].height, 0);
  EXPECT_NE(dynamic_cast<CActivityCmdDlg*>(panes[2].widget), nullptr);
  EXPECT_EQ(panes[2].height, 96);
  EXPECT_NE(dynamic_cast<CTabPageWnds*>(built->MainWindow()), nullptr);
}

TEST_F(ActivityPageTest, TheWorkAreaHoldsSummaryGraphAndPlayWithPlaceholdersUntilTheDialogsAreInstalled) {
  MakePage();
  CTabPageWnds* area = dlg->workArea();
  ASSERT_EQ(area->count(), 3);
  EXPECT_EQ(area->tabText(0).toStdString(), "Summary");
  EXPECT_EQ(area->tabText(1).toStdString(), "Graph");
  EXPECT_EQ(area->tabText(2).toStdString(), "Play");
  // MakePage has already made the work area, so a second request is refused and the tabs stay as
  // they are.
  EXPECT_FALSE(dlg->CreateWorkArea(view));
  EXPECT_EQ(area->widget(1), dlg->splitter());
  EXPECT_EQ(dlg->splitter()->orientation(), Qt::Vertical);
  // The Graph tab's panes are made when the tab first shows.
  EXPECT_EQ(dlg->splitter()->count(), 0);
  // A tab only shows in a visible window, so the window is shown before the Graph tab is chosen.
  window->show();
  area->setCurrentIndex(1);
  ASSERT_EQ(dlg->splitter()->count(), 2);
  for (int pane = 0; pane < 2; ++pane) {
    auto* container = dynamic_cast<CTabPageWnds*>(dlg->splitter()->widget(pane));
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->minimumHeight(), 10);
    EXPECT_EQ(container->tabText(0).toStdString(), pane == 0 ? "Google Map" : "Graph View");
    auto* frame = dynamic_cast<CThinFrame*>(container->widget(0));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->Child(), pane == 0 ? dlg->GetMapDlg() : dlg->GetGraphDlg());
  }
  EXPECT_EQ(Title(dlg->GetSummaryDlg()), "Summary");
  EXPECT_EQ(Title(dlg->GetMapDlg()), "Google Map");
  EXPECT_EQ(Title(dlg->GetGraphDlg()), "Graph View");
  EXPECT_EQ(Title(dlg->GetTrackPlayDlg()), "Play");
  // The splitter gets its sizes from a layout pass in the event loop, so they are read only once
  // the first pane has a height.
  ASSERT_TRUE(waitFor([&] { return dlg->splitter()->sizes().value(0) > 0; }));
  const QList<int> sizes = dlg->splitter()->sizes();
  EXPECT_GT(sizes.value(0), sizes.value(1));
}

TEST_F(ActivityPageTest, InstalledWindowsGetTheirSlotsAndPages) {
  std::vector<ActivityWindowSlot_S> made;
  ActivityDialogHooks_S hooks;
  hooks.makeWindow = [&](const ActivityWindowSlot_S& slot) -> QWidget* {
    made.push_back(slot);
    // Returning null for the graph alone tests the fallback next to windows that are really made.
    return slot.which == ActivityWindow_E::kGraph ? nullptr : new QWidget(slot.parent);
  };
  SetActivityDialogHooks(hooks);
  MakePage();
  // The Graph and Play windows come when their tabs first show.
  ASSERT_EQ(made.size(), 1u);
  window->show();
  // Play is opened before Graph, so the order of creation differs from the order of the tabs: the
  // replay window comes second, then map and graph together, both on page 1.
  dlg->workArea()->setCurrentIndex(2);
  dlg->workArea()->setCurrentIndex(1);
  ASSERT_EQ(made.size(), 4u);
  const ActivityWindow_E order[] = {ActivityWindow_E::kSummary, ActivityWindow_E::kReplay,
                                    ActivityWindow_E::kMap, ActivityWindow_E::kGraph};
  const int pages[] = {0, 2, 1, 1};
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i].which, order[i]);
    EXPECT_EQ(made[i].pageIndex, pages[i]);
    EXPECT_EQ(made[i].workArea, dlg->workArea());
  }
  EXPECT_EQ(Title(dlg->GetMapDlg()), "");
  // A factory that has no window for a slot leaves its placeholder.
  EXPECT_EQ(Title(dlg->GetGraphDlg()), "Graph View");
}

// A window made when its tab first shows is handed the activity picked in the tree before.
TEST_F(ActivityPageTest, WindowsMadeAfterAPickAreHandedThePickedActivity) {
  std::vector<ActivityWindowSlot_S> made;
  ActivityDialogHooks_S hooks;
  hooks.makeWindow = [&](const ActivityWindowSlot_S& slot) -> QWidget* {
    made.push_back(slot);
    return new QWidget(slot.parent);
  };
  SetActivityDialogHooks(hooks);
  StoreDays();
  MakePage();
  window->show();
  dlg->calendar()->setSelectedDate(QDate(2008, 4, 20));
  ASSERT_EQ(Selected(), "April");
  CSportTrack* april = dlg->tree()->GetSelectedTrack();
  ASSERT_NE(april, nullptr);
  // Tab 1 makes the map and graph windows and tab 2 the replay window, which with Summary gives
  // four.
  for (int tab : {1, 2}) dlg->workArea()->setCurrentIndex(tab);
  ASSERT_EQ(made.size(), 4u);
  // Entry 0 is the Summary window, made by MakePage before the pick, so the check starts at 1.
  for (size_t i = 1; i < made.size(); ++i) EXPECT_EQ(made[i].track, april) << i;
}

TEST_F(ActivityPageTest, ADayIsSelectedOnlyByTheUsersPickAndOnlyWithActivities) {
  StoreDays();
  MakePage();
  // A new page opens on the latest day, 2008/5/3, and on the first activity of that day in the
  // tree.
  ASSERT_EQ(Selected(), "Ride");
  // A date the program sets selects nothing.
  dlg->calendar()->ShowDate(QDate(2008, 4, 20));
  EXPECT_EQ(Selected(), "Ride");
  // The user's pick of a day without activities changes nothing.
  dlg->calendar()->setSelectedDate(QDate(2008, 4, 21));
  EXPECT_EQ(Selected(), "Ride");
  // A day with activities of two sport types selects the one inserted first.
  dlg->tree()->SelectTrack(Track(u"April"));
  // April was selected just before, so finding Ride afterwards proves that this pick moved the
  // selection.
  dlg->calendar()->setSelectedDate(QDate(2008, 5, 3));
  EXPECT_EQ(Selected(), "Ride");
  // An invalid date leaves the selection alone.
  dlg->SelectDate(QDate());
  EXPECT_EQ(Selected(), "Ride");
  // The workout calendar's day comes through the page object.
  page->SelectDay(CSportDate(2008, 4, 20));
  EXPECT_EQ(Selected(), "April");
  // The calendar follows a day chosen from outside, so it and the tree agree.
  EXPECT_EQ(dlg->calendar()->selectedDate(), QDate(2008, 4, 20));
}

TEST_F(ActivityPageTest, ALanguageChangeRetitlesTheThreePages) {
  MakePage();
  // The wrong titles make sure that the texts found below were set by the broadcast.
  for (int i = 0; i < 3; ++i) dlg->workArea()->setTabText(i, QStringLiteral("stale"));
  uint16_t language = 1033;
  GetAppMsgHub().Broadcast(-1, kAppHubLanguageChanged, language);
  EXPECT_EQ(dlg->workArea()->tabText(0).toStdString(), "Summary");
  EXPECT_EQ(dlg->workArea()->tabText(1).toStdString(), "Graph");
  EXPECT_EQ(dlg->workArea()->tabText(2).toStdString(), "Play");
}

TEST_F(ActivityPageTest, RenameKeysReachTheTreesEditorInsideThePage) {
  StoreDays();
  MakePage();
  window->show();
  dlg->tree()->editItem(dlg->tree()->currentItem());
  QLineEdit* editor = dlg->tree()->GetEditControl();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Evening"));
  Key(editor, Qt::Key_Escape);
  // The editor is not necessarily gone when the key event returns, so its end is waited for before
  // the name is checked.
  ASSERT_TRUE(waitFor([&] { return dlg->tree()->GetEditControl() == nullptr; }));
  EXPECT_EQ(Str(Track(u"Ride")->GetTrackName()), u"Ride");
  dlg->tree()->editItem(dlg->tree()->currentItem());
  editor = dlg->tree()->GetEditControl();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Evening"));
  Key(editor, Qt::Key_Return);
  ASSERT_TRUE(waitFor([&] { return dlg->tree()->GetEditControl() == nullptr; }));
  EXPECT_EQ(Selected(), "Evening");
  // Return ended the edit only; it did not close the window around the page.
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
