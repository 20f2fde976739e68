/*
 * Checks how the activity page's windows work together: summary, map, graph and replay sit on tab
 * pages and follow one selection. The fixture registers the dialogs, stores two activities and
 * then builds the framed page, in that order. Selections go through the tree or straight over the
 * application hub, and the tests compare which line or activity each chart and map holds. The page
 * on show takes a selection at once, while a hidden one catches up when it is shown, so the order
 * of ShowPage and Select matters in these tests.
 */
#include <regex>
#include <fstream>
#include <QComboBox>
#include <QRadioButton>

#include "velorit/ui/activity/dialogs/ActivityDialogs.h"
#include "velorit/ui/activity/dialogs/ActivityMapTab.h"
#include "velorit/ui/activity/dialogs/CActivityGraphDlg.h"
#include "velorit/ui/activity/dialogs/CActivityMapDlg.h"
#include "velorit/ui/activity/CActivityPageDlg.h"
#include "velorit/ui/activity/dialogs/CActivitySummaryDlg.h"
#include "velorit/ui/activity/dialogs/CActivityTrackPlayDlg.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "velorit/ui/charts/CSportGraphWnd.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/activity/dialogs/ChartAxisButtons.h"
#include "velorit/ui/activity/dialogs/ChartSeriesList.h"
#include "velorit/ui/activity/dialogs/webtests/DialogFixture.h"
#include "FileSizeLimit.h"
#include "GraphSeriesType.h"

namespace {

class WorkAreaTest : public DialogFixture {
 protected:
  WorkAreaTest() {
    // Has to come before the page is built, because the page gets its real windows, and not
    // placeholders, from what is registered here.
    RegisterActivityDialogs();
    MakeActivity(u"April ride", 10);
    MakeActivity(u"May ride", 12);
    framed = std::make_unique<FramedActivityPage>();
    dlg = framed->dlg;
    framed->window->resize(1280, 800);
    framed->window->show();
    // Each cast gives null when the page hosts some other window. The first test checks for that;
    // the others use the pointers directly.
    summary = dynamic_cast<CActivitySummaryDlg*>(dlg->GetSummaryDlg());
    map = dynamic_cast<CActivityMapDlg*>(dlg->GetMapDlg());
    graph = dynamic_cast<CActivityGraphDlg*>(dlg->GetGraphDlg());
    replay = dynamic_cast<CActivityTrackPlayDlg*>(dlg->GetTrackPlayDlg());
  }
  ~WorkAreaTest() override { framed.reset(); }

  // The stored activity whose name begins with the text: names stay taken for the whole run.
  CSportTrack* Ride(const char16_t* name) const {
    // The first match wins and null means none. Since the beginning of the name is compared,
    // "April ride" still finds the activity after it became "April ride renamed".
    utList_C<CSportTrack*> list;
    user->QueryTracks(CSportTrackFilter(), list, false);
    for (utListNode_S* pos = list.GetHeadPosition(); pos;) {
      CSportTrack* track = utList_C<CSportTrack*>::GetNext(pos);
      if (Str(track->GetTrackName()).starts_with(name)) return track;
    }
    return nullptr;
  }
  void Select(const char16_t* name) {
    // A failed ASSERT leaves this helper but not the calling test, which goes on with the old
    // selection.
    ASSERT_NE(Ride(name), nullptr);
    dlg->tree()->SelectTrack(Ride(name));
  }
  void ShowPage(int index) {
    dlg->workArea()->setCurrentIndex(index);
    // Runs the events queued by the page change, so the checks see the page as shown.
    QApplication::processEvents();
  }

