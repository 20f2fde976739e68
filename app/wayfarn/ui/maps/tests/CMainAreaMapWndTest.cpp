/*
 * Exercises the main map window as a user and the rest of the program would: with mouse events,
 * commands, context menus and hub broadcasts, mostly on the two tracks and two placemarks the base
 * fixture prepares. Results are read from the selection, the hovered object, the store, the
 * recorded balloon and hub messages, and from the pixels of a grabbed frame. Hover and hit state
 * carry over from one step to the next, so a press is preceded by a move to the same spot. Hub
 * messages are sent under an id other than the window's, because a window does not act on what it
 * sent itself.
 */
#include "wayfarn/ui/maps/CMainAreaMapWnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <QMenu>
#include <QPainter>
#include <QToolButton>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/maps/tests/MapWindowFixture.h"
#include "wayfarn/ui/maps/vrkLineHdl_C.h"
#include "vrkObjStore.h"
#include "wayfarn/ui/maps/vrkPOIHdl_C.h"

#include <cmath>

namespace {

// Adds the few helpers these tests share to the window, tracks and placemarks of the base fixture.
class CMainAreaMapWndTest : public MapWindowFixture {
 protected:
  // The frame as painted.
  QImage Frame() { return window_->grab().toImage(); }
  // The pixel halfway between two track points, used to aim at the track's line rather than at a
  // point of it.
  QPoint Between(vrkWayPoint_C* a, vrkWayPoint_C* b) { return (PixelOf(a) + PixelOf(b)) / 2; }
  // Compares order as well as content: the head of the selection, which is the object picked last,
  // comes first.
  bool Selected(std::initializer_list<vrkObj_C*> objects) {
    return window_->GetSelection() == std::vector<vrkObj_C*>(objects);
  }
};

}  // namespace

// The same pixel gives different hits depending on the selection: the placemark normally, but the
// track point beneath it once its track is selected.
TEST_F(CMainAreaMapWndTest, PlacemarksWinOverTracksAndTheSelectedTrackOverBoth) {
  const QPoint mark = PixelOf(onTrack_);
  EXPECT_EQ(window_->HitTest(CMainAreaMapWnd::HitBox(mark), mark), onTrack_);
  // Halfway between two points neither is within reach, so the track itself is the hit.
  const QPoint onLine = Between(PointOf(alpha_, 5), PointOf(alpha_, 6));
  EXPECT_EQ(window_->HitTest(CMainAreaMapWnd::HitBox(onLine), onLine), alpha_);
  // A track point of the track within reach is the hit.
  const QPoint nearPoint = PixelOf(PointOf(alpha_, 5)) + QPoint(3, 0);
  EXPECT_EQ(window_->HitTest(CMainAreaMapWnd::HitBox(nearPoint), nearPoint), PointOf(alpha_, 5));
  // HitTest leaves the track point it found behind in the window, and the miss at the end of this
  // test clears it again.
  EXPECT_EQ(window_->GetPointerWayPoint(), PointOf(alpha_, 5));
  // With the track selected, what lies on it gives way to it.
  ASSERT_TRUE(window_->SelectObject(alpha_, {}, false));
  EXPECT_EQ(window_->HitTest(CMainAreaMapWnd::HitBox(mark), mark), PointOf(alpha_, 2));
  // A spot clear of both tracks and placemarks; other tests use the same coordinate for a click on
  // nothing.
  const QPoint empty = PixelOf(duCoordinate_C(121.0009, 25.0007, 0.0));
  EXPECT_EQ(window_->HitTest(CMainAreaMapWnd::HitBox(empty), empty), nullptr);
  EXPECT_EQ(window_->GetPointerWayPoint(), nullptr);
}

TEST_F(CMainAreaMapWndTest, CtrlAndShiftClicks) {
  vrkWayPoint_C* a2 = PointOf(alpha_, 2);
  vrkWayPoint_C* a6 = PointOf(alpha_, 6);
  vrkWayPoint_C* b4 = PointOf(beta_, 4);
  // The flags are ordered ctrl, then shift.
  const MapKeyFlags_S ctrl{true, false}, shift{false, true};
  // Ctrl on a selected placemark takes it out.
  window_->SelectObject(free_, {}, false);
  window_->SelectObject(free_, ctrl, false);
  EXPECT_TRUE(Selected({}));
  // Ctrl on a track point while a placemark is the head: the point alone.
  window_->SelectObject(free_, {}, false);
  window_->SelectObject(a2, ctrl, false);
  EXPECT_TRUE(Selected({a2}));
  // Ctrl on a point of the same track adds it at the head; of another track: alone.
  window_->SelectObject(a6, ctrl, false);
  EXPECT_TRUE(Selected({a6, a2}));
  window_->SelectObject(b4, ctrl, false);
  EXPECT_TRUE(Selected({b4}));
  // Shift on another track: alone; on the same track: the run between by time, the click first.
  window_->SelectObject(a6, {}, false);
  window_->SelectObject(b4, shift, false);
  EXPECT_TRUE(Selected({b4}));
  // A plain click on point 6 sets the anchor. The shift-click on point 2 then selects 2, 3, 4, 5
  // and 6, with the clicked point as the head.
  window_->SelectObject(a6, {}, false);
  window_->SelectObject(a2, shift, false);
  EXPECT_TRUE(Selected({a2, PointOf(alpha_, 3), PointOf(alpha_, 4), PointOf(alpha_, 5), a6}));
  EXPECT_EQ(window_->GetEditState(), AreaMapWnd_V::kEditObjectSelected);
}

