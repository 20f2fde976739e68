/*
 * Drives a track list dialog, and a track slider on its own, against a real test trip and checks
 * what they show and what they send over the project hub. Messages are sent under a HubLog's id,
 * so the log records only what the code under test answers. Modal questions are replaced by
 * lambdas, which lets a test choose the answer and read the text. Row numbers follow the order in
 * which tracks were made: the two of the fixture come first, a track added by a test is row 2.
 * Messages must be broadcast by hand where a test edits the trip directly.
 */
#include "wayfarn/ui/destinations/CTrackListDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "wayfarn/ui/destinations/CButtonGridCell.h"
#include "wayfarn/ui/destinations/CTrackObjGridListWnd.h"
#include "wayfarn/ui/destinations/CTrackPropGridWnd.h"
#include "wayfarn/ui/destinations/CTrackSlider.h"
#include "wayfarn/DriftStateTable.h"
#include "wayfarn/ui/destinations/TrackListModel.h"
#include "TrackTestProject.h"
#include "wayfarn/TrackUndo.h"
#include "wayfarn/ui/destinations/tests/UiFixture.h"
#include "UndoStacks.h"
#include "vrkLinkOps.h"
#include "vrkWayPointOps.h"

namespace {

class CTrackListDlgTest : public UiFixture {
 protected:
  void SetUp() override {
    // The trip has to exist first, because MakeTrack adds its lines to the active project.
    NewTrip();
    // The half second at the end matters: the duration row must show 3600, and the middle of the
    // slider falls at 1800.25 s, just past the second point.
    first = MakeTrack({0, 1800, 3600.5}, u"First");
    second = MakeTrack(Seconds(40, 5.0), u"Second");
  }
  // Reads the model's display text, so a check doesn't depend on the row being scrolled into view
  // or painted.
  QString Cell(const CTrackListDlg& dialog, int row, int column) const {
    return dialog.Grid()->Model()->index(row, column).data().toString();
  }

  // Presses and releases the left button on the cell's button.
  static void ClickButton(CTrackListDlg& dialog, int row, int column) {
    CTrackObjGridListWnd* grid = dialog.Grid();
    // visualRect is in viewport coordinates and depends on the layout, so tests size and show the
    // dialog before they click.
    const QPoint at = CButtonGridCell::ButtonRect(grid->visualRect(grid->Model()->index(row, column))).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      // The last but one argument is the set of buttons held after the event, so it is empty for
      // the release although the left button caused it.
      QMouseEvent event(type, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      // An item view gets its mouse events through the viewport, so they are sent there and not to
      // the grid.
      QApplication::sendEvent(grid->viewport(), &event);
    }
  }