  // Holds the page. The raw pointers below lead into it and must not be used after a reset.
  std::unique_ptr<FramedActivityPage> framed;
  CActivityPageDlg* dlg = nullptr;
  CActivitySummaryDlg* summary = nullptr;
  CActivityMapDlg* map = nullptr;
  CActivityGraphDlg* graph = nullptr;
  CActivityTrackPlayDlg* replay = nullptr;
};

TEST_F(WorkAreaTest, TheActivityPageHostsTheFourWindows) {
  ASSERT_NE(summary, nullptr);
  ASSERT_NE(map, nullptr);
  ASSERT_NE(graph, nullptr);
  ASSERT_NE(replay, nullptr);
  EXPECT_TRUE(dlg->workArea()->findChildren<QWidget*>(QStringLiteral("ActivityWindowPlaceholder")).isEmpty());
  EXPECT_TRUE(ActivityDialogHooks().editProperties);
  EXPECT_TRUE(ActivityDialogHooks().editEquipment);
  EXPECT_TRUE(MapPageHosts::Get().runMapEditor);
  // The earth view is switched through the map page's host functions, which shows that the replay
  // window is connected to them.
  MapPageHosts::Get().setEarthView(true);
  EXPECT_TRUE(replay->IsEarthViewActive());
}

TEST_F(WorkAreaTest, ASelectionReachesEachPageWhenItIsShown) {
  ShowPage(0);
  Select(u"April ride");
  CSportTrack* april = Ride(u"April ride");
  EXPECT_EQ(summary->GetTrack(), april);
  EXPECT_EQ(summary->SummaryWnd()->Track(), april);
  // The line must exist, or the comparisons with null below could not tell a waiting chart from a
  // filled one.
  ASSERT_NE(april->GetLine(), nullptr);
  EXPECT_EQ(graph->Chart()->GetLine(), nullptr);
  // The hidden graph has noted that it owes a refresh, although its chart is still empty.
  EXPECT_TRUE(graph->IsRefreshPending());
  EXPECT_EQ(map->MapTab()->Map()->GetCurrentTrack(), nullptr);
  EXPECT_EQ(replay->Chart()->GetLine(), nullptr);

  // Page 1 holds both the graph and the map, so both catch up together; the replay on page 2 goes
  // on waiting.
  ShowPage(1);
  EXPECT_EQ(graph->Chart()->GetLine(), april->GetLine());
  EXPECT_EQ(map->MapTab()->Map()->GetCurrentTrack(), april);
  EXPECT_EQ(replay->Chart()->GetLine(), nullptr);
  Select(u"May ride");
  EXPECT_EQ(summary->SummaryWnd()->Track(), april) << "the hidden summary waits";
  ShowPage(2);
  EXPECT_EQ(replay->Chart()->GetLine(), Ride(u"May ride")->GetLine());
  ShowPage(0);
  EXPECT_EQ(summary->SummaryWnd()->Track(), Ride(u"May ride"));
}

TEST_F(WorkAreaTest, TheSameActivityAgainDoesNothing) {
  ShowPage(1);
  Select(u"April ride");
  // The chart and the map are emptied behind the windows' backs. If the repeated selection were
  // drawn again, they would be filled.
  graph->Chart()->SetData(nullptr, false);
  map->MapTab()->Map()->ShowObject(nullptr);
  GetAppMsgHub().Broadcast(-1, kAppHubActivitySelected, Ride(u"April ride"));
  EXPECT_EQ(graph->Chart()->GetLine(), nullptr);
  EXPECT_EQ(map->MapTab()->Map()->GetCurrentTrack(), nullptr);
}

// A track file opened again gives its activities new lines: the shown pages take the new one when
// they are told that anything may have changed.
TEST_F(WorkAreaTest, AnActivityWhoseTrackFileWasOpenedAgainIsShownWithItsNewLine) {
  // Everything is saved first, so the track file on disk has the activities to read back later.
  ASSERT_EQ(db.SaveAll(), 0);
  ShowPage(1);
  Select(u"April ride");
  CSportTrack* april = Ride(u"April ride");
  ASSERT_EQ(graph->Chart()->GetLine(), april->GetLine());
  {
    // The limit holds for this block alone: the save inside has to fail, and the reopening after
    // it has to be able to write again. The rename gives the save something to store.
    testsupport::FileSizeLimit full(512);
    april->Rename(utWString_C(u"April ride renamed"));
    ASSERT_NE(db.SaveAll(), 0);
  }
  ASSERT_TRUE(CSportTrack::HasLostTrackFiles());
  ASSERT_EQ(db.ReopenLostTrackFiles(), 0);
  // The activity remains the same object, but its line is fetched anew, since the reopening
  // replaced it.
  vrkLine_C* reread = april->GetLine();
  ASSERT_NE(reread, nullptr);
  // A change that names no object stands for a change of anything, so the shown graph asks its
  // activity for the line again. The hidden summary does so when its page comes up.
  GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, SportDataChange_S());
  EXPECT_EQ(graph->Chart()->GetLine(), reread);
  ShowPage(0);
  EXPECT_EQ(summary->Chart()->GetLine(), reread);
}

