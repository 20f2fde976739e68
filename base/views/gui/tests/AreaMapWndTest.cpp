/*
 * Sends mouse and key events to a map view and checks how it pans, zooms, edits paths, drags
 * objects, paints and prints. The fixture opens a project in a temporary folder, adds a zigzag
 * line and shows a 1280 x 800 view at a fixed centre and level, so that expected pixels can be
 * worked out in advance. The test subclass of the view records its callbacks in lists and
 * counters, which the tests read after the events. These records carry over between gestures, so
 * loops clear them or compare with counts taken before.
 */
#include "AreaMapWnd_V.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPrinter>

#include <cmath>
#include <memory>

#include "QtAppTest.h"
#include "TestAreaMapWnd.h"
#include "utLangString.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

// The centre is the middle of the fixture's line: longitudes run from 8.00 to 8.08 and latitudes
// from 47.00 to 47.01.
constexpr double kCenterLon = 8.04;
constexpr double kCenterLat = 47.005;
constexpr int32_t kLevel = 14;

// A 1280 x 800 view on a project with one line of five waypoints, 232 pixels apart at level 14.
class AreaMapWndTest : public testsupport::QtAppTest {
 protected:
  void SetUp() override {
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(utFromUtf8((tempPath() / "map.db").string()).c_str()));
    const vrkType_C* track = project_->GetStore()->CreateType(kVrkTypeD, u"Track", nullptr, nullptr, 0);
    line_ = CreateLine(project_.get(), u"A", track, nullptr, nullptr);
    ASSERT_NE(line_, nullptr);
    vrkWayPoint_C* previous = nullptr;
    for (int i = 0; i < 5; ++i) {
      // Passing the point before keeps the list in the order of the loop. The latitude alternates
      // between 47.00 and 47.01, so neighbouring segments run in different directions and their
      // midpoints lie apart.
      previous = InsertWayPointAfter(project_.get(), line_, duPoint_C(0, 0),
                                     duCoordinate_C(8.0 + i * 0.02, 47.0 + (i % 2) * 0.01, 100.0), nullptr,
                                     previous, 0, false, {});
      ASSERT_NE(previous, nullptr);
      wayPoints_.push_back(previous);
    }
    vrkVStyle_C* style = CreateObjectStyle(project_.get(), line_);
    // Painting tests look for exactly this colour; a width of 5 gives the pixel in the middle of a
    // segment the full colour instead of a blended edge.
    vrkVStyle::SetFillColor(style, 200, 0, 0, 255);
    vrkVStyle::SetWidth(style, 5);
    project_->ComputeLayout();

    view_ = std::make_unique<TestAreaMapWnd>();
    view_->resize(1280, 800);
    view_->SetProject(project_.get());
    view_->SetMap(project_->GetGlobalMap());
    view_->show();
    // Set after the map and the first show, so that whatever view those steps chose is replaced by
    // the known one.
    view_->GetZoomModel().SetView(kCenterLon, kCenterLat, kLevel, 1280, 800);
    ASSERT_TRUE(view_->CreateCanvas());
  }
  // The view was given a plain pointer to the project, so it goes first, while the project is
  // still alive.
  void TearDown() override { view_.reset(); }

  // Builds the event as Qt reports it: a move names no button of its own but lists the held one,
  // and a release lists none as held. Sending is synchronous, so results can be checked on the
  // next line.
  void Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButton button = Qt::LeftButton,
             Qt::KeyboardModifiers keys = Qt::NoModifier) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(at), QPointF(view_->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, keys);
    QApplication::sendEvent(view_.get(), &event);
  }
  void Press(const QPoint& at) { Mouse(QEvent::MouseButtonPress, at); }
  void Move(const QPoint& at) { Mouse(QEvent::MouseMove, at); }
  void Release(const QPoint& at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, keys);
  }
  void Click(const QPoint& at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, keys);
    Release(at, keys);
  }
  // The events of a double click as the window system sends them.
  void DoubleClick(const QPoint& at, Qt::MouseButton button) {
    Mouse(QEvent::MouseButtonPress, at, button);
    Mouse(QEvent::MouseButtonRelease, at, button);
    Mouse(QEvent::MouseButtonDblClick, at, button);
    Mouse(QEvent::MouseButtonRelease, at, button);
  }
  void Key(int key, Qt::KeyboardModifiers keys = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, keys);
    QApplication::sendEvent(view_.get(), &event);
  }

  double CenterLon() const { return view_->GetZoomModel().GetCenterLon(); }
  double CenterLat() const { return view_->GetZoomModel().GetCenterLat(); }
  // The centre after moving the view's centre pixel by (dx, dy) in the model as it was.
  static duCoordinate_C Shifted(const MapZoomModel& model, int dx, int dy) {
    int32_t x = 0, y = 0;
    model.LonLatToPixel(model.GetCenterLon(), model.GetCenterLat(), x, y);
    double lon = 0.0, lat = 0.0;
    model.PixelToLonLat(x + dx, y + dy, lon, lat);
    return duCoordinate_C(lon, lat, 0.0);
  }
  QPoint PixelOf(int i) const { return view_->CoordinateToPixel(vrkWayPoint::GetCoordinate(wayPoints_[i])); }
  // Grabbing renders the widget anew into an image, so it shows what a paint event would draw now.
  QImage Grab() const { return view_->grab().toImage(); }
  // Colours equal but for the rounding of scaled, blended pixels.
  static bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
  }

  std::unique_ptr<vrkProject_C> project_;
  vrkLine_C* line_ = nullptr;
  std::vector<vrkWayPoint_C*> wayPoints_;
  std::unique_ptr<TestAreaMapWnd> view_;
};

