/*
 * Checks the command panel beside the activities: merging, removing, editing and drift correction,
 * each started by clicking its link. The panel learns its current activity from selections on the
 * application hub, and most tests send one before they click. Results are read from the recorded
 * messages, the recorded hub events and the stored activities. The last tests make a removal's
 * save fail and follow the recovery, which happens later from the event loop, so they have to wait
 * for it.
 */
#include <QDialogButtonBox>

#include <chrono>

#include "velorit/ui/activity/ActivityDialogHooks.h"
#include "velorit/ui/activity/tests/ActivityFixture.h"
#include "velorit/ui/activity/CActivityCmdDlg.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "CPNHyperLinkButton.h"
#include "CPDlgThread.h"
#include "velorit/ui/dialogs/CSelectTrackDlg.h"
#include "FileSizeLimit.h"
#include "velorit/ui/frame/PageTable.h"
#include "velorit/tests/SportTrackFiles.h"
#include "velorit/SportTrackStatistics.h"

namespace {

class ActivityCmdDlgTest : public ActivityFixture {
 protected:
  // The hooks are shared by the whole program. A test may install a lambda that refers to its own
  // local variables, so it has to be gone before the next test.
  ~ActivityCmdDlgTest() override { SetActivityDialogHooks({}); }

  void Select(CSportTrack* track) { GetAppMsgHub().Broadcast(-1, kAppHubActivitySelected, track); }
  // Not the opposite of LinksDisabled: when one link is enabled and the other is not, both
  // functions return false, so a mixed state fails either check.
  bool LinksEnabled() const { return panel.removeLink()->isEnabled() && panel.editLink()->isEnabled(); }
  bool LinksDisabled() const { return !panel.removeLink()->isEnabled() && !panel.editLink()->isEnabled(); }

  CSportTrack* MakeDriftyRide();

  CActivityCmdDlg panel;
};

TEST_F(ActivityCmdDlgTest, TheLinksReadTheirTextsAndFollowTheSelection) {
  EXPECT_EQ(panel.mergeLink()->text().toStdString(), "Merge Tracks...");
  EXPECT_EQ(panel.removeLink()->text().toStdString(), "Remove Track");
  EXPECT_EQ(panel.editLink()->text().toStdString(), "Edit Track Properties...");
  EXPECT_EQ(panel.driftLink()->text().toStdString(), "Remove Drift Points");
  EXPECT_TRUE(LinksDisabled());
  // Merging and drift removal stay enabled without a selection; their clicks have to deal with
  // that case themselves.
  EXPECT_TRUE(panel.mergeLink()->isEnabled());
  EXPECT_TRUE(panel.driftLink()->isEnabled());
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  Select(ride);
  EXPECT_TRUE(LinksEnabled());
  Select(nullptr);
  EXPECT_TRUE(LinksDisabled());
  // A wrong text is put in first, so that the right one afterwards proves the language change
  // wrote it again.
  panel.removeLink()->setText(QStringLiteral("stale"));
  const uint16_t language = 1033;
  GetAppMsgHub().Broadcast(-1, kAppHubLanguageChanged, language);
  EXPECT_EQ(panel.removeLink()->text().toStdString(), "Remove Track");
}

TEST_F(ActivityCmdDlgTest, MergingNeedsTwoActivitiesAndTwoTickedRows) {
  MakeActivity(u"One", 5);
  bool opened = false;
  OnNextModal([&](QWidget* modal) {
    opened = true;
    modal->close();
  });
  // With a single activity there is nothing to merge: the click opens no dialog and shows no
  // message.
  panel.mergeLink()->click();
  EXPECT_FALSE(opened);
  EXPECT_TRUE(messages.empty());

  MakeActivity(u"Two", 5);
  std::string prompt;
  // Must be set before the click, because the click does not return until the modal dialog is
  // closed.
  OnNextModal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<CSelectTrackDlg*>(modal);
    ASSERT_NE(dialog, nullptr);
    prompt = dialog->promptLabel()->text().toStdString();
    dialog->nameEdit()->setText(QStringLiteral("Both"));
    CheckRowsModel* model = dialog->grid()->model();
    // One of the two rows is ticked, one short of what a merge needs, although a name is given and
    // OK is pressed.
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    dialog->okButton()->click();
  });
  sent.Clear();
  panel.mergeLink()->click();
  EXPECT_EQ(prompt, "Please select two or more tracks to merge into one track:");
  EXPECT_EQ(messages, std::vector<std::string>{"Failed to merge tracks!"});
  // A merge that fails must not announce anything, and both activities remain.
  EXPECT_TRUE(sent.events.empty());
  EXPECT_EQ(user->GetTrackCount(), 2);
}