TEST_F(CMainAreaMapWndTest, AreaSelectionTakesOnlyWhatCanBeSeen) {
  vrkMap_C* scan = project_->GetStore()->CreateMap(kVrkMap, u"Scan", u"scan.png", nullptr, 0);
  // Belongs to the scanned map, not to the global map the window shows, so its place lies inside
  // the window while the placemark is not drawn.
  vrkPOI_C* hidden = AddPlaceMark(u"Elsewhere", 121.00121, 25.00016, scan);
  // Takes in the whole window, so a placemark is left out only because it is not shown, not
  // because of where it lies.
  window_->SelectInRect(window_->rect());
  const std::vector<vrkObj_C*> selection = window_->GetSelection();
  EXPECT_EQ(std::count(selection.begin(), selection.end(), hidden), 0);
  EXPECT_EQ(std::count(selection.begin(), selection.end(), free_), 1);
  EXPECT_EQ(std::count(selection.begin(), selection.end(), PointOf(alpha_, 4)), 1);
  answer_ = true;
  EXPECT_TRUE(window_->RunCommand(CMainAreaMapWnd::kCmdDeleteSelected));
  // Deleting after an area selection must not reach what the user could not see.
  EXPECT_NE(project_->FindObject(kVrkPOI, hidden->GetID()), nullptr);
}

TEST_F(CMainAreaMapWndTest, ObjectDragStartsBeyondFourPixels) {
  const QPoint start = PixelOf(free_);
  // A press takes hold of the object under the pointer, so the pointer has to be moved there
  // first.
  MoveTo(start);
  ASSERT_EQ(window_->GetHoverObject(), free_);
  Press(start);
  EXPECT_EQ(window_->GetEditState(), AreaMapWnd_V::kEditObjectDrag);
  // Exactly 4 pixels is still a click with an unsteady hand. At 5 pixels on one axis the drag
  // begins, whatever the other axis says.
  DragTo(start + QPoint(4, 0));
  EXPECT_FALSE(window_->IsDragStarted());
  DragTo(start + QPoint(5, 30));
  EXPECT_TRUE(window_->IsDragStarted());
  // Worked out before the release, while the view is still the one the drop is made in.
  const duCoordinate_C target = window_->PixelToCoordinate(start + QPoint(5, 30));
  Release(start + QPoint(5, 30));
  EXPECT_NEAR(vrkPOI::GetCoordinate(free_).GetLon(), target.GetLon(), 1e-9);
  EXPECT_NEAR(vrkPOI::GetCoordinate(free_).GetLat(), target.GetLat(), 1e-9);
  EXPECT_TRUE(CanUndo());
}

TEST_F(CMainAreaMapWndTest, TrackPointDragsAreCancelledNearThePressAndSnapToPlacemarks) {
  vrkWayPoint_C* w = PointOf(alpha_, 7);
  const duCoordinate_C before = vrkWayPoint::GetCoordinate(w);
  const QPoint start = PixelOf(w);
  MoveTo(start);
  Press(start);
  EXPECT_EQ(window_->GetEditState(), AreaMapWnd_V::kEditTrackMove);
  // 4 pixels on both axes stays within the limit, so the release puts nothing anywhere and leaves
  // no undo step.
  DragTo(start + QPoint(4, 4));
  Release(start + QPoint(4, 4));
  // An exact comparison on purpose: the coordinate must be untouched, not converted to pixels and
  // back.
  EXPECT_EQ(vrkWayPoint::GetCoordinate(w).GetLon(), before.GetLon());
  EXPECT_FALSE(CanUndo());
  // Dropped 6 pixels from a placemark: onto the placemark's place.
  MoveTo(start);
  Press(start);
  // The point must take the placemark's own coordinate, not the one under the pointer 6 pixels to
  // the right, so the values are compared as equal doubles below.
  const QPoint drop = PixelOf(free_) + QPoint(6, 0);
  DragTo(drop);
  Release(drop);
  EXPECT_DOUBLE_EQ(vrkWayPoint::GetCoordinate(w).GetLon(), vrkPOI::GetCoordinate(free_).GetLon());
  EXPECT_DOUBLE_EQ(vrkWayPoint::GetCoordinate(w).GetLat(), vrkPOI::GetCoordinate(free_).GetLat());
}