  // Both lines belong to the trip of the current test; nothing here frees them, and they must not
  // be used once a test has removed them.
  vrkLine_C* first = nullptr;
  vrkLine_C* second = nullptr;
};

TEST_F(CTrackListDlgTest, TheHubDecidesWhichTrackIsShown) {
  CTrackListDlg dialog;
  EXPECT_EQ(dialog.Grid()->Model()->rowCount(), 2);
  // Building the dialog fills the rows but focuses none; the focus comes with the trip message
  // below.
  EXPECT_EQ(dialog.Grid()->GetFocusedTrack(), nullptr);
  EXPECT_FALSE(dialog.PlayButton()->isEnabled()) << "nothing focused";
  HubLog hub;
  GetPrjMsgHub().Broadcast(hub.Id(), kHubTripChanged);
  EXPECT_EQ(dialog.Grid()->GetFocusedTrack(), first);
  EXPECT_EQ(dialog.Slider()->GetTrack(), first);
  EXPECT_TRUE(dialog.PlayButton()->isEnabled());
  EXPECT_EQ(dialog.Properties()->item(CTrackPropGridWnd::kNameRow, 0)->text(), QStringLiteral("First"));
  // The track lasts 3600.5 s, and the row holds whole seconds.
  EXPECT_EQ(dialog.Properties()->item(CTrackPropGridWnd::kDurationRow, 0)->data(CTrackPropGridWnd::SecondsRole).toLongLong(), 3600);

  utHubSelection_S pick{second, 1};
  GetPrjMsgHub().Broadcast(hub.Id(), kHubTrackSelected, pick);
  EXPECT_EQ(dialog.Grid()->GetFocusedTrack(), second);
  EXPECT_EQ(hub.Count(kHubTrackSelected), 0) << "following a selection sends none back";

  vrkPOI_C* mark = CreatePOI(workspace.GetActiveProject(), u"Mark", workspace.GetPlaceMarkType(), duPoint_C(-1, -1),
                             duCoordinate_C(1, 2, -5000), nullptr, 0);
  // The name is set behind the dialog's back, with no message, so the cell can only change through
  // the refresh that the placemark's message causes.
  vrkLine::SetName(first, u"Renamed");
  utHubObjectChange_S placemark{kTripObjectEdited, mark, 0};
  GetPrjMsgHub().Broadcast(hub.Id(), kPrjHubObjectChanged, placemark);
  EXPECT_EQ(Cell(dialog, 0, 0), QStringLiteral("Renamed")) << "refreshed";
  EXPECT_EQ(dialog.Grid()->GetFocusedTrack(), second) << "a placemark focuses no track; the rebuilt grid keeps the focus";
  EXPECT_EQ(dialog.Slider()->GetTrack(), second);
  utHubObjectChange_S track{kTripObjectEdited, first, 0};
  // The same message about a track moves the focus to it, unlike the one about a placemark.
  GetPrjMsgHub().Broadcast(hub.Id(), kPrjHubObjectChanged, track);
  EXPECT_EQ(dialog.Grid()->GetFocusedTrack(), first);

  dialog.SetGlobeMode(true);
  EXPECT_FALSE(dialog.SlideShowBox()->isEnabled());
  dialog.SetGlobeMode(false);
  EXPECT_TRUE(dialog.SlideShowBox()->isEnabled());
}

// Here the grid is the source: its new current row must reach both the slider and the hub.
TEST_F(CTrackListDlgTest, AFocusChangeInTheGridSelectsTheTrackEverywhere) {
  CTrackListDlg dialog;
  HubLog hub;
  dialog.Grid()->setCurrentIndex(dialog.Grid()->Model()->index(1, 0));
  ASSERT_EQ(hub.Count(kHubTrackSelected), 1);
  EXPECT_EQ(hub.entries.back().object, second);
  EXPECT_EQ(dialog.Slider()->GetTrack(), second);
  // Only the column differs, so the focused track stays the same and a second message would be an
  // echo.
  dialog.Grid()->setCurrentIndex(dialog.Grid()->Model()->index(1, 2));
  EXPECT_EQ(hub.Count(kHubTrackSelected), 1) << "the same row again sends nothing";
}

TEST_F(CTrackListDlgTest, DriftPointsAreFoundAndRemovedAndTheTripHearsOfIt) {
  std::vector<double> jumps(40, 0.0);
  // Points lie 3 m and 5 s apart, so point 19 is 57 m east and point 20 is 2060 m east. That step
  // of 2003 m in 5 s is about 400 m/s, against 0.6 m/s elsewhere, and point 22 is back at 66 m.
  jumps[20] = jumps[21] = 2000.0;
  vrkLine_C* jumpy = MakeTrack(Seconds(40, 5.0), u"Jumpy", jumps);
  CTrackListDlg dialog;
  std::vector<QString> told;
  // The grid's dialogs are replaceable functions; with these in place no modal box waits for a
  // user.
  dialog.Grid()->Dialogs().tell = [&](const QString& text) { told.push_back(text); };
  std::vector<QString> asked;
  bool answer = false;
  // The answer is captured by reference, so the same function says No first and Yes after the
  // variable is changed.
  dialog.Grid()->Dialogs().ask = [&](const QString& question) {
    asked.push_back(question);
    return answer;
  };
  // Row 1 is the even track and row 2 the one with jumps; grey and red text tell the two states
  // apart.
  EXPECT_EQ(Cell(dialog, 1, TrackListModel::kDriftColumn), QStringLiteral("No Drift Detected"));
  EXPECT_EQ(dialog.Grid()->Model()->index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
  EXPECT_EQ(Cell(dialog, 2, TrackListModel::kDriftColumn), QStringLiteral("Drift Detected"));
  EXPECT_EQ(dialog.Grid()->Model()->index(2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
  HubLog hub;
  dialog.resize(420, 560);
  dialog.show();
  // The click lands where a button would be, so silence shows that the cell has none.
  ClickButton(dialog, 1, TrackListModel::kDriftColumn);
  EXPECT_TRUE(told.empty() && asked.empty()) << "no button without drift";
  // The user is asked first; No keeps every point.
  const size_t points = WayPoints(jumpy).size();
  ClickButton(dialog, 2, TrackListModel::kDriftColumn);
  ASSERT_EQ(asked.size(), 1u);
  // Only the end of the question is compared, which leaves the number of points found by the
  // filter open.
  EXPECT_TRUE(asked[0].endsWith(
      QStringLiteral(" of the 40 points of the track \"Jumpy\" are taken for drift. Remove them?")))
      << asked[0].toStdString();
  EXPECT_TRUE(told.empty());
  EXPECT_EQ(WayPoints(jumpy).size(), points);
  // A refused removal must not be announced either, or other views would take the track for
  // changed.
  EXPECT_EQ(hub.Count(kPrjHubObjectChanged), 0);
  EXPECT_EQ(Cell(dialog, 2, TrackListModel::kDriftColumn), QStringLiteral("Drift Detected"));
  answer = true;
  ClickButton(dialog, 2, TrackListModel::kDriftColumn);
  EXPECT_LT(WayPoints(jumpy).size(), points);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_TRUE(told[0].endsWith(QStringLiteral(" drift points corrected")));
  ASSERT_EQ(hub.Count(kPrjHubObjectChanged), 1);
  // The message has its own kind for a cleaned track, and exactly one is sent for the whole
  // removal, not one per point.
  EXPECT_EQ(hub.entries.back().kind, kTripLineCleaned);
  EXPECT_EQ(hub.entries.back().object, jumpy);
  EXPECT_EQ(Cell(dialog, 2, TrackListModel::kDriftColumn), QStringLiteral("Drift Corrected"));
  EXPECT_EQ(dialog.Grid()->GetFocusedTrack(), jumpy);
  SetLangStringLanguage(kLangChineseTaiwan);
  dialog.Relocalize();
  // The column title is expected to read the same with the Chinese (Taiwan) language set.
  EXPECT_EQ(dialog.Grid()->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("Drift Filter"));
  // English is put back before the picture is taken and before other tests compare texts.
  SetLangStringLanguage(kLangEnglishUs);
  Shoot(dialog, "300.png");
}

TEST_F(CTrackListDlgTest, MovedPointsShowTheirDriftStateWhicheverListenerHearsFirst) {
  // The table listens since before the dialog: the hub calls the dialog first.
  DriftStateTable::Instance();
  CTrackListDlg dialog;
  // This check comes before the move, so the dialog has already shown a state for the track that
  // the move makes out of date.
  EXPECT_EQ(Cell(dialog, 1, TrackListModel::kDriftColumn), QStringLiteral("No Drift Detected"));
  // Both pointers are fetched before the loop body runs, so moving the first point can't affect
  // which point is taken second.
  for (vrkWayPoint_C* w : {WayPoints(second)[20], WayPoints(second)[21]}) {
    const duCoordinate_C at = vrkWayPoint::GetCoordinate(w);
    // The fixture counts 101000 m to a degree of longitude, so 2000 m is about 0.0198 degrees: the
    // same jump as in the test above, made by moving points and not by building them there.
    ASSERT_TRUE(MoveWayPoint(w, duCoordinate_C(at.GetLon() + 2000.0 / 101000.0, at.GetLat(), at.GetAlt())));
  }
  vrkLine::ComputeDisplayLevels(second, 0);
  TellTripChange(-1, kTripWayPointMoved, second);
  EXPECT_EQ(Cell(dialog, 1, TrackListModel::kDriftColumn), QStringLiteral("Drift Detected"));
}

TEST_F(CTrackListDlgTest, DriftRemovalIsUndoneAndRedoneLikeTheOtherTrackEdits) {
  // The undo stacks are reached through free functions, not the fixture, so entries of an earlier
  // test could otherwise answer CanUndo.
  ClearUndoStacks();
  std::vector<double> jumps(40, 0.0);
  jumps[20] = jumps[21] = 2000.0;
  vrkLine_C* jumpy = MakeTrack(Seconds(40, 5.0), u"Jumpy", jumps);
  // Reads the track afresh at each call, since removal, undo and redo change its points. Comparing
  // the lists checks the number of points, their order and their exact coordinates together.
  const auto places = [&] {
    std::vector<std::pair<double, double>> list;
    for (vrkWayPoint_C* w : WayPoints(jumpy)) list.emplace_back(w->lon, w->lat);
    return list;
  };
  const std::vector<std::pair<double, double>> before = places();
  CTrackListDlg dialog;
  dialog.Grid()->Dialogs().tell = [](const QString&) {};
  dialog.Grid()->Dialogs().ask = [](const QString&) { return true; };
  dialog.resize(420, 560);
  dialog.show();
  ClickButton(dialog, 2, TrackListModel::kDriftColumn);
  const std::vector<std::pair<double, double>> cleaned = places();
  ASSERT_LT(cleaned.size(), before.size());
  ASSERT_TRUE(CanUndo());
  UndoCmd();
  EXPECT_EQ(places(), before) << "every point back in its place";
  // The drift cell has to follow the undo as well: the points are back, so the drift is found
  // again, and redo returns it to corrected.
  EXPECT_EQ(Cell(dialog, 2, TrackListModel::kDriftColumn), QStringLiteral("Drift Detected"));
  RedoCmd();
  EXPECT_EQ(places(), cleaned);
  EXPECT_EQ(Cell(dialog, 2, TrackListModel::kDriftColumn), QStringLiteral("Drift Corrected"));
  // Leaves no entry behind that refers to this test's track.
  ClearUndoStacks();
}

TEST_F(CTrackListDlgTest, RenamingColouringAndWidthsAreStoredAndConfirmed) {
  CTrackListDlg dialog;
  QString asked;
  // An empty optional stands for Cancel, and a returned string is the new name even when it equals
  // the old one.
  dialog.Grid()->Dialogs().rename = [&](const QString& old) -> std::optional<QString> {
    asked = old;
    return QStringLiteral("First");
  };
  HubLog hub;
  dialog.Grid()->RenameTrack(0);
  EXPECT_EQ(asked, QStringLiteral("First"));
  ASSERT_EQ(hub.Count(kPrjHubObjectChanged), 1) << "the same name is still confirmed";
  EXPECT_EQ(hub.entries.back().object, first);
  dialog.Grid()->Dialogs().rename = [](const QString&) -> std::optional<QString> { return QStringLiteral("Hike"); };
  dialog.Grid()->RenameTrack(0);
  EXPECT_EQ(Str(vrkLine::GetName(first)), "Hike");
  dialog.Grid()->Dialogs().rename = [](const QString&) -> std::optional<QString> { return std::nullopt; };
  dialog.Grid()->RenameTrack(0);
  // The two messages are those of the confirmed renames, \"First\" and \"Hike\"; the cancelled one
  // adds none.
  EXPECT_EQ(hub.Count(kPrjHubObjectChanged), 2) << "Cancel does nothing";

  dialog.Grid()->Dialogs().pickColor = [](const QColor&) -> std::optional<QColor> { return QColor(10, 20, 30); };
  dialog.Grid()->PickColor(0);
  uint8_t r = 0, g = 0, b = 0, a = 0;
  vrkVStyle::GetFillColor(vrkLine::GetStyle(first), r, g, b, a);
  // The picker's colour carries no transparency, so the stored alpha is 255.
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{10, 20, 30, 255}));
  dialog.Grid()->SetTrackWidth(0, 8);
  EXPECT_EQ(vrkVStyle::GetWidth(vrkLine::GetStyle(first)), 8);
  EXPECT_EQ(Cell(dialog, 0, TrackListModel::kWidthColumn), QStringLiteral("8"));
  // Two renames, one colour and one width: each stored edit sends one message.
  EXPECT_EQ(hub.Count(kPrjHubObjectChanged), 4);
  // Set directly on the style, so no message is sent and the grid must be told to refresh. The
  // style keeps 9; only the cell is blank.
  vrkVStyle::SetWidth(vrkLine::GetStyle(first), 9);
  dialog.Refresh(true);
  EXPECT_EQ(Cell(dialog, 0, TrackListModel::kWidthColumn), QString()) << "a width outside 1 to 8 shows none";
}

TEST_F(CTrackListDlgTest, RemovalAsksFirstThenDeletesAndTellsTheHub) {
  CTrackListDlg dialog;
  bool answer = false;
  int asked = 0;
  dialog.SetConfirm([&](const QString& text) {
    ++asked;
    // Every selected track is named in quotes on its own line, in row order, after an empty line.
    EXPECT_EQ(text, QStringLiteral("Are you sure you want to delete selection(s)?\n\n\"First\"\n\"Second\""));
    return answer;
  });
  EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
  // Called directly, past the disabled button, to show that the handler checks the selection
  // itself.
  dialog.OnRemove();
  EXPECT_EQ(asked, 0) << "nothing selected";
  dialog.Grid()->selectAll();
  EXPECT_TRUE(dialog.RemoveButton()->isEnabled());
  // Created after selectAll, so the log holds only what the removal sends.
  HubLog hub;
  dialog.OnRemove();
  EXPECT_EQ(dialog.Grid()->Model()->rowCount(), 2) << "No keeps everything";
  answer = true;
  // The ids are read now because the lines must not be touched after the removal.
  const int32_t firstId = first->GetID(), secondId = second->GetID();
  dialog.OnRemove();
  // Order counts: the empty selection goes out first, so listeners let go of the track before they
  // hear that it is removed. One message per track follows, in row order.
  EXPECT_EQ(hub.Codes(), (std::vector<int32_t>{kHubTrackSelected, kPrjHubObjectChanged, kPrjHubObjectChanged}));
  EXPECT_EQ(hub.entries[0].object, nullptr);
  EXPECT_EQ(hub.entries[1].id, firstId);
  EXPECT_EQ(hub.entries[2].kind, kTripLineRemoved);
  EXPECT_EQ(hub.entries[2].id, secondId);
  EXPECT_EQ(dialog.Grid()->Model()->rowCount(), 0);
  EXPECT_FALSE(dialog.PlayButton()->isEnabled());
}

TEST_F(CTrackListDlgTest, AHiddenPageRefreshesWhenItGetsTheFocus) {
  QTabWidget tabs;
  // addTab makes the tab widget the parent of its pages, so the dialog is made with new and
  // deleted along with the tabs.
  auto* dialog = new CTrackListDlg;
  tabs.addTab(dialog, QStringLiteral("Track List"));
  tabs.addTab(new QWidget, QStringLiteral("Other"));
  // The number is the dialog's own page index; the dialog needs both to tell whether it is the
  // current page.
  dialog->SetTabContainer(&tabs, 0);
  tabs.setCurrentIndex(1);
  MakeTrack({0, 10}, u"Third");
  HubLog hub;
  utHubObjectChange_S added{kTripLineAdded, nullptr, 0};
  GetPrjMsgHub().Broadcast(hub.Id(), kPrjHubObjectChanged, added);
  EXPECT_TRUE(dialog->IsRefreshPending());
  // The trip has three tracks by now; the hidden page only notes that it is out of date.
  EXPECT_EQ(dialog->Grid()->Model()->rowCount(), 2);
  tabs.setCurrentIndex(0);
  tabs.show();
  dialog->setFocus();
  // setFocus delivers its event only in an active window, which a test can't count on, so the
  // event is also sent by hand.
  QFocusEvent focus(QEvent::FocusIn);
  QApplication::sendEvent(dialog, &focus);
  EXPECT_FALSE(dialog->IsRefreshPending());
  EXPECT_EQ(dialog->Grid()->Model()->rowCount(), 3);
}

// A trip opened while another page is shown (the old trip's rows gone with it) fills the rows,
// the column titles and the replay controls as soon as the program makes the page current, with no
// focus event (its window is not the active one then).
TEST_F(CTrackListDlgTest, ATripOpenedUnderAnotherPageIsShownWhenThePageBecomesCurrent) {
  QTabWidget tabs;
  auto* dialog = new CTrackListDlg;
  tabs.addTab(new QWidget, QStringLiteral("Photo List"));
  tabs.addTab(dialog, QStringLiteral("Track List"));
  dialog->SetTabContainer(&tabs, 1);
  tabs.setCurrentIndex(0);
  HubLog hub;
  GetPrjMsgHub().Broadcast(hub.Id(), kPrjHubProjectClosed);
  GetPrjMsgHub().Broadcast(hub.Id(), kHubTripChanged);
  // The close emptied the rows, and the trip message alone must not fill them while the page is
  // hidden.
  ASSERT_EQ(dialog->Grid()->Model()->rowCount(), 0);
  tabs.setCurrentIndex(1);
  EXPECT_FALSE(dialog->IsRefreshPending());
  EXPECT_EQ(dialog->Grid()->Model()->rowCount(), 2);
  for (int column = 0; column < TrackListModel::kColumnCount; ++column)
    EXPECT_FALSE(dialog->Grid()->Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty())
        << "column " << column;
  EXPECT_EQ(dialog->Grid()->GetFocusedTrack(), first);
  EXPECT_TRUE(dialog->PlayButton()->isEnabled());
}

// A trip that closes takes its rows along at once, on a hidden page too: the next trip's load
// runs the events before the new trip is announced.
TEST_F(CTrackListDlgTest, TheRowsGoWithTheTripThatCloses) {
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "hidden page" : "shown page");
    QTabWidget tabs;
    auto* dialog = new CTrackListDlg;
    tabs.addTab(dialog, QStringLiteral("Track List"));
    tabs.addTab(new QWidget, QStringLiteral("Other"));
    dialog->SetTabContainer(&tabs, 0);
    HubLog hub;
    // Sent while the page is still shown, so both rounds start with filled rows and a track in the
    // slider.
    GetPrjMsgHub().Broadcast(hub.Id(), kHubTripChanged);
    ASSERT_EQ(dialog->Grid()->Model()->rowCount(), 2);
    ASSERT_EQ(dialog->Slider()->GetTrack(), first);
    tabs.setCurrentIndex(hidden ? 1 : 0);
    GetPrjMsgHub().Broadcast(hub.Id(), kPrjHubProjectClosed);
    EXPECT_EQ(dialog->Grid()->Model()->rowCount(), 0);
    for (int column = 0; column < TrackListModel::kColumnCount; ++column)
      EXPECT_EQ(dialog->Grid()->Model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), QString())
          << "column " << column << " shows a number while the next trip loads";
    EXPECT_EQ(dialog->Grid()->GetFocusedTrack(), nullptr);
    EXPECT_EQ(dialog->Slider()->GetTrack(), nullptr);
    EXPECT_FALSE(dialog->PlayButton()->isEnabled());
    // Emptying is done at once and leaves nothing to catch up on, even on the hidden page.
    EXPECT_FALSE(dialog->IsRefreshPending());
  }
}