TEST_F(AreaMapWndTest, AStillClickCallsOnMapClickOnce) {
  Click(QPoint(400, 300), Qt::ControlModifier);
  ASSERT_EQ(view_->clicks.size(), 1u);
  const TestAreaMapWnd::Click& click = view_->clicks[0];
  EXPECT_EQ(click.point, QPoint(400, 300));
  EXPECT_TRUE(click.keys.ctrl);
  EXPECT_FALSE(click.keys.shift);
  EXPECT_EQ(click.flag1, 1);
  EXPECT_EQ(click.flag2, 0);
  // The comparison is exact on purpose: a click must leave the centre untouched, not move it away
  // and back.
  EXPECT_EQ(CenterLon(), kCenterLon);
  EXPECT_EQ(CenterLat(), kCenterLat);
  EXPECT_EQ(view_->GetEditState(), AreaMapWnd_V::kEditNone);
}

// In the last case the first step of 3 pixels stays within the slop and is lost; the steps from
// 403 to 406 and from 406 to 409 are followed, which makes 6. A single step of 5 passes the slop
// by itself and counts in full.
TEST_F(AreaMapWndTest, APanDragMovesTheMapOnlyPastFourPixels) {
  struct Case {
    const char* name;
    std::vector<QPoint> moves;
    int shift;  // pixels the map has moved to the left at release
    bool clicked;
  };
  const Case cases[] = {
      {"3 px", {{403, 300}}, 0, true},
      {"4 px", {{402, 300}, {404, 300}}, 0, true},
      {"5 px at once", {{405, 300}}, -5, false},
      // The steps before the slop is passed are not made up for; every later one is followed.
      {"3, then 6, then 9 px", {{403, 300}, {406, 300}, {409, 300}}, -6, false},
  };
  for (const Case& c : cases) {
    // Some cases move the map, so every pass starts from the same view, and the model is copied
    // before the drag as the base for the expected centre.
    view_->GetZoomModel().SetView(kCenterLon, kCenterLat, kLevel, 1280, 800);
    const MapZoomModel before = view_->GetZoomModel();
    view_->clicks.clear();
    Press(QPoint(400, 300));
    for (const QPoint& p : c.moves) Move(p);
    // The release is at the last move's position, so it adds no distance of its own.
    Release(c.moves.back());
    const duCoordinate_C want = Shifted(before, c.shift, 0);
    EXPECT_DOUBLE_EQ(CenterLon(), want.GetLon()) << c.name;
    EXPECT_DOUBLE_EQ(CenterLat(), want.GetLat()) << c.name;
    EXPECT_EQ(view_->clicks.size(), c.clicked ? 1u : 0u) << c.name;
  }
}

// Press and release at one pixel leave the box without an area. The view then goes straight from
// level 14 to 20, centres on the clicked place and leaves the zoom box mode by itself, with one
// tool bar update and no map click.
TEST_F(AreaMapWndTest, AnEmptyZoomBoxZoomsToLevelTwentyOnThePoint) {
  // Read before the click, because the same pixel stands for another place once the level has
  // changed.
  const duCoordinate_C at = view_->PixelToCoordinate(QPoint(300, 200));
  view_->ToggleZoomBox();
  EXPECT_EQ(view_->GetEditState(), AreaMapWnd_V::kEditZoomBox);
  Click(QPoint(300, 200));
  EXPECT_EQ(view_->GetZoomModel().GetZoomLevel(), 20);
  EXPECT_DOUBLE_EQ(CenterLon(), at.GetLon());
  EXPECT_DOUBLE_EQ(CenterLat(), at.GetLat());
  EXPECT_FALSE(view_->IsZoomBoxMode());
  EXPECT_EQ(view_->toolbarUpdates, 1);
  EXPECT_TRUE(view_->clicks.empty());
}