// Delete names what goes, a placemark or a track point alike, and No keeps it; the context menu's
// Delete Point asks the same.
TEST_F(CMainAreaMapWndTest, DeleteNamesWhatGoesAndNoKeepsIt) {
  // Kept as a number because the point itself is gone after the last delete and must not be asked
  // for its id then.
  const int32_t id = PointOf(alpha_, 4)->GetID();
  struct Case {
    const char* name;
    vrkObj_C* object;
    uint8_t typeCode;
    int32_t id;
    const char* question;
  };
  // A placemark is named by its own name; a track point has none to show and is described by its
  // track.
  const Case cases[] = {
      {"placemark", free_, kVrkPOI, free_->GetID(), "Are you sure you want to delete selection(s)?\n\n\"Free\""},
      {"track point", PointOf(alpha_, 4), kVrkWP, id,
       "Are you sure you want to delete selection(s)?\n\n\"a point of Alpha\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    questions_.clear();
    window_->SelectObject(c.object, {}, false);
    answer_ = false;
    EXPECT_TRUE(window_->RunCommand(CMainAreaMapWnd::kCmdDeleteSelected));
    // Compares the whole list, so the question must be asked once and in these exact words.
    ASSERT_EQ(questions_, std::vector<std::string>{c.question});
    EXPECT_NE(project_->FindObject(c.typeCode, c.id), nullptr) << "No keeps it";
  }
  const QPoint at = PixelOf(PointOf(alpha_, 4));
  // The menu is built but not opened. Its Delete Point command is then run directly, first with
  // the answer still at No and then with Yes.
  std::unique_ptr<QMenu> menu = window_->MakeContextMenu(at);
  questions_.clear();
  EXPECT_TRUE(window_->RunCommand(CMainAreaMapWnd::kCmdDeletePoint));
  EXPECT_EQ(questions_.size(), 1u);
  EXPECT_NE(project_->FindObject(kVrkWP, id), nullptr);
  answer_ = true;
  EXPECT_TRUE(window_->RunCommand(CMainAreaMapWnd::kCmdDeletePoint));
  EXPECT_EQ(project_->FindObject(kVrkWP, id), nullptr);
  EXPECT_TRUE(window_->GetSelection().empty());
}

// A placemark deleted under the pointer leaves no hover label behind, and the photo that becomes
// current when its own goes selects nothing: a second Delete removes nothing else.
TEST_F(CMainAreaMapWndTest, ADeletedPlacemarkLeavesNoLabelAndSelectsNoOther) {
  namespace fs = std::filesystem;
  CPhotoManager& photos = CPhotoManager::GetInstance();
  photos.SetProject(project_, nullptr);
  // Both placemarks carry a photo, so that when the first photo goes with its placemark there is
  // another one left to become current.
  std::vector<std::pair<const char*, vrkPOI_C*>> bound{{"free.jpg", free_}, {"track.jpg", onTrack_}};
  for (const auto& [name, poi] : bound) {
    fs::copy_file(fs::path(PHOTO_TEST_DATA) / "kodak-dc210.jpg", tempPath() / name);
    CPhoto* photo = photos.AddPhotoFile((tempPath() / name).u16string());
    ASSERT_NE(photo, nullptr);
    photo->BindToObject(poi, false, nullptr);
  }
  const QPoint mark = PixelOf(free_);
  // Reaches from 60 pixels left to 120 right of the mark and 40 above to 40 below, wide enough for
  // the hover label on either side.
  const QRect label(mark + QPoint(-60, -40), mark + QPoint(120, 40));
  // Counts pixels of exactly the hover colour in a freshly painted frame. Blended edge pixels do
  // not match, so any count above 0 means that a label is there.
  const auto hoverPixels = [&] {
    const QImage frame = Frame();
    int count = 0;
    for (int y = label.top(); y <= label.bottom(); ++y)
      for (int x = label.left(); x <= label.right(); ++x)
        count += frame.pixelColor(x, y) == CMainAreaMapWnd::kHoverColor;
    return count;
  };
  MoveTo(mark);
  ASSERT_EQ(window_->GetHoverObject(), free_);
  ASSERT_GT(hoverPixels(), 0);
  window_->SelectAt(mark, {});
  // Both ids are taken before the delete, after which the first placemark may no longer be
  // touched.
  const int32_t id = free_->GetID();
  const int32_t other = onTrack_->GetID();
  ASSERT_TRUE(window_->RunCommand(CMainAreaMapWnd::kCmdDeleteSelected));
  ASSERT_EQ(project_->FindObject(kVrkPOI, id), nullptr);
  EXPECT_TRUE(window_->GetSelection().empty());
  // The pointer moves off to where nothing lies.
  MoveTo(mark + QPoint(0, 120));
  EXPECT_EQ(hoverPixels(), 0);
  // With nothing selected the command does nothing and says so by returning false; a photo that
  // had selected its placemark would lose the other one here.
  EXPECT_FALSE(window_->RunCommand(CMainAreaMapWnd::kCmdDeleteSelected));
  EXPECT_NE(project_->FindObject(kVrkPOI, other), nullptr);
  // The photo manager is shared by the process, so it must let go of this project before the
  // fixture closes it.
  photos.ClearAll();
  photos.SetProject(nullptr, nullptr);
}

TEST_F(CMainAreaMapWndTest, ContextMenuStatesFollowTheSelection) {
  // Maps each entry's command number, kept in the action's data, to whether it is enabled.
  // Separators are skipped because they carry no command.
  const auto states = [this](const QPoint& at) {
    std::unique_ptr<QMenu> menu = window_->MakeContextMenu(at);
    // Emitted by hand to run what the menu does on opening, without putting a menu on the screen.
    emit menu->aboutToShow();
    std::map<int, bool> enabled;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) enabled[action->data().toInt()] = action->isEnabled();
    return enabled;
  };
  using W = CMainAreaMapWnd;
  std::map<int, bool> point = states(PixelOf(PointOf(alpha_, 5)));
  // Looking up a missing key in the map gives false, so these checks also prove that the entries
  // are present.
  EXPECT_TRUE(point[W::kCmdSplitTrack] && point[W::kCmdDeletePoint] && point[W::kCmdDeleteSelected]);
  EXPECT_FALSE(point[W::kCmdProperties]);
  // Properties needs a dialog to open. An empty one is enough, as the test asks only whether the
  // entry is enabled.
  CMainAreaMapWnd::SetPlacemarkDialog([](vrkPOI_C*, QWidget*) {});
  std::map<int, bool> mark = states(PixelOf(free_));
  EXPECT_FALSE(mark[W::kCmdSplitTrack] || mark[W::kCmdDeletePoint]);
  EXPECT_TRUE(mark[W::kCmdDeleteSelected] && mark[W::kCmdProperties]);
  std::map<int, bool> nothing = states(PixelOf(duCoordinate_C(121.0009, 25.0007, 0.0)));
  EXPECT_FALSE(nothing[W::kCmdDeleteSelected] || nothing[W::kCmdProperties]);
  // The global map takes no calibration points; the switches tick.
  EXPECT_FALSE(window_->CommandState(W::kCmdAddCalibrationPoint).enabled);
  // The switch is off at the start; running the command turns it on and the state reports the
  // tick.
  EXPECT_TRUE(window_->RunCommand(W::kCmdShowExternalPlacemarks));
  EXPECT_TRUE(window_->CommandState(W::kCmdShowExternalPlacemarks).checked);
}