TEST_F(CTrackListDlgTest, TheReplayStepsToTheEndThenStopsAndRewinds) {
  CTrackListDlg dialog;
  dialog.SelectTrack(first);
  HubLog hub;
  dialog.OnPlay();
  EXPECT_TRUE(dialog.IsPlaying());
  EXPECT_EQ(dialog.PlayButton()->text(), QStringLiteral("Stop"));
  dialog.SpeedBox()->setCurrentIndex(0);
  // Near the end of the range, so a single tick reaches 1000; the tick after that finds the slider
  // at its end, stops and goes back to 0.
  dialog.Slider()->setValue(990);
  // Drops whatever starting and moving the slider sent, so the codes below belong to one tick.
  hub.entries.clear();
  dialog.OnTick();
  EXPECT_EQ(dialog.Slider()->value(), 1000);
  EXPECT_EQ(hub.Codes(), (std::vector<int32_t>{kHubTrackPointChanged, kHubPositionChanged}));
  dialog.OnTick();
  EXPECT_EQ(dialog.Slider()->value(), 0);
  EXPECT_FALSE(dialog.IsPlaying());
  EXPECT_EQ(dialog.PlayButton()->text(), QStringLiteral("Play"));
  EXPECT_EQ(dialog.TimeLabel()->text(), QStringLiteral("0hr 00min 00sec"));
}