TEST_F(ActivityCmdDlgTest, RemovingAsksThenDeletesAndTheLinksFollowTheNextSelection) {
  CSportTrack* first = MakeActivity(u"First", 5);
  CSportTrack* second = MakeActivity(u"Second", 5);
  CActivityTreeCtrl tree;
  // The tree selects the first activity and the panel hears of it over the hub, which the next
  // line confirms. The tree is also needed later, to select another activity after a removal.
  tree.Rebuild(first);
  ASSERT_EQ(panel.CurrentTrack(), first);
  // The answer the fixture gives to the panel's question. It stays in force until changed, so the
  // last removal below is confirmed as well.
  answer = XMB::kIdNo;
  panel.removeLink()->click();
  EXPECT_EQ(messages, std::vector<std::string>{"Are you sure you want to delete this track?\n\n\"First\""});
  EXPECT_EQ(user->GetTrackCount(), 2);

  answer = XMB::kIdYes;
  sent.Clear();
  panel.removeLink()->click();
  EXPECT_EQ(user->GetTrackCount(), 1);
  const std::vector<SentEvent> removals = sent.Of(kAppHubSportDataChanged);
  ASSERT_EQ(removals.size(), 1u);
  // The removal is announced under the panel's own listener number, unlike the drift change, which
  // goes out with -1.
  EXPECT_EQ(removals[0].sender, panel.ListenerId());
  EXPECT_EQ(removals[0].kind, SportDataChange_S::kActivityRemoved);
  EXPECT_EQ(removals[0].activity, first);
  // The panel does not choose this activity itself: the tree answers the removal by selecting the
  // one that is left.
  EXPECT_EQ(panel.CurrentTrack(), second);
  EXPECT_TRUE(LinksEnabled());

  panel.removeLink()->click();
  EXPECT_EQ(user->GetTrackCount(), 0);
  EXPECT_EQ(panel.CurrentTrack(), nullptr);
  EXPECT_TRUE(LinksDisabled());
}

TEST_F(ActivityCmdDlgTest, AnotherUsersActivityIsNotRemoved) {
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  CSportUser* other = db.NewUser(utWString_C(u"Bo"), false);
  // The activity changes hands before it is selected, so the panel holds an activity that the
  // active user does not own. Even a Yes must then leave it in place.
  ride->SetOwner(other->GetID());
  Select(ride);
  answer = XMB::kIdYes;
  sent.Clear();
  panel.removeLink()->click();
  EXPECT_EQ(Str(ride->GetTrackName()), u"Ride");
  EXPECT_TRUE(sent.Of(kAppHubSportDataChanged).empty());
}

TEST_F(ActivityCmdDlgTest, EditOpensTheInstalledPropertiesDialogForTheCurrentActivity) {
  std::vector<CSportTrack*> edited;
  ActivityDialogHooks_S hooks;
  // The hook only records the activity, so the click can be checked without opening a dialog.
  hooks.editProperties = [&](CSportTrack* track, QWidget*) { edited.push_back(track); };
  SetActivityDialogHooks(hooks);
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  Select(ride);
  panel.editLink()->click();
  EXPECT_EQ(edited, std::vector<CSportTrack*>{ride});
}