TEST_F(CMainAreaMapWndTest, SplitTrackRunsTheTrackCommand) {
  window_->SelectObject(PointOf(alpha_, 5), {}, false);
  EXPECT_TRUE(window_->RunCommand(CMainAreaMapWnd::kCmdSplitTrack));
  // The fixture starts with two tracks, so cutting one in two makes three.
  EXPECT_EQ(LineCount(), 3);
  // The newest journal entry shows that the split went through the recorded track command and not
  // straight to the store.
  EXPECT_TRUE(Journal().back().find("splitTrack") != std::string::npos);
}

TEST_F(CMainAreaMapWndTest, ButtonsFollowTheUndoStackAndTheSelection) {
  // The buttons do not follow by themselves within the test, so their states are brought up to
  // date by hand before they are read.
  window_->UpdateButtonStates();
  EXPECT_TRUE(window_->Button(CMainAreaMapWnd::kZoomInButton)->isEnabled());
  EXPECT_FALSE(window_->Button(CMainAreaMapWnd::kUndoButton)->isEnabled());
  EXPECT_FALSE(window_->Button(CMainAreaMapWnd::kRemoveButton)->isEnabled());
  // The buttons are 20 pixel squares set 5 pixels from the top. In a window 600 wide, 575 + 20
  // leaves 5 pixels to the right edge as well.
  EXPECT_EQ(window_->Button(CMainAreaMapWnd::kPropertyButton)->geometry(), QRect(575, 5, 20, 20));
  EXPECT_EQ(window_->Button(CMainAreaMapWnd::kUndoButton)->geometry(), QRect(491, 5, 20, 20));
  window_->SelectObject(PointOf(alpha_, 4), {}, false);
  // The button's number serves as a command number too, so it can be handed to RunCommand.
  window_->RunCommand(CMainAreaMapWnd::kRemoveButton);
  window_->UpdateButtonStates();
  EXPECT_TRUE(window_->Button(CMainAreaMapWnd::kUndoButton)->isEnabled());
  // Goes through the button's click and not the command, which also proves that the button is
  // connected. The delete then moves from undo to redo.
  window_->Button(CMainAreaMapWnd::kUndoButton)->click();
  EXPECT_FALSE(CanUndo());
  EXPECT_TRUE(CanRedo());
}

// ShowStatusText returns whether it wrote to the pane, which is how the test sees a repeated text
// being skipped.
TEST_F(CMainAreaMapWndTest, StatusTextIsWrittenOnlyWhenItChanges) {
  CRegistrySetting::g_SetLatLongUnit(1);
  // Pixel 300, 200 is the middle of the fixture's view, latitude 25.0002 and longitude 121.0009,
  // shown with six decimals in unit 1.
  EXPECT_TRUE(window_->ShowStatusText(300, 200));
  EXPECT_TRUE(pane_->text().startsWith(QStringLiteral("Latitude: 25.000200")));
  EXPECT_TRUE(pane_->text().contains(QStringLiteral(" \t Longitude: 121.000900")));
  EXPECT_TRUE(pane_->text().endsWith(QStringLiteral("            ")));
  EXPECT_FALSE(window_->ShowStatusText(300, 200));
  EXPECT_TRUE(window_->ShowStatusText(100, 50));
  CRegistrySetting::g_SetLatLongUnit(0);
  // The pixel is the same as before but the unit is now degrees, minutes and seconds. The text
  // differs, so it is written again.
  EXPECT_TRUE(window_->ShowStatusText(100, 50));
  EXPECT_TRUE(pane_->text().contains(QStringLiteral("\"N")));
}

TEST_F(CMainAreaMapWndTest, TheInformationTipSwitchDecidesWhetherTheBalloonOpens) {
  const QPoint mark = PixelOf(free_);
  EXPECT_EQ(PopupsMade(), 0u) << "the balloon, a page view, is made when first needed";
  window_->SelectAt(mark, {});
  // The balloon is told about the object even while the switch is off; it is merely not shown.
  EXPECT_EQ(Popup().object, free_);
  EXPECT_EQ(Popup().shows, 0);
  EXPECT_TRUE(window_->RunCommand(CMainAreaMapWnd::kCmdInfoTip));
  // With 501 characters of page text the balloon is expected to open at 400 by 300.
  Popup().html = QString(501, QLatin1Char('x'));
  window_->SelectAt(mark, {});
  EXPECT_TRUE(Popup().showing);
  EXPECT_EQ(Popup().content, QSize(400, 300));
  // The command is a switch, so running it a second time turns the tip off and closes the open
  // balloon.
  EXPECT_TRUE(window_->RunCommand(CMainAreaMapWnd::kCmdInfoTip));
  EXPECT_FALSE(Popup().showing);
}