TEST_F(CTrackListDlgTest, TheSliderFollowsPointsOfOtherViewsAndTellsItsOwn) {
  CTrackSlider slider;
  QLabel label;
  // The slider stands alone here, so the test sets the range of 0 to 1000 itself.
  slider.setRange(0, 1000);
  slider.SetTimeLabel(&label);
  slider.SetTrack(first);
  slider.setValue(500);
  slider.UpdateTimeLabel();
  // Position 500 of 1000 over 3600.5 s is 1800.25 s, shown as 30 minutes with the fraction
  // dropped.
  EXPECT_EQ(label.text(), QStringLiteral("0hr 30min 00sec"));
  HubLog hub;
  const std::vector<vrkWayPoint_C*> points = WayPoints(first);
  TrackPointChangedMsg::Send(hub.Id(), points[2]);
  // The last point, at 3600.5 s, is the full length of the track and so the end of the range.
  EXPECT_EQ(slider.value(), 1000);
  vrkLine_C* early = MakeTrack({-300, 0}, u"Early");
  TrackPointChangedMsg::Send(hub.Id(), WayPoints(early)[0]);
  EXPECT_EQ(slider.value(), 1000) << "a point five minutes early leaves the slider";
  EXPECT_TRUE(hub.entries.empty()) << "following sends nothing back";
  slider.setValue(500);
  hub.entries.clear();
  slider.BroadcastPosition();
  ASSERT_EQ(hub.Codes(), (std::vector<int32_t>{kHubTrackPointChanged, kHubPositionChanged}));
  // The second point, at 1800 s, falls a quarter of a second short, so the third is taken although
  // it is half an hour away.
  EXPECT_EQ(hub.entries[0].object, points[2]) << "the first point at or after 1800.25 s";
  EXPECT_EQ(hub.entries[0].sender, slider.GetListenerId());
  // Without a track there is no point to send, and the label falls back to zero.
  slider.SetTrack(nullptr);
  hub.entries.clear();
  slider.BroadcastPosition();
  EXPECT_TRUE(hub.entries.empty());
  slider.UpdateTimeLabel();
  EXPECT_EQ(label.text(), QStringLiteral("0hr 00min 00sec"));
}

}  // namespace