TEST_F(AreaMapWndTest, ADraggedZoomBoxShowsTheSkinAndZoomsIn) {
  view_->ToggleZoomBox();
  Press(QPoint(400, 300));
  Move(QPoint(720, 500));
  // The box runs from press to pointer: 720 - 400 = 320 wide and 500 - 300 = 200 high.
  EXPECT_EQ(view_->GetSelectionBox(), QRect(400, 300, 320, 200));
  const QImage shown = Grab();
  // The skin's line runs just outside the box; its wash covers the box.
  EXPECT_TRUE(Near(shown.pixelColor(560, 298), QColor(0, 84, 180)))
      << shown.pixelColor(560, 298).name().toStdString();
  EXPECT_TRUE(Near(shown.pixelColor(398, 400), QColor(0, 84, 180)))
      << shown.pixelColor(398, 400).name().toStdString();
  EXPECT_NE(shown.pixelColor(560, 400), AreaMapWnd_V::kBackgroundColor);
  // This pixel is 100 above the top of the box, so the wash must not reach it.
  EXPECT_EQ(shown.pixelColor(560, 200), AreaMapWnd_V::kBackgroundColor);
  Release(QPoint(720, 500));
  // The box is a quarter of the view in both directions, yet the release goes up by a single
  // level.
  EXPECT_EQ(view_->GetZoomModel().GetZoomLevel(), kLevel + 1);
  EXPECT_TRUE(view_->GetSelectionBox().isEmpty());
  EXPECT_EQ(Grab().pixelColor(560, 298), AreaMapWnd_V::kBackgroundColor);
}

// The drag runs to the left and down, and the rectangle comes out normalised: left 430, top 400,
// width 500 - 430 = 70, height 460 - 400 = 60. The release point counts, not the last move at
// (450, 420).
TEST_F(AreaMapWndTest, ASelectBoxHandsItsRectangleOn) {
  view_->ToggleSelectBox();
  EXPECT_EQ(view_->GetEditState(), AreaMapWnd_V::kEditSelectBox);
  Press(QPoint(500, 400));
  Move(QPoint(450, 420));
  Release(QPoint(430, 460));
  ASSERT_EQ(view_->selectRects.size(), 1u);
  EXPECT_EQ(view_->selectRects[0], QRect(430, 400, 70, 60));
  EXPECT_FALSE(view_->IsSelectBoxMode());
  EXPECT_EQ(view_->GetZoomModel().GetZoomLevel(), kLevel);
}

// A step is a tenth of the window in its direction: 1280 / 10 = 128 across and 800 / 10 = 80 down.
// Control and Shift do not change it.
TEST_F(AreaMapWndTest, ArrowKeysPanATenthOfTheWindow) {
  struct Case {
    const char* name;
    int key;
    Qt::KeyboardModifiers keys;
    QPoint offset;
  };
  const Case cases[] = {
      {"left", Qt::Key_Left, Qt::NoModifier, {-128, 0}},
      {"up", Qt::Key_Up, Qt::NoModifier, {0, -80}},
      {"right", Qt::Key_Right, Qt::NoModifier, {128, 0}},
      {"down", Qt::Key_Down, Qt::NoModifier, {0, 80}},
      {"ctrl right", Qt::Key_Right, Qt::ControlModifier, {128, 0}},
      {"shift down", Qt::Key_Down, Qt::ShiftModifier, {0, 80}},
  };
  for (const Case& c : cases) {
    view_->GetZoomModel().SetView(kCenterLon, kCenterLat, kLevel, 1280, 800);
    const MapZoomModel before = view_->GetZoomModel();
    view_->panSteps.clear();
    Key(c.key, c.keys);
    ASSERT_EQ(view_->panSteps.size(), 1u) << c.name;
    EXPECT_EQ(view_->panSteps[0], c.offset) << c.name;
    const duCoordinate_C want = Shifted(before, c.offset.x(), c.offset.y());
    EXPECT_DOUBLE_EQ(CenterLon(), want.GetLon()) << c.name;
    EXPECT_DOUBLE_EQ(CenterLat(), want.GetLat()) << c.name;
  }
  Key(Qt::Key_Delete);
  Key(Qt::Key_Return);
  EXPECT_EQ(view_->deleteKeys, 1);
  EXPECT_EQ(view_->enterKeys, 1);
  // The one step is left from the last pass of the loop, so Delete and Return have added none.
  EXPECT_EQ(view_->panSteps.size(), 1u);
}