TEST_F(CMainAreaMapWndTest, TheBalloonGoesWithTheSelectionAndTheItemItIsAbout) {
  vrkMap_C* scan = project_->GetStore()->CreateMap(kVrkMap, u"Scan", u"scan.png", nullptr, 0);
  vrkPOI_C* hidden = AddPlaceMark(u"Elsewhere", 121.00121, 25.00016, scan);
  // The id serves as sender in the cases below, so the window takes the messages as coming from
  // someone else.
  const int32_t listener = Listen();
  struct Case {
    const char* name;
    std::function<void()> change;
  };
  // Each change must close a balloon open on the free placemark. The order matters: the last row
  // deletes that placemark, so nothing that needs it can follow.
  const Case cases[] = {
      {"a click on empty ground", [&] { window_->SelectAt(PixelOf(duCoordinate_C(121.0009, 25.0007, 0.0)), {}); }},
      {"a ctrl-click on it", [&] { window_->SelectAt(PixelOf(free_), {true, false}); }},
      {"an area selection elsewhere",
       [&] { window_->SelectInRect(QRect(PixelOf(onTrack_) - QPoint(3, 3), QSize(7, 7))); }},
      {"a placemark picked elsewhere that this map does not show",
       [&] {
         utHubSelection_S selection{hidden, 0};
         GetPrjMsgHub().Broadcast(listener, kHubPlaceMarkSelected, selection);
       }},
      {"an edit of everything",
       [&] {
         utHubObjectChange_S change{kTripObjectEdited, nullptr, 0};
         GetPrjMsgHub().Broadcast(listener, kPrjHubObjectChanged, change);
       }},
      {"the item gone without a word (an undo)",
       [&] {
         project_->GetStore()->Delete(free_, false);
         GetPrjMsgHub().Broadcast(listener, kHubContentChanged, 0);
       }},
  };
  EXPECT_TRUE(window_->RunCommand(CMainAreaMapWnd::kCmdInfoTip));
  for (const Case& c : cases) {
    // Opens the balloon anew for each row, since the row before closed it.
    window_->SelectAt(PixelOf(free_), {});
    ASSERT_TRUE(Popup().showing) << c.name;
    ASSERT_EQ(Popup().object, free_) << c.name;
    c.change();
    EXPECT_FALSE(Popup().showing) << c.name;
    // Compares pointers only and does not look into the object, which the last row has deleted.
    EXPECT_NE(Popup().object, free_) << c.name;
  }
}

TEST_F(CMainAreaMapWndTest, AnEditOfTheBalloonsItemShowsItsPageAgain) {
  EXPECT_TRUE(window_->RunCommand(CMainAreaMapWnd::kCmdInfoTip));
  window_->SelectAt(PixelOf(free_), {});
  // The balloon already counts as shown, so only the rise by one tells a refreshed page from an
  // untouched one.
  const int shows = Popup().shows;
  utHubObjectChange_S change{kTripObjectEdited, free_, free_->GetID()};
  GetPrjMsgHub().Broadcast(Listen(), kPrjHubObjectChanged, change);
  EXPECT_TRUE(Popup().showing);
  EXPECT_EQ(Popup().object, free_);
  EXPECT_EQ(Popup().shows, shows + 1);
}

TEST_F(CMainAreaMapWndTest, SelectionsTravelBetweenWindowsOverTheHub) {
  // A second window on the same trip, listening to the same hub, must follow the first one's
  // selection.
  std::unique_ptr<CMainAreaMapWnd> other = MakeWindow();
  const int32_t listener = Listen();
  window_->SelectAt(PixelOf(free_), {});
  // Exactly one announcement under this window's id: a second would mean that it answered its own
  // message or the other window's.
  EXPECT_EQ(Count(kHubPlaceMarkSelected, window_->HubId()), 1);
  EXPECT_EQ(heard_.back().object, free_);
  EXPECT_EQ(other->GetSelectionHead(), free_);
  // A track selected elsewhere; a track point is not announced.
  utHubSelection_S track{beta_, 1};
  GetPrjMsgHub().Broadcast(listener, kHubTrackSelected, track);
  EXPECT_EQ(window_->GetSelectionHead(), beta_);
  // Cleared so that the count at the end covers only the click on the track point.
  heard_.clear();
  window_->SelectAt(PixelOf(PointOf(alpha_, 4)), {});
  EXPECT_EQ(window_->GetSelectionHead(), PointOf(alpha_, 4));
  EXPECT_EQ(Count(kHubTrackSelected, window_->HubId()) + Count(kHubPlaceMarkSelected, window_->HubId()), 0);
}

TEST_F(CMainAreaMapWndTest, APositionOutsideTheMapRecentresAndAVisibleOneOnlyRepaints) {
  const int32_t listener = Listen();
  const double lon = window_->GetZoomModel().GetCenterLon();
  // The coordinate lies inside the window, so the view must stay. The track point sent along
  // becomes the pointer's point and its track the hovered object.
  utHubPosition_S visible{PointOf(alpha_, 3), 121.0006, 25.0};
  GetPrjMsgHub().Broadcast(listener, kHubPositionChanged, visible);
  EXPECT_DOUBLE_EQ(window_->GetZoomModel().GetCenterLon(), lon);
  EXPECT_EQ(window_->GetHoverObject(), alpha_);
  EXPECT_EQ(window_->GetPointerWayPoint(), PointOf(alpha_, 3));
  // Lies far outside the window and names no object, so following it means moving the centre
  // there.
  utHubPosition_S outside{nullptr, 121.5, 25.3};
  GetPrjMsgHub().Broadcast(listener, kHubPositionChanged, outside);
  EXPECT_DOUBLE_EQ(window_->GetZoomModel().GetCenterLon(), 121.5);
  EXPECT_DOUBLE_EQ(window_->GetZoomModel().GetCenterLat(), 25.3);
}

// Guards against two windows answering each other's view messages without end.
TEST_F(CMainAreaMapWndTest, TwoWindowsFollowAPanOnceAndComeToRest) {
  std::unique_ptr<CMainAreaMapWnd> other = MakeWindow();
  // Lets messages still pending from the making of the windows pass before the listener starts to
  // count.
  QApplication::processEvents();
  Listen();
  window_->PanBy(QPoint(100, 0));
  // The pan is not announced at once, so the test has to wait for the message.
  ASSERT_TRUE(waitFor([&] { return Count(kHubMapViewChanged, window_->HubId()) >= 1; }));
  // Two rounds of events give the other window time to follow and any answer from it time to come
  // back. The first window must then still have spoken only once.
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_NEAR(other->GetZoomModel().GetCenterLon(), window_->GetZoomModel().GetCenterLon(), 1e-12);
  EXPECT_EQ(Count(kHubMapViewChanged, window_->HubId()), 1);
  EXPECT_LE(Count(kHubMapViewChanged, other->HubId()), 1);
  // The view it shows already is not applied again.
  utHubMapView_S same = heard_.front().view;
  // Half a pixel of longitude is too small a difference to see, so the window must treat the view
  // as the one it already shows.
  same.longitude += window_->GetZoomModel().GetLonPerPixel(kLevel) / 2;
  GetPrjMsgHub().Broadcast(other->HubId(), kHubMapViewChanged, same);
  EXPECT_FALSE(window_->IsViewChanged());
}