TEST_F(WorkAreaTest, TheSeriesListsOfferTheBlankAndKeepTheirChoiceOverALanguageChange) {
  // Entry 0 is the blank here, so the series start at 1. SRTM Elevation is therefore entry 7,
  // while the replay's list, which has no blank, has it at 6.
  EXPECT_EQ(graph->SeriesList(0)->currentIndex(), 1);
  EXPECT_EQ(graph->SeriesList(1)->currentIndex(), 2);
  graph->SeriesList(1)->setCurrentIndex(0);
  EXPECT_EQ(ChartSeriesList::SelectedCode(graph->SeriesList(1)), kGraphNone);
  graph->SeriesList(0)->setCurrentIndex(7);
  EXPECT_EQ(ChartSeriesList::SelectedCode(graph->SeriesList(0)), kGraphEarthElevation);
  GetAppMsgHub().Broadcast(-1, kAppHubLanguageChanged, uint16_t{0});
  EXPECT_EQ(graph->SeriesList(0)->currentIndex(), 7);
  EXPECT_EQ(graph->SeriesList(1)->currentIndex(), 0);
  EXPECT_EQ(graph->SeriesList(0)->itemText(7).toStdString(), "SRTM Elevation");
}

TEST_F(WorkAreaTest, ChangesOfAnotherActivityShowItRemovalsNothing) {
  framed.reset();  // the tree would select again after each change
  CActivitySummaryDlg alone;
  alone.ShowTrack(Ride(u"April ride"), true, true);
  CSportTrack* may = Ride(u"May ride");
  // A removal names May, yet the window must stay on April: it must not switch to an activity that
  // is going away.
  SportDataChange_S removed;
  removed.kind = SportDataChange_S::kActivityRemoved;
  removed.activity = may;
  GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, removed);
  EXPECT_EQ(alone.GetTrack(), Ride(u"April ride"));
  SportDataChange_S changed;
  // The change carries only May's line, so the window has to find the activity from its line
  // before it can show it.
  changed.object = may->GetLine();
  GetAppMsgHub().Broadcast(-1, kAppHubSportDataChanged, changed);
  EXPECT_EQ(alone.GetTrack(), may);
  EXPECT_EQ(alone.SummaryWnd()->Track(), may);
  EXPECT_EQ(alone.MapTab()->Map()->GetCurrentTrack(), may);
}

TEST_F(WorkAreaTest, TheAxisSwitchSwapsDistanceAndTimeOnTheTimeTab) {
  // The pair holds the series to draw, with kGraphNone in second place when the page draws one
  // series only.
  EXPECT_EQ(CActivitySummaryDlg::SeriesFor(1, true), (std::pair<int, int>{kGraphDistance, kGraphNone}));
  EXPECT_EQ(CActivitySummaryDlg::SeriesFor(2, false), (std::pair<int, int>{kGraphTime, kGraphNone}));
  EXPECT_EQ(CActivitySummaryDlg::SeriesFor(4, true), (std::pair<int, int>{kGraphAltitude, kGraphGrade}));
  ShowPage(0);
  Select(u"April ride");
  summary->SetPage(1);
  summary->AxisButtons()->TimeButton()->click();
  EXPECT_TRUE(summary->Chart()->IsTimeAxis());
  // The button's checked state has to agree with the chart's axis after each click, in both
  // directions.
  EXPECT_TRUE(summary->AxisButtons()->TimeButton()->isChecked());
  summary->AxisButtons()->DistanceButton()->click();
  EXPECT_FALSE(summary->Chart()->IsTimeAxis());
  EXPECT_FALSE(summary->AxisButtons()->TimeButton()->isChecked());
}

TEST_F(WorkAreaTest, AnEngineChangeRebuildsEveryMapPageWithItsActivity) {
  ShowPage(1);
  Select(u"April ride");
  // Kept for comparing addresses only: the engine change replaces this map, so the pointer must
  // not be followed afterwards.
  const CGoogleMapHtmlCtrl* before = map->MapTab()->Map();
  GetAppMsgHub().Broadcast(-1, kAppHubMapEngineChanged);
  EXPECT_NE(map->MapTab()->Map(), before);
  EXPECT_EQ(map->MapTab()->Map()->GetCurrentTrack(), Ride(u"April ride"));
  // The summary's page is hidden at this point, but its map is rebuilt too and must hold whatever
  // activity the summary has.
  EXPECT_EQ(summary->MapTab()->Map()->GetCurrentTrack(), summary->GetTrack());
  // The new map's page file is written later, so its name is awaited before the file is opened.
  ASSERT_TRUE(waitFor([&] { return !map->MapTab()->Map()->PageFile().isEmpty(); }));
  std::ifstream page(map->MapTab()->Map()->PageFile().toStdString(), std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
  // The pattern accepts the key with or without a closing quote and with spaces around the colon.
  EXPECT_TRUE(std::regex_search(text, std::regex("mapType\"?\\s*:\\s*3"))) << "the rebuilt map keeps its map type";
}

}  // namespace