TEST_F(ActivityCmdDlgTest, TheRacingMethodServesTheRacingPageCarRacingAndMotorCycling) {
  struct Case {
    int page;
    int32_t type;
    bool racing;
  };
  // On the lap analysis page the racing method applies whatever the sport, as cycling and kOthers
  // show. On the activities page the sport decides: car racing and motor cycling take it, cycling
  // and running do not. The ski lap page does not count as a racing page.
  const Case cases[] = {
      {kPageActivities, CSportObj::kCycling, false},     {kPageActivities, CSportObj::kCarRacing, true},
      {kPageActivities, CSportObj::kMotorCycling, true}, {kPageActivities, CSportObj::kRunning, false},
      {kPageLapAnalysis, CSportObj::kCycling, true},     {kPageSkiLapAnalysis, CSportObj::kSkiing, false},
      {kPageLapAnalysis, CSportObj::kOthers, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CActivityCmdDlg::UsesRacingDriftMethod(c.page, c.type), c.racing) << c.page << " " << c.type;
}

TEST_F(ActivityCmdDlgTest, DriftRemovalReportsTheCountAndAnnouncesTheLine) {
  // Nothing is selected yet: the link is enabled, but the click does nothing and says nothing.
  panel.driftLink()->click();
  EXPECT_TRUE(messages.empty());
  CSportTrack* ride = MakeActivity(u"Ride", 5);
  // The active page takes part in choosing the drift method, so the same report and announcement
  // are checked on both pages.
  for (int page : {kPageActivities, kPageLapAnalysis}) {
    // The panel gets a function to ask for the page. The lambda keeps its own copy of the number,
    // so it stays valid after this turn of the loop.
    panel.SetActivePageFn([page] { return page; });
    Select(ride);
    messages.clear();
    sent.Clear();
    // The test does not fix how many points go. It counts before and after, so a removal of 0
    // points must be reported and announced as well.
    const size_t before = Points(ride->GetLine()).size();
    panel.driftLink()->click();
    const size_t removed = before - Points(ride->GetLine()).size();
    ASSERT_EQ(messages.size(), 1u) << page;
    EXPECT_EQ(messages[0], std::to_string(removed) + " drift points corrected") << page;
    const std::vector<SentEvent> changes = sent.Of(kAppHubSportDataChanged);
    ASSERT_EQ(changes.size(), 1u) << page;
    EXPECT_EQ(changes[0].sender, -1);
    EXPECT_EQ(changes[0].kind, SportDataChange_S::kLinePointsChanged);
    EXPECT_EQ(changes[0].object, ride->GetLine());
  }
}

// 300 points a second apart riding east at 36 km/h, every 50th thrown 3 km north by drift, in the
// track file of the fixture's activities.
CSportTrack* ActivityCmdDlgTest::MakeDriftyRide() {
  // Comes first because the new line takes its type from this activity's line and goes into the
  // same track file.
  CSportTrack* opener = MakeActivity(u"Opener", 2);
  if (!opener) return nullptr;
  std::vector<SportTrackPoint_S> points;
  for (int i = 0; i < 300; ++i) {
    SportTrackPoint_S p;
    // 36 km/h is 10 m a second, and a degree of longitude at latitude 47 is about 75900 m, so each
    // point lies 10 / 75900 degrees further east.
    p.lon = 8.0 + i * 10.0 / 75900.0;
    // Hits i = 25, 75, 125, 175, 225 and 275, six points in all; 0.027 degrees of latitude are
    // about 3 km.
    p.lat = 47.0 + (i % 50 == 25 ? 0.027 : 0.0);
    p.alt = 100.0;
    // The time counts in units of 100 ns, so 10000000 of them make the one second between points.
    p.time = 133000000000000000ull + static_cast<uint64_t>(i) * 10000000ull;
    // The thrown points also carry 36, so the highest logged speed is the same before and after
    // they are removed.
    p.speed = 36.0;
    p.hasLog = true;
    points.push_back(p);
  }
  vrkLine_C* line = CreateLine(trackFile(), u"Drifty", vrkLine::GetType(opener->GetLine()), nullptr, nullptr);
  // The points go in before the display levels and the statistics are computed, since both are
  // worked out from them.
  if (!sporttest::AppendPoints(trackFile(), line, points)) return nullptr;
  vrkLine::ComputeDisplayLevels(line, 0);
  CSportTrack* ride = user->CreateTrackFromLine(line, utWString_C(u"TrackFile_1"), CSportObj::kCycling);
  if (ride) ride->UpdateStatistics();
  return ride;
}

TEST_F(ActivityCmdDlgTest, AfterDriftRemovalEveryFigureIsThatOfTheRemainingPoints) {
  CSportTrack* ride = MakeDriftyRide();
  ASSERT_NE(ride, nullptr);
  const size_t logged = Points(ride->GetLine()).size();
  Select(ride);
  panel.driftLink()->click();
  const std::vector<SportTrackPoint_S> left = ReadTrackPoints(ride->GetLine());
  // At least one point must have gone, or the figures below would agree without proving anything.
  ASSERT_LT(left.size(), logged);
  // The expected figures are computed afresh from the points left on the line, and the activity's
  // own figures must match them. With the six throws left in, the distance would be about 39 km
  // instead of about 3.
  const SportTrackStatistics_S expected = ComputeTrackStatistics(left);
  EXPECT_NEAR(ride->GetTotalDistance(), expected.totalDistance, 1e-5);
  EXPECT_NEAR(ride->GetAverageMovingSpeed(), expected.averageMovingSpeed, 1e-5);
  EXPECT_NEAR(ride->GetMaxSpeed(), 36.0, 1e-9);
  // An average above the maximum would mean that distance and time were not taken from the same
  // set of points.
  EXPECT_LE(ride->GetAverageMovingSpeed(), ride->GetMaxSpeed());
  EXPECT_EQ(ride->GetTotalMovingTime(), expected.movingTime);
}

// An activity whose track file cannot be read: the removal says which file and why, and changes
// nothing.
TEST_F(ActivityCmdDlgTest, ADriftRemovalOfAnActivityWhoseTrackFileCannotBeReadSaysWhy) {
  CSportTrack* ride = MakeActivity(u"Lost", 4);
  ASSERT_NE(ride, nullptr);
  const std::filesystem::path folder =
      std::filesystem::path(WorkspaceMgr::Instance().GetProjectFolder().GetStr()) / "TrackFile_1";
  // The files are closed before the folder is deleted, so that the next access has to go to the
  // disk and finds the folder missing.
  CSportTrack::CloseTrackFiles();
  std::filesystem::remove_all(folder);
  Select(ride);
  messages.clear();
  sent.Clear();
  panel.driftLink()->click();
  ASSERT_EQ(messages.size(), 1u);
  // rfind with position 0 returns 0 only when the message begins with this text. The full path
  // that follows differs between machines, so it is left out, and the end of the message is
  // searched for separately.
  EXPECT_EQ(messages[0].rfind("No drift points were removed from \"Lost\": the track file \"", 0), 0u)
      << messages[0];
  EXPECT_NE(messages[0].find("TrackFile_1\" cannot be read: the folder is missing."), std::string::npos)
      << messages[0];
  EXPECT_TRUE(sent.Of(kAppHubSportDataChanged).empty());
}

// A removal that a full disk rolls back is told lost, not counted: once no box is open the activity
// shows its track file's points again, is announced as changed, and the next removal is stored.
TEST_F(ActivityCmdDlgTest, ADriftRemovalAFullDiskRollsBackIsToldLostAndTheActivityTakesItAgain) {
  CSportTrack* ride = MakeDriftyRide();
  ASSERT_NE(ride, nullptr);
  // Saved first, so that the track file on disk holds all the points the rollback has to return
  // to.
  ASSERT_EQ(db.SaveAll(), 0);
  const size_t logged = Points(ride->GetLine()).size();
  Select(ride);
  messages.clear();
  sent.Clear();
  {
    // The limit covers the click alone. It is lifted before the event loop runs, so the reopening
    // and its save can succeed.
    testsupport::FileSizeLimit full(512);
    panel.driftLink()->click();
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("The change is lost"), std::string::npos) << messages[0];
  // The reopening does not happen inside the click; waitFor runs the event loop until no track
  // file counts as lost.
  ASSERT_TRUE(CommandsQtApp::waitFor([] { return !CSportTrack::HasLostTrackFiles(); }));
  EXPECT_EQ(Points(ride->GetLine()).size(), logged) << "the track file's points";
  const std::vector<SentEvent> changes = sent.Of(kAppHubSportDataChanged);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].kind, SportDataChange_S::kChanged);
  EXPECT_EQ(changes[0].object, nullptr) << "anything may have changed";
  EXPECT_EQ(messages.size(), 1u) << "the save after the reopening went through";

  messages.clear();
  panel.driftLink()->click();
  // The count starts from the full number of points again, because the first removal was undone.
  const size_t removed = logged - Points(ride->GetLine()).size();
  EXPECT_GT(removed, 0u);
  EXPECT_EQ(messages, std::vector<std::string>{std::to_string(removed) + " drift points corrected"});
  EXPECT_FALSE(db.GetSaveFailure().Failed());
}