// A hovered placemark's label is painted once, by the hover: the map beneath is painted without
// it, as a fresh paint with that hover is, and with it again once the pointer leaves.
TEST_F(CMainAreaMapWndTest, AHoveredLabelIsPaintedOnce) {
  // Starts from a full repaint, so that the frame compared at the end is not left over from an
  // earlier state.
  window_->RepaintView();
  const QImage plain = Frame();
  const QPoint mark = PixelOf(free_);
  MoveTo(mark);
  ASSERT_EQ(window_->GetHoverObject(), free_);
  const QImage hovered = Frame();
  window_->RepaintView();
  // The frame painted step by step as the pointer arrived must match, pixel for pixel, one painted
  // afresh with the same hover.
  EXPECT_EQ(hovered, Frame());
  MoveTo(mark + QPoint(200, 150));
  ASSERT_EQ(window_->GetHoverObject(), nullptr);
  // With the pointer gone the label must be back in the map layer, exactly as it was before the
  // hover.
  EXPECT_EQ(Frame(), plain);
}

// The window holds pointers to what is selected, hovered and shown in the balloon. Each must be
// let go when its object is removed, or the next paint would use a dead object.
TEST_F(CMainAreaMapWndTest, RemovedObjectsAreNeitherDrawnNorHit) {
  const QPoint mark = PixelOf(free_);
  MoveTo(mark);
  window_->SelectAt(mark, {});
  ASSERT_EQ(window_->GetHoverObject(), free_);
  const QImage before = Frame();
  utList_C<vrkObj_C*> objects;
  objects.AddTail(free_);
  trackCmdObj_C::Instance().RemoveObjects(objects);
  // The next paint draws the map without it, as a fresh one does.
  const QImage after = Frame();
  window_->RepaintView();
  EXPECT_EQ(after, Frame());
  // Without this check the test would also pass if neither frame had lost the placemark.
  EXPECT_NE(after, before);
  EXPECT_TRUE(window_->GetSelection().empty());
  EXPECT_EQ(window_->GetHoverObject(), nullptr);
  EXPECT_EQ(Popup().object, nullptr);
  EXPECT_EQ(window_->HitTest(CMainAreaMapWnd::HitBox(mark), mark), nullptr);
  // A selected point goes with its track.
  window_->SelectObject(PointOf(beta_, 3), {}, false);
  // Here the selected object is not the one removed: its track is, and the point has to leave the
  // selection along with it.
  objects.AddTail(beta_);
  trackCmdObj_C::Instance().RemoveObjects(objects);
  EXPECT_TRUE(window_->GetSelection().empty());
  // The picture is not looked at; painting once is enough to show that nothing removed is still
  // being used.
  Frame();
  // Closing the trip forgets everything.
  window_->SelectObject(alpha_, {}, false);
  TripMgr::Instance().CloseProject(false);
  // Sent by hand after the trip is closed, so the window must drop its objects without looking
  // into them.
  GetPrjMsgHub().Broadcast(0, kPrjHubProjectClosed);
  EXPECT_TRUE(window_->GetSelection().empty());
  EXPECT_EQ(window_->GetMap(), nullptr);
  Frame();
}

TEST_F(CMainAreaMapWndTest, TracksAreDrawnInTheirColourAndLabelsWithAHalo) {
  vrkVStyle_C* style = GetOrCreateStyle(alpha_);
  vrkVStyle::SetFillColor(style, 0, 160, 0, 255);
  vrkVStyle::SetWidth(style, 3);
  window_->RepaintView();
  const QImage frame = Frame();
  const QPoint onLine = Between(PointOf(alpha_, 5), PointOf(alpha_, 6));
  EXPECT_EQ(frame.pixelColor(onLine), QColor(0, 160, 0));
  // 10 pixels beside the line only the bare background may show.
  EXPECT_EQ(frame.pixelColor(onLine + QPoint(0, 10)), AreaMapWnd_V::kBackgroundColor);

  QImage label(120, 40, QImage::Format_RGB32);
  // Grey is neither the label's colour nor the halo's, so both can be counted by exact match.
  label.fill(Qt::gray);
  QPainter painter(&label);
  const QRect text = window_->DrawHaloText(painter, QStringLiteral("Halo"), QPoint(5, 5), 3, CMainAreaMapWnd::kLabelColor);
  painter.end();
  int navy = 0, white = 0;
  for (int y = text.top(); y <= text.bottom(); ++y)
    for (int x = text.left(); x <= text.right(); ++x) {
      navy += label.pixelColor(x, y) == CMainAreaMapWnd::kLabelColor;
      white += label.pixelColor(x, y) == QColor(Qt::white);
    }
  EXPECT_GT(navy, 10);
  EXPECT_GT(white, 20);
  // The returned rectangle begins at 5 + 3 - 1 = 7 on both axes, not at the 5, 5 asked for.
  EXPECT_EQ(text.topLeft(), QPoint(5 + 3 - 1, 5 + 3 - 1));
}