// The distance is taken per axis: 4 pixels both ways are more than 5 along the diagonal and still
// drop nothing, while 5 along one axis are enough.
TEST_F(AreaMapWndTest, APathPointMovesFromFivePixels) {
  struct Case {
    const char* name;
    QPoint release;
    bool dropped;
  };
  const Case cases[] = {
      {"4 px", {404, 300}, false},
      {"4 px each way", {396, 304}, false},
      {"5 px", {405, 300}, true},
      {"5 px up", {400, 295}, true},
  };
  view_->armPathPointDrag = true;
  for (const Case& c : cases) {
    view_->pathDrops.clear();
    // Built in each pass, because the release empties the path whether or not the point was
    // dropped.
    ASSERT_TRUE(view_->GetPath().Build(line_, wayPoints_[2], MapWayPointPath::kMoveWayPoint));
    Press(QPoint(400, 300));
    Move(c.release);
    Release(c.release);
    ASSERT_EQ(view_->pathDrops.size(), c.dropped ? 1u : 0u) << c.name;
    if (c.dropped) {
      EXPECT_EQ(view_->pathDrops[0], c.release) << c.name;
    }
    EXPECT_TRUE(view_->GetPath().IsEmpty()) << c.name;
    EXPECT_EQ(CenterLon(), kCenterLon) << c.name;
    EXPECT_TRUE(view_->clicks.empty()) << c.name;
  }
}

// Until the drag starts, a move reports the point before it, so the move to (403, 302) gives (400,
// 300). The move to (410, 302) is 10 pixels from the press and starts the drag; it reports the
// point before it and then its own.
TEST_F(AreaMapWndTest, AnObjectDragStartsPastFourPixelsAndDropsOnRelease) {
  view_->armObjectDrag = true;
  Press(QPoint(400, 300));
  Move(QPoint(403, 302));
  EXPECT_FALSE(view_->IsDragStarted());
  EXPECT_EQ(view_->dragFeedback, (std::vector<QPoint>{QPoint(400, 300)})) << "the last point, once";
  Move(QPoint(410, 302));
  EXPECT_TRUE(view_->IsDragStarted());
  EXPECT_EQ(view_->dragFeedback, (std::vector<QPoint>{QPoint(400, 300), QPoint(403, 302), QPoint(410, 302)}));
  Release(QPoint(412, 304));
  EXPECT_EQ(view_->dragDrops, (std::vector<QPoint>{QPoint(412, 304)}));
  // The offset spans press to release: 412 - 400 = 12 and 304 - 300 = 4.
  EXPECT_EQ(view_->GetPanOffset(), QPoint(12, 4));
  EXPECT_FALSE(view_->IsDragStarted());
  EXPECT_TRUE(view_->clicks.empty());
  EXPECT_EQ(CenterLon(), kCenterLon);

  // The second drag is exactly 4 pixels long, which is not past the slop: it ends as a map click,
  // and the single drop is the one from the first drag.
  view_->armObjectDrag = true;
  Press(QPoint(400, 300));
  Move(QPoint(404, 300));
  Release(QPoint(404, 300));
  EXPECT_EQ(view_->dragDrops.size(), 1u) << "a drag under the slop drops nothing";
  EXPECT_EQ(view_->clicks.size(), 1u);
}

// The pending flag holds for one click: the first goes to the edit handler, and the same click
// repeated is an ordinary map click.
TEST_F(AreaMapWndTest, AnArmedEditClickGoesToOnEditClick) {
  view_->SetEditClickPending(true);
  Click(QPoint(640, 400));
  ASSERT_EQ(view_->editClicks.size(), 1u);
  EXPECT_EQ(view_->editClicks[0], QPoint(640, 400));
  EXPECT_TRUE(view_->clicks.empty());
  Click(QPoint(640, 400));
  EXPECT_EQ(view_->editClicks.size(), 1u);
  EXPECT_EQ(view_->clicks.size(), 1u) << "the edit click is used up";
}

TEST_F(AreaMapWndTest, PlacedPointsFormAPathThatADoubleClickFinishes) {
  view_->SetPathPlacementMode(true);
  Click(QPoint(100, 100));
  EXPECT_EQ(view_->GetEditState(), AreaMapWnd_V::kEditTrack);
  Click(QPoint(200, 150));
  // A second click on the same pixel adds no point, so three clicks leave two points.
  Click(QPoint(200, 150));
  ASSERT_EQ(view_->GetPath().GetPoints().size(), 2u);
  EXPECT_TRUE(view_->clicks.empty());
  // The double click's own press and release add its point; the double click finishes.
  DoubleClick(QPoint(300, 120), Qt::LeftButton);
  ASSERT_EQ(view_->editClicks.size(), 1u);
  // Finishing is reported as an edit click without a position. The path was not built from a line,
  // so no path point drop is reported.
  EXPECT_FALSE(view_->editClicks[0].has_value());
  EXPECT_TRUE(view_->pathDrops.empty());
  EXPECT_FALSE(view_->IsPathPlacementMode());
  EXPECT_TRUE(view_->GetPath().IsEmpty());
  // While points are being placed, a double click ends the path and does not zoom.
  EXPECT_EQ(view_->GetZoomModel().GetZoomLevel(), kLevel);
}

