/*
 * Drives CMainAreaMapWnd as a user would, through RunCommand, SelectAtPoint and made-up mouse
 * events, and checks what became of the track, the lap points or the window's pixels. The fixture
 * supplies the project data and answers the message boxes. Most positions are not fixed numbers: a
 * test takes a point's coordinate, has the window turn it into a pixel and acts there, so the
 * track must be set first. Two tests also start a DiruzeziDar and load its icon list before they
 * draw.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <map>

#include "velorit/ui/areamap/CMainAreaMapWnd.h"
#include "velorit/ui/commands/tests/CommandsFixture.h"
#include "velorit/ui/frame/DiruzeziDar.h"
#include "IconMgr.h"
#include "NamedIconList.h"
#include "Screenshots.h"
#include "TileImages.h"
#include "velorit/VeloritStrings.h"
#include "velorit/ui/areamap/vrkPOIHdl_C.h"
#include "velorit/ui/commands/trackCmdObj.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkTypeDef.h"
#include "XMessageBox.h"

namespace {

class CMainAreaMapWndTest : public CommandsFixture {
 protected:
  // The size is set before SetTrack, so that fitting the track has the final 640 x 480 window to
  // work with.
  void Show(CMainAreaMapWnd& window, CSportTrack* track) {
    window.resize(640, 480);
    window.show();
    window.SetTrack(track, true);
  }
  // Follows Qt's rule for the two button arguments: a move is caused by no button but has the left
  // one held, a release is caused by the left one and leaves none held. sendEvent returns after
  // the event is handled, so the event can live on the stack.
  static void Mouse(QWidget& window, QEvent::Type type, const QPoint& point) {
    QMouseEvent event(type, point, window.mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
  }
  // Presses on the point, moves by the offset and lets go.
  static void Drag(QWidget& window, const QPoint& from, const QPoint& offset) {
    Mouse(window, QEvent::MouseMove, from);
    Mouse(window, QEvent::MouseButtonPress, from);
    // Multiplies before dividing, so the last step is the full offset: (30, 20) passes (8, 5),
    // (15, 10) and (23, 15), as QPoint rounds its quotients.
    for (int step = 1; step <= 4; ++step) Mouse(window, QEvent::MouseMove, from + offset * step / 4);
    Mouse(window, QEvent::MouseButtonRelease, from + offset);
  }
  static duCoordinate_C At(vrkWayPoint_C* point) { return vrkWayPoint::GetCoordinate(point); }
  // A stop of the track at its point of that index, as a download marks one.
  static vrkPOI_C* AddStop(CSportTrack* track, size_t index, const char16_t* name) {
    vrkProject_C* trackProject = track->GetTrackProject(false);
    if (!trackProject) return nullptr;
    vrkType_C* stopType = CreateTypeDef(trackProject, u"Stop", u"Stop", nullptr, nullptr, 9, false);
    // The index is not checked: the track needs more points than that, as with index 4 on a track
    // of 8.
    vrkWayPoint_C* at = Points(track->GetLine())[index];
    vrkPOI_C* stop = CreatePOI(trackProject, name, stopType, duPoint_C(), At(at), nullptr, 0);
    // Null covers both a stop that was not created and one that could not be attached to the line.
    if (!stop || !AttachPOIAtWayPoint(trackProject, name, stopType, track->GetLine(), stop, at)) return nullptr;
    return stop;
  }
};

// The mode given to the constructor decides the buttons. Neither window has been shown when they
// are first asked, so IsButtonShown tells what the mode offers, not what is on the screen.
TEST_F(CMainAreaMapWndTest, LapModeHidesTheTrackTools) {
  CMainAreaMapWnd lap(true);
  CMainAreaMapWnd editor(false);
  for (int command : {CMainAreaMapWnd::kCmdUndo, CMainAreaMapWnd::kCmdRedo, CMainAreaMapWnd::kCmdAreaSelection,
                      CMainAreaMapWnd::kCmdSplit}) {
    EXPECT_FALSE(lap.IsButtonShown(command)) << command;
    EXPECT_TRUE(editor.IsButtonShown(command)) << command;
  }
  EXPECT_TRUE(lap.IsButtonShown(CMainAreaMapWnd::kCmdRemove));
  CSportTrack* track = MakeActivity(u"Laps", 8);
  ASSERT_NE(track, nullptr);
  ASSERT_NE(db.NewLapPoint(0, utWString_C(u"Gate"), 47.001, 8.03), nullptr);
  lap.resize(1280, 800);
  lap.show();
  lap.SetTrack(track, true);
  KeepScreenshot(lap, "areamap-lap.png");
  EXPECT_FALSE(editor.IsButtonShown(CMainAreaMapWnd::kCmdProperty));
}

// One command both enters and leaves the mode. EditMode and GetEditState have to change together,
// and the cursor has to go back to the arrow as well.
TEST_F(CMainAreaMapWndTest, TheSplitPointButtonTogglesItsMode) {
  CMainAreaMapWnd window(true);
  window.RunCommand(CMainAreaMapWnd::kCmdAddSplit);
  EXPECT_EQ(window.EditMode(), CMainAreaMapWnd::kModeSplit);
  EXPECT_EQ(window.GetEditState(), 3);
  window.RunCommand(CMainAreaMapWnd::kCmdAddSplit);
  EXPECT_EQ(window.EditMode(), CMainAreaMapWnd::kModeNone);
  EXPECT_EQ(window.GetEditState(), CMainAreaMapWnd::kEditNone);
  EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CMainAreaMapWndTest, RemovingTrackPointsAsksNothing) {
  CSportTrack* track = MakeActivity(u"Ride", 6);
  ASSERT_NE(track, nullptr);
  CMainAreaMapWnd window(false);
  Show(window, track);
  int asked = 0;
  // The callback says yes, so a question would not stop the removal; only the count gives it away.
  window.SetConfirm([&](const std::vector<utWString_C>&) { ++asked; return true; });
  const std::vector<vrkWayPoint_C*> points = Points(track->GetLine());
  ASSERT_TRUE(window.SelectAtPoint(window.CoordinateToPixel(At(points[2])), {}));
  ASSERT_EQ(window.Selection().size(), 1u);
  // The click lands on the line, yet the selection holds the track point, so Remove takes one of
  // the 6 points and not the whole track.
  EXPECT_EQ(window.Selection()[0], points[2]);
  window.RunCommand(CMainAreaMapWnd::kCmdRemove);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(Points(track->GetLine()).size(), 5u);
}

// A lap point goes for good: the question names it, with No the default, and No keeps it.
TEST_F(CMainAreaMapWndTest, RemovingALapPointNamesItAndNoKeepsIt) {
  CSportTrack* track = MakeActivity(u"Laps", 8);
  ASSERT_NE(track, nullptr);
  CSportLapPoint* gate = db.NewLapPoint(0, utWString_C(u"Gate"), 47.001, 8.03);
  ASSERT_NE(gate, nullptr);
  CMainAreaMapWnd window(true);
  Show(window, track);
  // Mind the order: duCoordinate_C takes 8.03 first, while NewLapPoint above takes 47.001 first
  // for the same place.
  ASSERT_TRUE(window.SelectAtPoint(window.CoordinateToPixel(duCoordinate_C(8.03, 47.001, 0.0)), {}));
  // No SetConfirm here, so the window's own message box asks, and the fixture answers it with this
  // button.
  answer = XMB::kIdNo;
  window.RunCommand(CMainAreaMapWnd::kCmdRemove);
  // The whole text is compared: the question, an empty line, then the quoted name.
  EXPECT_EQ(messages, std::vector<std::string>{"Are you sure you want to delete selection(s)?\n\n\"Gate\""});
  EXPECT_EQ(defaultIds, std::vector<int>{XMB::kIdNo});
  EXPECT_EQ(db.GetLapPoints().size(), 1u);
}

TEST_F(CMainAreaMapWndTest, ASmallMoveOfATrackPointMovesNothingAndADragCanBeUndone) {
  CSportTrack* track = MakeActivity(u"Ride", 6);
  ASSERT_NE(track, nullptr);
  CMainAreaMapWnd window(false);
  Show(window, track);
  vrkWayPoint_C* point = Points(track->GetLine())[3];
  const duCoordinate_C before = At(point);
  const QPoint pixel = window.CoordinateToPixel(before);
  // The move is purely horizontal, so the longitude is the value that would show it.
  Drag(window, pixel, QPoint(4, 0));
  EXPECT_DOUBLE_EQ(At(point).GetLon(), before.GetLon()) << "a move of 4 pixels is a click";

  // Can start from the same pixel again, because the first drag left the point where it was.
  Drag(window, pixel, QPoint(30, 20));
  EXPECT_NE(At(point).GetLon(), before.GetLon());
  // The larger window is for the picture only; the undo that follows uses no pixel position.
  window.resize(1280, 800);
  KeepScreenshot(window, "areamap-editor.png");
  window.RunCommand(CMainAreaMapWnd::kCmdUndo);
  EXPECT_NEAR(At(point).GetLon(), before.GetLon(), 1e-9);
  EXPECT_NEAR(At(point).GetLat(), before.GetLat(), 1e-9);
}

TEST_F(CMainAreaMapWndTest, APlacemarkIsDrawnWithTheIconItsStyleNames) {
  // The program's icon pool holds a purple "flag".
  const std::filesystem::path install = tempPath() / "install";
  std::filesystem::create_directories(install / "icon");
  QImage flag(16, 16, QImage::Format_ARGB32);
  flag.fill(QColor(160, 0, 160));
  ASSERT_TRUE(flag.save(QString::fromStdString((install / "icon" / "flag.png").string())));
  // The folder has to be set, with the icon in it, before the icon list is loaded below. Joining
  // an empty name gives the path its closing separator.
  SystemPoolIconMgr::Instance().SetFolder(Wide(install / ""));
  char name[] = "Velorit";
  char* args[] = {name, nullptr};
  DiruzeziDar program(1, args);
  program.IconList().Load();

  CSportTrack* track = MakeActivity(u"Ride", 6);
  vrkPOI_C* poi = MakePlaceMark(u"Flag");  // its style names "flag.png"
  ASSERT_TRUE(track && poi);
  CMainAreaMapWnd window(false);
  Show(window, track);
  QImage image(64, 64, QImage::Format_ARGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    // Shifts the drawing so that the placemark's point falls on (32, 32), the middle of the small
    // image, wherever the window shows it.
    const QPoint offset = QPoint(32, 32) - window.CoordinateToPixel(vrkPOI::GetCoordinate(poi));
    EXPECT_TRUE(vrkPOIHdl_C(poi).Draw(window, painter, offset, false, false));
  }
  // The icon's 16 x 16 pixels, one pixel right of the point's upper left icon corner.
  EXPECT_EQ(testsupport::ColourPixels(image.copy(25, 24, 16, 16), QColor(160, 0, 160), 0), 256);
  // The same 256 over the whole image means that no purple pixel lies outside that square.
  EXPECT_EQ(testsupport::ColourPixels(image, QColor(160, 0, 160), 0), 256);
}

// The most frequent opaque colour of a picture.
QColor MainColour(const QImage& picture) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if (qAlpha(picture.pixel(x, y)) == 255) ++counts[picture.pixel(x, y)];
  // Of equally frequent colours the one with the lowest QRgb value wins, as the map is ordered and
  // max_element keeps the first.
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  // A picture without an opaque pixel gives an invalid colour, which the caller must check for.
  return most == counts.end() ? QColor() : QColor(most->first);
}

// A stop, which has no style of its own, shows the default POI icon on the map beside its label.
TEST_F(CMainAreaMapWndTest, AStopWithoutAnIconOfItsOwnShowsTheDefaultIcon) {
  char name[] = "Velorit";
  char* args[] = {name, nullptr};
  DiruzeziDar program(1, args);
  program.IconList().Load();
  CSportTrack* track = MakeActivity(u"Ride", 8);
  ASSERT_NE(track, nullptr);
  ASSERT_NE(AddStop(track, 4, u"Stop 5 min"), nullptr);
  vrkWayPoint_C* at = Points(track->GetLine())[4];
  CMainAreaMapWnd window(false);
  window.resize(1280, 800);
  window.show();
  window.SetTrack(track, true);
  KeepScreenshot(window, "areamap-stop.png");
  const QImage icon = program.IconList().Image(program.IconList().DefaultPoiIndex()).pixmap(16, 16).toImage();
  const QColor colour = MainColour(icon);
  ASSERT_TRUE(colour.isValid());
  const QPoint p = window.CoordinateToPixel(At(at));
  // Cuts out 24 x 24 pixels around the point, a margin of 4 on each side of a centred 16 x 16
  // icon.
  const QImage shot = window.grab().toImage().copy(QRect(p - QPoint(12, 12), QSize(24, 24)));
  // Half of the icon's pixels in its main colour will do, which leaves room for something drawn
  // over part of it.
  EXPECT_GE(testsupport::ColourPixels(shot, colour, 8), testsupport::ColourPixels(icon, colour, 8) / 2);
}

// Two stops at one place: the second label is drawn beside the first, not over it, so the map
// shows twice the label ink of one stop.
TEST_F(CMainAreaMapWndTest, TheLabelsOfStopsAtOnePlaceDoNotOverlap) {
  const QColor navy(0, 0, 128);
  // Builds a fresh activity and window for each count and returns the navy pixels, or -1 when the
  // data could not be made, which fails either check below.
  auto labelInk = [&](size_t stops) {
    CSportTrack* track = MakeActivity(u"Ride", 8);
    for (size_t i = 0; i < stops; ++i)
      if (!track || !AddStop(track, 4, u"Stop 5 min")) return -1;
    CMainAreaMapWnd window(false);
    window.resize(640, 480);
    window.show();
    window.SetTrack(track, true);
    return testsupport::ColourPixels(window.grab().toImage(), navy, 0);
  };
  const int one = labelInk(1);
  ASSERT_GT(one, 20);
  // Asks for 80 percent more ink, so 100 pixels for one label require 180 for two; equal labels on
  // one spot would stay near 100.
  EXPECT_GE(labelInk(2), one * 9 / 5) << "one label is drawn over the other";
}

TEST_F(CMainAreaMapWndTest, ZoomTellsTheOtherMapWindows) {
  CSportTrack* track = MakeActivity(u"Ride", 6);
  ASSERT_NE(track, nullptr);
  CMainAreaMapWnd window(false);
  CMainAreaMapWnd other(false);
  Show(window, track);
  Show(other, track);
  // Read from the first window only; the other gets no command and must still arrive at one level
  // below this number.
  const int32_t level = window.GetZoomModel().GetZoomLevel();
  window.RunCommand(CMainAreaMapWnd::kCmdZoomOut);
  EXPECT_EQ(window.GetZoomModel().GetZoomLevel(), level - 1);
  EXPECT_EQ(other.GetZoomModel().GetZoomLevel(), level - 1) << "the other window followed the zoom";
}

// The warning about a background image that cannot be loaded has Velorit's texts.
TEST_F(CMainAreaMapWndTest, AnImageThatCannotBeLoadedWarnsWithVeloritsTexts) {
  InstallVeloritStrings();
  // Takes the global string table away again, even when the ASSERT below leaves the test early.
  // Declared before the window, it is destroyed after it, so the window has its texts to the end.
  struct NoTableAfter {
    ~NoTableAfter() { SetProgramStringTable(nullptr); }
  } noTableAfter;
  struct WarningProbe : CMainAreaMapWnd {
    WarningProbe() : CMainAreaMapWnd(false) {}
    // Records the warning where the window would show it, so the test can read both texts.
    void ShowImageError(const QString& text, const QString& caption) override { warnings.emplace_back(text, caption); }
    std::vector<std::pair<QString, QString>> warnings;
  } window;
  // This file is never created, so loading it has to fail.
  const QString bad = QString::fromStdU16String((tempPath() / "scan.png").u16string());
  EXPECT_FALSE(window.LoadBackgroundImage(bad, false));
  ASSERT_EQ(window.warnings.size(), 1u);
  EXPECT_EQ(window.warnings[0].first, QStringLiteral("Can't open image - ") + bad + u'!');
  EXPECT_EQ(window.warnings[0].second, QStringLiteral("Open Image Error"));
}

}  // namespace