// Three labels at one spot, of placemarks by the window's right edge or of the selected track's
// placemarks: each is drawn whole, inside the window and clear of the others.
TEST_F(CMainAreaMapWndTest, LabelsAreKeptApartAndInsideTheWindow) {
  const auto navyIn = [](const QImage& image) {
    int navy = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) navy += image.pixelColor(x, y) == CMainAreaMapWnd::kLabelColor;
    return navy;
  };
  // Draws one text by itself with ample room and returns its label pixels, the measure for that
  // text when nothing is in its way.
  const auto alone = [&](const char16_t* text, int sizeIndex) {
    QImage label(400, 60, QImage::Format_RGB32);
    label.fill(Qt::gray);
    QPainter painter(&label);
    window_->DrawHaloText(painter, QString::fromUtf16(text), QPoint(5, 5), sizeIndex, CMainAreaMapWnd::kLabelColor);
    painter.end();
    return navyIn(label);
  };
  struct Case {
    const char* name;
    bool onSelectedTrack;
    int sizeIndex;
  } cases[] = {{"the selected track's placemarks", true, 3}, {"placemarks", false, 2}};
  const char16_t* names[] = {u"First of three", u"Second of three", u"Third of three"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Labels of the selected track's placemarks are drawn at size index 3, others at 2, and the
    // expected counts must be taken at the same size.
    if (c.onSelectedTrack) ASSERT_TRUE(window_->SelectObject(alpha_, {}, false));
    vrkWayPoint_C* last = PointOf(alpha_, 9);
    const duCoordinate_C end = vrkWayPoint::GetCoordinate(last);
    window_->GetZoomModel().SetView(end.GetLon(), end.GetLat(), kLevel, 600, 400);
    // Only 10 pixels from the right edge, so a label set to the right of its mark would run out of
    // the window unless it were moved.
    const duCoordinate_C edge = window_->PixelToCoordinate(QPoint(window_->width() - 10, 80));
    window_->RepaintView();
    // Labels already in view are counted first and subtracted, including the three that the first
    // case leaves for the second.
    const int before = navyIn(Frame());
    for (const char16_t* name : names) {
      if (c.onSelectedTrack) {
        vrkPOI_C* poi = AddPlaceMark(name, end.GetLon(), end.GetLat());
        ASSERT_NE(AttachPOIAtWayPoint(project_, name, placeType_, alpha_, poi, last), nullptr);
      } else {
        AddPlaceMark(name, edge.GetLon(), edge.GetLat());
      }
    }
    window_->RepaintView();
    int whole = 0;
    for (const char16_t* name : names) whole += alone(name, c.sizeIndex);
    EXPECT_EQ(navyIn(Frame()) - before, whole);
  }
}