// Here the path was built from an existing line, so the double click that ends it is reported as a
// drop without a position and not as an edit click, the reverse of a newly placed path.
TEST_F(AreaMapWndTest, ExtendingALineEndsInAPathPointDrop) {
  ASSERT_TRUE(view_->GetPath().Build(line_, nullptr, MapWayPointPath::kAddAtEnd));
  view_->SetPathPlacementMode(true);
  DoubleClick(QPoint(1200, 400), Qt::LeftButton);
  ASSERT_EQ(view_->pathDrops.size(), 1u);
  EXPECT_FALSE(view_->pathDrops[0].has_value());
  EXPECT_TRUE(view_->editClicks.empty());
}

// The left button zooms in from 14 to 15 and the right one back out to 14, both centring on the
// clicked place.
TEST_F(AreaMapWndTest, DoubleClicksZoomAroundThePoint) {
  const duCoordinate_C at = view_->PixelToCoordinate(QPoint(900, 600));
  DoubleClick(QPoint(900, 600), Qt::LeftButton);
  EXPECT_EQ(view_->GetZoomModel().GetZoomLevel(), kLevel + 1);
  EXPECT_DOUBLE_EQ(CenterLon(), at.GetLon());
  EXPECT_DOUBLE_EQ(CenterLat(), at.GetLat());
  EXPECT_EQ(view_->clicks.size(), 1u) << "the first click of the pair";

  // Taken after the first zoom, since the right click is made in the view as it is by then.
  const duCoordinate_C right = view_->PixelToCoordinate(QPoint(100, 700));
  DoubleClick(QPoint(100, 700), Qt::RightButton);
  EXPECT_EQ(view_->GetZoomModel().GetZoomLevel(), kLevel);
  EXPECT_DOUBLE_EQ(CenterLon(), right.GetLon());
  EXPECT_DOUBLE_EQ(CenterLat(), right.GetLat());
}

// At 20 and at 0 the call must do nothing at all, so neither the notice before an action nor the
// one after a view change may come. One level inside the ends, both come once.
TEST_F(AreaMapWndTest, ZoomStopsAtTheEndsOfTheLevels) {
  struct Case {
    const char* name;
    int32_t level;
    bool in;
    int32_t after;
  };
  const Case cases[] = {{"in at 20", 20, true, 20},
                        {"out at 0", 0, false, 0},
                        {"in at 19", 19, true, 20},
                        {"out at 1", 1, false, 0}};
  for (const Case& c : cases) {
    view_->GetZoomModel().SetView(kCenterLon, kCenterLat, c.level, 1280, 800);
    // The counters run on over all cases, so each case looks at its own difference.
    const int actions = view_->beforeActions;
    const int changes = view_->viewChanges;
    c.in ? view_->ZoomIn() : view_->ZoomOut();
    const bool moved = c.level != c.after;
    EXPECT_EQ(view_->GetZoomModel().GetZoomLevel(), c.after) << c.name;
    EXPECT_EQ(view_->beforeActions - actions, moved ? 1 : 0) << c.name;
    EXPECT_EQ(view_->viewChanges - changes, moved ? 1 : 0) << c.name;
  }
}

TEST_F(AreaMapWndTest, ResizingKeepsCentreAndZoom) {
  view_->resize(800, 600);
  EXPECT_EQ(CenterLon(), kCenterLon);
  EXPECT_EQ(CenterLat(), kCenterLat);
  EXPECT_EQ(view_->GetZoomModel().GetZoomLevel(), kLevel);
  EXPECT_EQ(view_->GetZoomModel().GetWidth(), 800);
  EXPECT_EQ(view_->GetZoomModel().GetHeight(), 600);
  // The fixture's view has no tool bar, so the map takes the whole window.
  EXPECT_EQ(view_->GetMapRect(), QRect(0, 0, 800, 600));
}

TEST_F(AreaMapWndTest, TheInnerToolBarSitsOnTopWithItsButtonsShifted) {
  TestAreaMapWnd view;
  view.withToolBar = true;
  view.resize(640, 480);
  view.show();
  AreaMapWnd_V::CInnerToolControlBar* bar = view.GetInnerToolBar();
  ASSERT_NE(bar, nullptr);
  // A plain tool bar with the same text, width and height shows where the style puts a first
  // button; the difference in x is then the shift alone, whatever margins the style has.
  QToolBar plain;
  plain.addAction(QStringLiteral("Zoom In"));
  plain.resize(640, bar->height());
  plain.show();
  // The button compared is the second action of the inner bar, against the first of the plain one.
  QWidget* button = bar->widgetForAction(bar->actions().value(1));
  QWidget* plainButton = plain.widgetForAction(plain.actions().value(0));
  ASSERT_TRUE(button && plainButton);
  // Positions are valid only after the tool bars have been laid out, so the test waits until both
  // buttons are visible.
  ASSERT_TRUE(waitFor([&] { return button->isVisible() && plainButton->isVisible(); }));
  EXPECT_EQ(button->x(), plainButton->x() + AreaMapWnd_V::CInnerToolControlBar::kButtonShift);
  EXPECT_EQ(bar->geometry().top(), 0);
  EXPECT_EQ(view.GetMapRect().top(), bar->height());
  // The bar takes its height from the map: the zoom model gets what is left of the 480 pixels.
  EXPECT_EQ(view.GetZoomModel().GetHeight(), 480 - bar->height());
}