// The reopening after a rolled-back removal waits for a progress run that starts before it (as it
// waits for an open box), also before the run's window shows: it opens files and saves the project,
// which the run's work may be at.
TEST_F(ActivityCmdDlgTest, TheReopeningAfterARolledBackRemovalWaitsForAProgressRun) {
  CSportTrack* ride = MakeDriftyRide();
  ASSERT_NE(ride, nullptr);
  ASSERT_EQ(db.SaveAll(), 0);
  Select(ride);
  {
    testsupport::FileSizeLimit full(512);
    panel.driftLink()->click();
  }
  // The reopening must still be outstanding when the run starts, otherwise the check during the
  // run would prove nothing.
  ASSERT_TRUE(CSportTrack::HasLostTrackFiles());
  bool reopenedDuringTheRun = false;
  CPDlgThread run;
  run.RunHere([&] {
    // Shorter than the delay before the run's window shows.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(CPDlgThread::kShowDelayMs / 2);
    // Calls BetweenBlocks over and over for half the show delay, to give a pending reopening many
    // chances to go ahead too early. The flag stays set once a turn has seen it.
    while (std::chrono::steady_clock::now() < end) {
      run.BetweenBlocks();
      reopenedDuringTheRun = reopenedDuringTheRun || !CSportTrack::HasLostTrackFiles();
    }
  });
  EXPECT_FALSE(reopenedDuringTheRun);
  // The run puts the reopening off but must not cancel it: it has to follow once the run is over.
  EXPECT_TRUE(CommandsQtApp::waitFor([] { return !CSportTrack::HasLostTrackFiles(); })) << "after the run";
}

}  // namespace