TEST_F(CMainAreaMapWndTest, APlacemarkOfTheShownScannedMapIsDrawnOnlyOverTheGlobalMap) {
  // A solid magenta icon makes the placemark easy to find by colour. The setting belongs to the
  // class and not to the window, so it is taken back at the end.
  CMainAreaMapWnd::SetPlacemarkIcons([](const QString&) {
    QPixmap icon(16, 16);
    icon.fill(Qt::magenta);
    return icon;
  }, QSize(16, 16));
  vrkMap_C* scan = project_->GetStore()->CreateMap(kVrkMap, u"Scan", u"scan.png", nullptr, 0);
  vrkPOI_C* mark = AddPlaceMark(u"On the scan", 121.0004, 25.0002, scan);
  vrkPOIHdl_C handle(mark);
  QImage image(window_->size(), QImage::Format_ARGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  RecordingPopup popup;
  // While the scanned map is shown, its own placemark refuses to draw, to label itself and to fill
  // the balloon.
  window_->SetMap(scan);
  EXPECT_FALSE(handle.Draw(*window_, painter, QPoint(), true, false));
  EXPECT_FALSE(handle.DrawLabel(*window_, painter, QPoint(), 2, Qt::darkBlue));
  handle.ShowPopupInfo(*window_, popup);
  EXPECT_EQ(popup.shows, 0);
  // The return values alone could mislead, so the image is also compared with a plain white one to
  // show that nothing was painted.
  EXPECT_EQ(image, [&] {
    QImage white(image.size(), QImage::Format_ARGB32);
    white.fill(Qt::white);
    return white;
  }());
  // The same handle, painter and popup are used again, so only the change of map can account for
  // the different outcome.
  window_->SetMap(project_->GetGlobalMap());
  EXPECT_TRUE(handle.Draw(*window_, painter, QPoint(), false, false));
  handle.ShowPopupInfo(*window_, popup);
  EXPECT_EQ(popup.shows, 1);
  painter.end();
  EXPECT_EQ(image.pixelColor(PixelOf(mark)), QColor(Qt::magenta));
  CMainAreaMapWnd::SetPlacemarkIcons({}, QSize(16, 16));
}

TEST_F(CMainAreaMapWndTest, APartOfATrackOutsideTheWindowIsNotCutShort) {
  // Along the middle of the window, north out of it, round a half circle far east of it and back
  // in from the south: the half circle's layout segment lies wholly outside.
  std::vector<duCoordinate_C> points;
  // The indices add up to 520 + 503 + 511 + 566 = 2100 points. The first stretch runs east at
  // latitude 25.0002, and the second climbs from 25.0015 to 25.01.
  for (int i = 0; i < 520; ++i) points.emplace_back(121.0 + i * 0.000002, 25.0002, 0.0);
  for (int i = 520; i <= 1022; ++i) points.emplace_back(121.0009, 25.0015 + (i - 520) * (0.0085 / 502), 0.0);
  for (int i = 1023; i <= 1533; ++i) {
    // The angle falls from just under 90 degrees to -90 at i = 1533, so the arc bulges east and
    // ends at latitude 25.0002 - 0.0098 = 24.9904, where the last stretch begins.
    const double angle = M_PI / 2 - M_PI * (i - 1022) / 511.0;
    points.emplace_back(121.0009 + 0.02 * std::cos(angle), 25.0002 + 0.0098 * std::sin(angle), 0.0);
  }
  for (int i = 1534; i < 2100; ++i) points.emplace_back(121.0011, 24.9904 + (i - 1534) * (0.0096 / 566), 0.0);
  vrkLine_C* detour = CreateLine(project_, u"Detour", lineType_, nullptr, nullptr);
  // Null for the first point; after that each new point is inserted behind the one just made,
  // which keeps the track in the order of the list.
  vrkWayPoint_C* w = nullptr;
  for (const duCoordinate_C& c : points)
    w = InsertWayPointAfter(project_, detour, duPoint_C(0, 0), c, nullptr, w, 0, false, vrkMeasures_S());
  // The track is drawn by layout segments, so they have to be computed after the last point is in
  // and before the repaint.
  project_->ComputeLayout();
  vrkVStyle::SetFillColor(GetOrCreateStyle(detour), 0, 0, 255, 255);
  window_->RepaintView();
  // One run for the part before the detour and one for the part after it; a single run would join
  // them by a line across the window.
  EXPECT_EQ(vrkLineHdl_C(detour).VisibleRuns(*window_).size(), 2u);
  const QImage frame = Frame();
  EXPECT_EQ(frame.pixelColor(PixelOf(duCoordinate_C(121.0005, 25.0002, 0.0))), QColor(0, 0, 255));
  // Both probes lie on the window's middle column, above and below the track's row, where no
  // stroke of this track belongs.
  for (const QPoint probe : {QPoint(300, 100), QPoint(300, 320)})
    EXPECT_NE(frame.pixelColor(probe), QColor(0, 0, 255)) << probe.y();
}

TEST_F(CMainAreaMapWndTest, ExtendingATrackAddsTheSketchedPointsAtItsEnd) {
  vrkWayPoint_C* last = PointOf(alpha_, 9);
  // Asked for at the track's last point, with the track selected.
  window_->MakeContextMenu(PixelOf(last) + QPoint(2, 0));
  window_->SelectObject(alpha_, {}, false);
  ASSERT_TRUE(window_->CommandState(CMainAreaMapWnd::kCmdExtendTrack).enabled);
  ASSERT_TRUE(window_->RunCommand(CMainAreaMapWnd::kCmdExtendTrack));
  EXPECT_EQ(window_->GetModeKind(), CMainAreaMapWnd::kModeRouteSketch);
  const QPoint added = PixelOf(last) + QPoint(60, 40);
  // The click adds one point, and the double click then adds another and leaves the sketch mode.
  Press(added);
  Release(added);
  Mouse(QEvent::MouseButtonDblClick, added + QPoint(30, 0), Qt::LeftButton);
  EXPECT_EQ(window_->GetModeKind(), CMainAreaMapWnd::kModeNone);
  EXPECT_NE(vrkLine::GetLastWayPoint(alpha_), last);
  // The track must now end where the double click was made, 30 pixels to the right of the single
  // click.
  EXPECT_NEAR(vrkWayPoint::GetCoordinate(vrkLine::GetLastWayPoint(alpha_)).GetLon(),
              window_->PixelToCoordinate(added + QPoint(30, 0)).GetLon(), 1e-9);
}

TEST_F(CMainAreaMapWndTest, AClickEndsAddPointModeAndAddsNothing) {
  vrkMap_C* scan = project_->GetStore()->CreateMap(kVrkMap, u"Scan", u"scan.png", nullptr, 0);
  // The scanned map gets its size before the window is asked to make a canvas for it.
  vrkMap::SetSize(scan, 1000, 800, false);
  window_->SetMap(scan);
  ASSERT_TRUE(window_->CreateCanvas());
  ASSERT_TRUE(window_->RunCommand(CMainAreaMapWnd::kCmdAddCalibrationPoint));
  EXPECT_TRUE(window_->CommandState(CMainAreaMapWnd::kCmdAddCalibrationPoint).checked);
  // Starting the mode also switches on the display of calibration points, a setting shared by the
  // windows of this class.
  EXPECT_TRUE(CMainAreaMapWnd::s_showCalibrationPoints);
  // Counted after the mode has begun, so the comparison covers the click alone.
  const int lines = LineCount();
  Press(QPoint(100, 100));
  Release(QPoint(100, 100));
  EXPECT_FALSE(window_->CommandState(CMainAreaMapWnd::kCmdAddCalibrationPoint).checked);
  EXPECT_EQ(LineCount(), lines);
}

// A null object says that anything may have changed, so no selected pointer can be relied on any
// more. An edit that names its object leaves the selection as it is.
TEST_F(CMainAreaMapWndTest, AnEditOfEverythingEmptiesTheSelection) {
  window_->SelectObject(free_, {}, false);
  utHubObjectChange_S change{kTripObjectEdited, nullptr, 0};
  GetPrjMsgHub().Broadcast(0, kPrjHubObjectChanged, change);
  EXPECT_TRUE(window_->GetSelection().empty());
  window_->SelectObject(free_, {}, false);
  // The same message is reused with only the object filled in; its id stays 0.
  change.object = free_;
  GetPrjMsgHub().Broadcast(0, kPrjHubObjectChanged, change);
  EXPECT_EQ(window_->GetSelectionHead(), free_);
}

TEST_F(CMainAreaMapWndTest, AWindowShowsTheTripThatWasOpened) {
  CMainAreaMapWnd window;
  window.resize(400, 300);
  window.show();
  // A new window does not look for an open trip by itself; it stays without a map until the hub
  // says that the trip has changed.
  EXPECT_EQ(window.GetMap(), nullptr);
  GetPrjMsgHub().Broadcast(0, kHubTripChanged);
  EXPECT_EQ(window.GetMap(), project_->GetGlobalMap());
  EXPECT_NE(window.GetCanvas(), nullptr);
  TripMgr::Instance().CloseProject(false);
  // The same message serves for closing: with no project open, the window lets go of its map.
  GetPrjMsgHub().Broadcast(0, kHubTripChanged);
  EXPECT_EQ(window.GetMap(), nullptr);
}