// Point 2 is being edited, so the two segments that touch it, 1-2 and 2-3, are left out while 0-1
// and 3-4 stay. The pixel halfway along a segment tells whether it was drawn.
TEST_F(AreaMapWndTest, TheEditedWayPointLeavesAGapInThePath) {
  ASSERT_TRUE(view_->GetPath().Build(line_, wayPoints_[2], MapWayPointPath::kAddAtEnd));
  view_->RepaintView();
  const QImage shown = Grab();
  const QColor line(200, 0, 0);
  const QPoint kept = (PixelOf(0) + PixelOf(1)) / 2;
  const QPoint gap1 = (PixelOf(1) + PixelOf(2)) / 2;
  const QPoint gap2 = (PixelOf(2) + PixelOf(3)) / 2;
  const QPoint after = (PixelOf(3) + PixelOf(4)) / 2;
  EXPECT_EQ(shown.pixelColor(kept), line);
  EXPECT_EQ(shown.pixelColor(after), line);
  EXPECT_EQ(shown.pixelColor(gap1), AreaMapWnd_V::kBackgroundColor);
  EXPECT_EQ(shown.pixelColor(gap2), AreaMapWnd_V::kBackgroundColor);
}

TEST_F(AreaMapWndTest, TheRubberBandIsDrawnOverTheFrameUntilTheNextRepaint) {
  ASSERT_TRUE(view_->GetPath().Build(line_, wayPoints_[2], MapWayPointPath::kMoveWayPoint));
  view_->RepaintView();
  // The pointer is 200 pixels below the edited point, well off the line, so the band from point 1
  // crosses pixels that were background before.
  const QPoint pointer = PixelOf(2) + QPoint(0, 200);
  const QPoint onBand = (PixelOf(1) + pointer) / 2;
  EXPECT_EQ(Grab().pixelColor(onBand), AreaMapWnd_V::kBackgroundColor);
  view_->ShowRubberBand(pointer);
  EXPECT_TRUE(view_->IsRubberBandDrawn());
  const QImage shown = Grab();
  EXPECT_EQ(shown.pixelColor(pointer), QColor(128, 0, 0)) << "the selected marker";
  // The band is dotted: some pixels along its middle part carry the line's colour.
  int banded = 0;
  // Takes 41 samples from 30 to 70 percent of the way, clear of the markers at both ends. A dotted
  // band leaves gaps, so a handful of hits is enough and no single pixel is relied on.
  for (int step = 0; step <= 40; ++step) {
    const QPoint at = PixelOf(1) + (pointer - PixelOf(1)) * (0.3 + step * 0.01);
    banded += shown.pixelColor(at) == QColor(200, 0, 0);
  }
  EXPECT_GT(banded, 5);
  view_->RepaintView();
  EXPECT_FALSE(view_->IsRubberBandDrawn());
  EXPECT_EQ(Grab().pixelColor(pointer), AreaMapWnd_V::kBackgroundColor);
}

TEST_F(AreaMapWndTest, DamagedCoordinatesDoNotStopThePainting) {
  // Rows of a damaged file: a longitude far off the globe and one that is not a number.
  wayPoints_[1]->lon = 1e300;
  wayPoints_[3]->lon = std::nan("");
  view_->markers = true;
  ASSERT_TRUE(view_->GetPath().Build(line_, nullptr, MapWayPointPath::kAddAtEnd));
  view_->RepaintView();
  const QImage shown = Grab();
  // Point 0 is intact and must get its white marker although points 1 and 3 of the same path have
  // no usable pixel.
  EXPECT_EQ(shown.pixelColor(PixelOf(0)), QColor(255, 255, 255)) << "the first point's marker";
}

// A marker at (10, 10) covers 7 to 12 in both directions: (7, 7) and (12, 12) are its black frame,
// while 6 and 13 stay green. When a point is both selected and highlighted, the selected colour
// wins.
TEST_F(AreaMapWndTest, PointMarkers) {
  struct Case {
    const char* name;
    bool selected;
    bool highlighted;
    QColor fill;
  };
  const Case cases[] = {{"plain", false, false, {255, 255, 255}},
                        {"highlighted", false, true, {189, 222, 252}},
                        {"selected", true, false, {128, 0, 0}},
                        {"selected and highlighted", true, true, {128, 0, 0}}};
  for (const Case& c : cases) {
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::green);
    QPainter painter(&image);
    painter.setPen(Qt::yellow);
    DrawPointMarker(painter, QPoint(10, 10), c.selected, c.highlighted);
    // The yellow pen set before the call must still be there, as the marker sets its own.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::yellow)) << c.name;
    painter.end();
    EXPECT_EQ(image.pixelColor(10, 10), c.fill) << c.name;
    EXPECT_EQ(image.pixelColor(7, 7), QColor(Qt::black)) << c.name;
    EXPECT_EQ(image.pixelColor(12, 12), QColor(Qt::black)) << c.name;
    EXPECT_EQ(image.pixelColor(13, 13), QColor(Qt::green)) << c.name;
    EXPECT_EQ(image.pixelColor(6, 10), QColor(Qt::green)) << c.name;
  }
}

// Patterns 6 and -1 lie outside the table and draw solid; widths 0 and -5 are raised to 1.
TEST(MapPathQPenTest, PatternsWidthsAndColours) {
  struct Case {
    MapPathPen_S pen;
    Qt::PenStyle style;
    int width;
  };
  const Case cases[] = {
      {{kPenSolid, 4, 1, 2, 3}, Qt::SolidLine, 4},
      {{kPenDash, 3, 1, 2, 3}, Qt::DashLine, 3},
      {{kPenDot, 3, 1, 2, 3}, Qt::DotLine, 3},
      {{kPenDashDot, 2, 1, 2, 3}, Qt::DashDotLine, 2},
      {{kPenDashDotDot, 2, 1, 2, 3}, Qt::DashDotDotLine, 2},
      {{kPenNone, 2, 1, 2, 3}, Qt::NoPen, 2},
      {{6, 0, 1, 2, 3}, Qt::SolidLine, 1},
      {{-1, -5, 1, 2, 3}, Qt::SolidLine, 1},
  };
  for (const Case& c : cases) {
    const QPen pen = MapPathQPen(c.pen);
    EXPECT_EQ(pen.style(), c.style) << c.pen.pattern;
    EXPECT_EQ(pen.width(), c.width) << c.pen.pattern;
    EXPECT_EQ(pen.color(), QColor(1, 2, 3)) << c.pen.pattern;
    // A pen that is not cosmetic grows with the painter's scale, so paths keep their proportion
    // when the painter is scaled.
    EXPECT_FALSE(pen.isCosmetic()) << c.pen.pattern;
  }
}

TEST_F(AreaMapWndTest, ABackgroundImageThatCannotBeLoadedWarnsOnce) {
  // The warning's texts come from the program's string table.
  static constexpr utLangStringRow_S kRows[] = {
      {kImageErrorTextId, u"Can't open image - %s!", nullptr},
      {kImageErrorCaptionId, u"Open Image Error", nullptr},
  };
  // The program is handed a pointer to the table, hence the static storage.
  static constexpr utLangStringTable_C kTable{kRows};
  SetProgramStringTable(&kTable);
  // Its destructor takes the table away again even when a failed ASSERT leaves the test early.
  struct NoTableAfter {
    ~NoTableAfter() { SetProgramStringTable(nullptr); }
  } noTableAfter;
  // The percent signs in the name look like placeholders of QString::arg and of printf; they must
  // reach the warning unchanged, so the name may not be read as a format.
  const QString bad = QString::fromStdString((tempPath() / "100%1 %s %d.png").string());
  EXPECT_FALSE(view_->LoadBackgroundImage(bad, true));
  ASSERT_EQ(view_->warnings.size(), 1u);
  EXPECT_EQ(view_->warnings[0].first, "Can't open image - " + bad.toStdString() + "!");
  EXPECT_EQ(view_->warnings[0].second, "Open Image Error");
  EXPECT_EQ(view_->GetCanvas(), nullptr);

  // With false a file that failed is tried again, with true it is skipped; neither repeats the
  // warning.
  EXPECT_FALSE(view_->LoadBackgroundImage(bad, false)) << "tried again, warned already";
  EXPECT_FALSE(view_->LoadBackgroundImage(bad, true)) << "known failure skipped";
  EXPECT_FALSE(view_->LoadBackgroundImage(bad, true)) << "known failure skipped";
  EXPECT_EQ(view_->warnings.size(), 1u);

  QImage picture(120, 90, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  const QString good = QString::fromStdString((tempPath() / "scan.png").string());
  ASSERT_TRUE(picture.save(good));
  const int changes = view_->viewChanges;
  EXPECT_TRUE(view_->LoadBackgroundImage(good, true));
  ASSERT_NE(view_->GetCanvas(), nullptr);
  EXPECT_EQ(view_->GetCanvas()->size(), QSize(120, 90));
  // A loaded picture passes its size to the map object as well as to the canvas.
  EXPECT_EQ(project_->GetGlobalMap()->width, 120);
  EXPECT_EQ(project_->GetGlobalMap()->height, 90);
  EXPECT_EQ(view_->viewChanges, changes + 1);

  // The success in between has cleared the warned state, so the same file brings a second warning.
  EXPECT_FALSE(view_->LoadBackgroundImage(bad, false));
  EXPECT_EQ(view_->warnings.size(), 2u) << "a failure after a success warns again";
}

TEST_F(AreaMapWndTest, FitToMapShowsTheProjectBox) {
  vrkMap_C* scan = project_->GetStore()->CreateMap(kVrkMap, u"scan", nullptr, nullptr, 0);
  ASSERT_NE(scan, nullptr);
  view_->SetMap(scan);
  // Without a geographic rectangle there is nothing to fit, and the centre and level stay as they
  // were.
  EXPECT_FALSE(view_->FitToMap()) << "a map without a geographic rectangle";
  EXPECT_EQ(CenterLon(), kCenterLon);
  EXPECT_EQ(view_->GetZoomModel().GetZoomLevel(), kLevel);

  duGeoRect_C box;
  ASSERT_TRUE(project_->GetBoundingBox(box));
  // Setting the map is enough here: the view fits itself to the project's box without a call of
  // FitToMap.
  view_->SetMap(project_->GetGlobalMap());
  EXPECT_DOUBLE_EQ(CenterLon(), (box.GetMin().GetLon() + box.GetMax().GetLon()) / 2);
  EXPECT_DOUBLE_EQ(CenterLat(), (box.GetMin().GetLat() + box.GetMax().GetLat()) / 2);
  EXPECT_EQ(view_->GetZoomModel().GetZoomLevel(),
            MapZoomModel::FitZoom(box.GetMin().GetLon(), box.GetMax().GetLon(), box.GetMin().GetLat(),
                                  box.GetMax().GetLat(), 1280, 800));
  ASSERT_NE(view_->GetCanvas(), nullptr);
  EXPECT_EQ(view_->GetCanvas()->size(), QSize(1000, 1000));
  EXPECT_EQ(view_->GetCanvas()->pixelColor(500, 500), AreaMapWnd_V::kBlankCanvasColor);
}

TEST_F(AreaMapWndTest, TheCanvasAreaAndItsThumbnail) {
  duGeoRect_C area;
  ASSERT_TRUE(view_->GetImageArea(area));
  const duCoordinate_C topLeft = view_->PixelToCoordinate(QPoint(0, 0));
  const duCoordinate_C bottomRight = view_->PixelToCoordinate(QPoint(1000, 1000));
  // Pixels count downwards and latitudes upwards, so the top left corner holds the smallest
  // longitude but the largest latitude.
  EXPECT_DOUBLE_EQ(area.GetMin().GetLon(), topLeft.GetLon());
  EXPECT_DOUBLE_EQ(area.GetMax().GetLat(), topLeft.GetLat());
  EXPECT_DOUBLE_EQ(area.GetMax().GetLon(), bottomRight.GetLon());
  EXPECT_DOUBLE_EQ(area.GetMin().GetLat(), bottomRight.GetLat());
  QPoint corners[4];
  view_->AreaToPixelQuad(area, corners);
  // In the quad, index 1 is the top left corner and index 3 the bottom right one.
  EXPECT_EQ(corners[1], QPoint(0, 0));
  // The corner went from pixels to degrees and back, so a rounding difference of 2 pixels, x and y
  // together, is allowed.
  EXPECT_LE((corners[3] - QPoint(1000, 1000)).manhattanLength(), 2);

  QImage image(200, 200, QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  view_->DrawImageThumbnail(painter);
  painter.end();
  // A tenth of the 1000 x 1000 canvas, blended at 200 of 255 over black.
  const QColor inside = image.pixelColor(50, 50);
  // A canvas grey of 204 gives 204 x 200 / 255 = 160 over black. The thumbnail is 1000 / 10 = 100
  // pixels wide, so (101, 101) is outside it and stays black.
  EXPECT_TRUE(Near(inside, QColor(160, 160, 160))) << inside.name().toStdString();
  EXPECT_EQ(image.pixelColor(101, 101), QColor(Qt::black));

  view_->ResetView();
  // After a reset there is no map, so the view has no area to report either.
  EXPECT_FALSE(view_->GetImageArea(area));
  EXPECT_EQ(view_->GetMap(), nullptr);
}

TEST_F(AreaMapWndTest, PrintsTheViewIntoAPdf) {
  ASSERT_TRUE(view_->GetPath().Build(line_, nullptr, MapWayPointPath::kAddAtEnd));
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::filesystem::path file = tempPath() / "map.pdf";
  printer.setOutputFileName(QString::fromStdString(file.string()));
  view_->PrintTo(printer);
  const std::string bytes = testsupport::TempDir::readFile(file);
  // A PDF file begins with these five characters; the size check rules out a file with little more
  // than a header.
  EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
  EXPECT_GT(bytes.size(), 1000u);
}

}  // namespace
